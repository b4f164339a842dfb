#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/data/DateTime.h"
#include "player/BaseBehaviour.h"

namespace engine {
class Material;
}
namespace FlipBook {
class Book;
}

namespace ViziVuzuza {

class BaseAddon;
class Project;
class Scene;

// The controller of one open book: it owns the project tree, keeps the reader's state table and
// is the one way to show scenes and popups. This is the part the book tree and the scene
// lifecycle stand on; loading from a package, scene switching with transitions, the overlay and
// the host hooks build on it.
class Player : public BaseBehaviour {
public:
    enum class Error : int32_t { FailedToLoad = 0, InvalidProject = 1, UnsupportedVersion = 2, localize = 3 };

    static inline Player* instance = nullptr;
    static constexpr std::array<int32_t, 3> SUPPORTED_CONVERTER_VERSIONS{0, 1, 2};
    static constexpr int32_t REVISION = 150;

    // A page or scene switch, a reset or a scene unload starts / has finished (not popups).
    engine::Event<> onStartSceneChange;
    engine::Event<> onDoneSceneChange;

    std::string projectId;
    std::string path;
    std::string locale = "default";
    // Addon behaviours currently enabled, in the order they came.
    std::vector<BaseAddon*> addons;
    FlipBook::Book* flipBook = nullptr;  // the 3D book of a 3D book that is not augmented reality
    DateTime builtTime;
    TablePtr state;  // the state table shared with the host; none while closed
    bool readMyself = false;
    bool loading = false;  // a switch, popup show or hide, reset or scene unload is running
    bool busy = false;     // a load, unload or language reload is running
    bool developerMode = false;
    bool arDefaultPainting = false;
    Scene* currentPopup = nullptr;
    Scene* currentScene = nullptr;
    bool loaded = false;
    // The stored page set of the last opened record ("pages" of the state table), if any.
    IntArrayPtr activeScenes;

    bool Loaded() const { return project && loaded; }
    void SetLoaded(bool value) { loaded = value; }

    void Awake() override;
    void OnDestroy() override;

    // Prepares the player for a load.
    void Initialize() override;
    // The record steps of a load: converter version, book language, build time, state table and
    // the whole tree. The host's state table is adopted when its "uuid" is the book's. Returns the
    // failure, if any; a refused record leaves the player closed.
    std::optional<Error> OpenRecord(const TablePtr& record, const TablePtr& hostState = nullptr);
    // Stops the open popup and scene and releases the tree; onComplete when closed (at once when
    // no book is open). While a load or another unload runs it tries again a second later.
    void Unload(std::function<void()> onComplete = nullptr);

    Scene* GetCurrentScene() const { return currentScene; }
    Scene* GetCurrentPopup() const;
    int GetCurrentPageIndex() const;
    Scene* GetCurrentPage() const;
    bool IsFirstPage() const { return GetCurrentPageIndex() <= 0; }
    bool IsLastPage() const;
    bool HasHudScene() const;

    // Makes a scene current and records a page entry in the state table.
    void SetCurrentScene(Scene* scene);

    // Popups. Without the animated transitions the popup opens and closes within the call; the
    // scene lifecycle runs in the same order either way.
    void ShowPopup(Scene* popupScene);
    void HidePopup() { HidePopup(nullptr, false); }
    void HidePopup(std::function<void()> onComplete, bool complete);

    // The 3D book's template for a scene's own left or right page material; none without one.
    const engine::Material* PageTemplate(bool left) const;
};

}  // namespace ViziVuzuza
