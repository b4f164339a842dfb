#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/data/DateTime.h"
#include "player/BaseAddon.h"
#include "player/BookContext.h"
#include "player/QualityManager.h"
#include "player/SceneSwitch.h"
#include "player/SettingsBehaviour.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioMixerGroup;
class Entity;
class Material;
}
namespace FlipBook {
class Book;
}

namespace ViziVuzuza {

class AugmentedReality;

class AssetsManager;
class AudioManager;
class BaseAddon;
class HUD;
class MaterialPool;
class PlayerStoreBinding;
class PopupCanvas;
class RenderOrderManager;
class ScreenOrientationManager;
class Project;
class Scene;

// The controller of one open book: it opens a book package, owns the project tree, keeps the
// reader's state table and is the one way to show scenes and popups.
//
// Load: the package's record is read through the asset manager, the tree is built from it, the
// book-wide and then the overlay scene's assets are loaded, the overlay starts and the first page
// is shown. Every switch, reset and popup goes through the scene switch (its transition effects,
// the audio fades, the asset exchange); `loading` marks one running and `busy` a load, unload or
// language reload, and navigation is refused while either is set.
class Player : public SettingsBehaviour, public BookContext::Controller {
public:
    enum class Error : int32_t { FailedToLoad = 0, InvalidProject = 1, UnsupportedVersion = 2, localize = 3 };
    using Completion = std::function<void()>;
    using Failure = std::function<void(Error)>;

    static inline Player* instance = nullptr;
    static constexpr std::array<int32_t, 3> SUPPORTED_CONVERTER_VERSIONS{0, 1, 2};
    static constexpr int32_t REVISION = 150;

    // A page or scene switch, a reset or a scene unload starts / has finished (not popups).
    engine::Event<> onStartSceneChange;
    engine::Event<> onDoneSceneChange;

    // What the book tree hands its objects and kinds. The fields below that name its entries are
    // the same storage under the player's own names, for the host's side.
    BookContext bookContext;

    std::string projectId;
    std::string path;
    std::string& locale = bookContext.locale;
    std::vector<BaseAddon*>& addons = BaseAddon::enabled;
    FlipBook::Book*& flipBook = bookContext.flipBook;
    AssetsManager*& assetsManager = bookContext.assetsManager;  // on the player's entity, made by Initialize when missing
    AudioManager*& audioManager = bookContext.audioManager;     // on the player's entity, made by Initialize when missing
    // The host's hooks and volumes: the live binding when the host has not set one, else one of its own.
    PlayerStoreBinding* playerStoreBinding = nullptr;
    std::unique_ptr<QualityManager> qualityManager;                 // made with the player
    ScreenOrientationManager*& screenOrientationManager = bookContext.screenOrientationManager;  // beside the player unless set
    PopupCanvas* popupCanvas = nullptr;  // the host scene's popup canvases and game boards, when it has them
    // The overlays above the pages and above popup scenes; Initialize makes them when missing.
    HUD* hud = nullptr;
    HUD* popupHud = nullptr;
    // The overlay buttons' click (a short built-in tick unless the host sets one).
    std::shared_ptr<engine::AudioClip> clickSound;
    // Shared materials and drawing order; a host may set them up beside the player, else Load adds them.
    MaterialPool*& materialPool = bookContext.materialPool;
    RenderOrderManager*& renderOrderManager = bookContext.renderOrderManager;
    DateTime builtTime;
    TablePtr& state = bookContext.state;  // the state table shared with the host; none while closed
    // The augmented-reality bridge, made on the first augmented-reality book and kept; this load
    // switched it on (so Unload switches it off).
    AugmentedReality* augmentedReality = nullptr;
    bool disableAugmentedReality = false;
    bool readMyself = false;
    bool loading = false;  // a switch, popup show or hide, reset or scene unload is running
    bool busy = false;     // a load, unload or language reload is running
    bool developerMode = false;
    bool& arDefaultPainting = bookContext.arDefaultPainting;
    Scene* currentPopup = nullptr;
    Scene* currentScene = nullptr;
    bool loaded = false;
    // The switch driver beside the player (added when the host scene has none) and its default
    // transition setting.
    SceneSwitch* sceneSwitch = nullptr;
    SceneSwitch::Effect defaultSceneSwitchEffect = SceneSwitch::Effect::Fade;
    // The mixer whose "sceneVolume" and "popupVolume" the switch fades, with the groups of page and
    // popup sounds behind them; made with the player. The book's node and action sounds reach the
    // groups through the context.
    std::shared_ptr<engine::AudioMixer> audioMixer;
    std::shared_ptr<engine::AudioMixerGroup>& sceneAudioGroup = bookContext.sceneAudioGroup;
    std::shared_ptr<engine::AudioMixerGroup>& popupAudioGroup = bookContext.popupAudioGroup;
    // The scene the 3D book's and the camera view's touches go to; none while a switch runs.
    Scene* globalRaycasterScene = nullptr;
    // Why the last Load failed, in words ("HTTP 404 for URL", "the book has no scenes", ...); empty
    // after a load that opened. The Error handed to onFail stays the code for callers that branch.
    std::string lastError;
    // The stored page set of the last opened record ("pages" of the state table), if any.
    IntArrayPtr activeScenes;

    bool Loaded() const { return project && loaded; }
    void SetLoaded(bool value) { loaded = value; }

    void Awake() override;
    void OnDestroy() override;

    // Prepares the player for a load.
    void Initialize() override;
    // Opens the book package at path (a folder, or an http(s) address) and shows its first page:
    // the page the host's state names by "current-page-name", else the stored
    // "current-page-index", else the main menu, else page 0. onComplete once that page is shown;
    // onFail at most once: FailedToLoad while a book is open or loading and when the package gives
    // no record, UnsupportedVersion, InvalidProject for a book without pages. The host's state
    // table is adopted when its "uuid" is the book's.
    void Load(const std::string& id, const std::string& path, Completion onComplete = nullptr,
              Failure onFail = nullptr, const TablePtr& hostState = nullptr);
    // The record steps of a load: converter version, book language, build time, state table and
    // the whole tree. The host's state table is adopted when its "uuid" is the book's. Returns the
    // failure, if any; a refused record leaves the player closed.
    std::optional<Error> OpenRecord(const TablePtr& record, const TablePtr& hostState = nullptr);
    // Stops the open popup and scene and releases the tree; onComplete when closed (at once when
    // no book is open). While a load or another unload runs it tries again a second later.
    void Unload(std::function<void()> onComplete = nullptr);
    // Replays the current scene; with another book language pending on a page, the whole book
    // reopens in it at that page.
    void ReloadProject();
    // Delivers a named message to the open popup, else the current scene, else the overlay scene:
    // the first receiver listening for exactly that name runs. False while closed, loading or
    // switching, and when none listens.
    bool CallMethod(const std::string& method);
    // Two seconds later, tells the book the host's application language
    // ("SetCurrentLanguageAs" + the language).
    void CallLocalizeEvent();
    // Calls onComplete once no switch, popup change or reset runs (at once when none does).
    void WaitLoadingToFinish(std::function<void()> onComplete);

    Scene* GetCurrentScene() const override { return currentScene; }
    Scene* GetCurrentPopup() const override;
    int GetCurrentPageIndex() const override;
    Scene* GetCurrentPage() const override;
    bool Switching() const override { return loading; }
    bool IsFirstPage() const { return GetCurrentPageIndex() <= 0; }
    bool IsLastPage() const;
    bool HasHudScene() const;

    // Makes a scene current and records a page entry in the state table.
    void SetCurrentScene(Scene* scene);

    // Navigation. Each call is ignored, without its completion, without a book, for no scene or
    // the current one, and while a switch runs.
    void SwitchToScene(Scene* scene, Completion onComplete = nullptr, bool updatePages = false) override;
    // Ignored for an index outside the page list.
    void SwitchToPage(int pageIndex, Completion onComplete = nullptr) override;
    // The first page whose record "name" is name; none (and no switch) when there is none.
    Scene* SwitchToPage(const std::string& name, Completion onComplete = nullptr) override;
    // The main menu scene; a book without one hands the reader back to the host (onSwitchBackToStore).
    void SwitchToMainMenu(Completion onComplete = nullptr) override;
    // The page after the current one (page 0 from a scene that is no page), the one before.
    void NextPage();
    void PreviousPage();
    // Restarts the open popup, else the current scene, in place.
    void ResetScene();
    // Leaves the current scene for none; onComplete at once when that cannot run now.
    void UnloadScene(Completion onComplete = nullptr);
    // The overlay's camera (off on the main menu) and its next and previous buttons for this page.
    void UpdateHudState() override;
    // Points the touches of the 3D book and the camera view at scene (none: off).
    void SetGlobalRaycasterScene(Scene* scene);
    // The index in the page list of the first page whose record "name" is name, -1 for none.
    int FindPageIndex(const std::string& name) const;

    // Popups, refused while closed, switching, busy or with a popup open. The page behind pauses
    // once the popup is up and goes on as it starts closing; the popup's assets are loaded while it
    // shows. Closing with `complete` marks its button passed and completes (else stops) the action
    // that opened it, which then fires its "Close" relations.
    void ShowPopup(Scene* popupScene) override;
    void HidePopup() { HidePopup(nullptr, false); }
    void HidePopup(std::function<void()> onComplete, bool complete) override;

    // The 3D book's template for a scene's own left or right page material; none without one.
    const engine::Material* PageTemplate(bool left) const override;

    // The host's side for the book's buttons, through the host binding.
    void SetReadMyself(bool value) override { readMyself = value; }
    bool IsRated() const override;
    void Rate(std::function<void()> done) override;
    void OpenURL(const std::string& url) override;
    void OpenSocialPage(const std::string& url, std::function<void()> done) override;
    void SwitchBackToStore() override;
    engine::Entity* ControllerObject() const override { return entity(); }
    // The host binding's onScreenshot.
    bool HasScreenshotHandler() const override;
    void OnScreenshot(const std::string& path) override;
    // Through hud / popupHud's hint.
    void ShowHint(bool popupOverlay, const HintLook& look, int position, const std::string& text, float time,
                  std::function<void()> onHide) override;
    void HideHint(bool popupOverlay) override;

private:
    // The record steps of OpenRecord; a refused record's tree is left for the caller to unload.
    std::optional<Error> BuildProject(const TablePtr& record, const TablePtr& hostState);
    // Ends a load that cannot go on: the reason is kept and logged, whatever was built goes, and
    // onFail runs.
    void FailLoad(Error error, const std::string& reason, const Failure& onFail);
    // Runs one step of the opening; a failure inside it ends the load through FailLoad.
    template <class F>
    void Guarded(const char* step, const Failure& onFail, F&& run);
    void OnRecord(TablePtr record, const TablePtr& hostState, Completion onComplete, Failure onFail);
    // The scene objects of the open book's tree, and of one whose building failed half way.
    std::vector<engine::Entity*> BookTrees() const;
    // The last step of Unload: releases the tree and every service's share of the book.
    void TearDown(const std::function<void()>& onComplete);
    void ShowFirstPage(const TablePtr& hostState, Completion onComplete);
    // Tells the asset manager how the tree maps subscribers to scopes and which addons a scene names.
    void ConnectAssetsManager();
    // The 3D book on its table, for a 3D book that is not augmented reality, and the pictures its
    // record's "settings" name for the cover and the room.
    void CreateFlipBook();
    void SubscribeFlipBookSettings();
    // The page images, text and read-along layers a scene shows in the 3D book, in its own scope.
    void SubscribePageTextures(Scene& scene);
    void SubscribePopupButtons(Scene& scene);
    // A page switch, reset or scene unload through the scene switch: the events, `loading`, the
    // overlay's panels hidden; middle and end around the caller's steps.
    void RunSwitch(Scene* from, Scene* to, SwitchDirection direction, Completion middle, Completion end);
    // Whether a navigation request may start now.
    bool Idle() const { return project && !loading && !busy; }
    // Reopens the whole book in the pending book language at target.
    void LanguageReload(Scene* target, Completion onComplete);
    bool LanguagePendingFor(const Scene* target) const;
};

}  // namespace ViziVuzuza
