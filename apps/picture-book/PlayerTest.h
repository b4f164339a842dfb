#pragma once

#include <functional>
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class CanvasGroup;
class Entity;
class InputField;
class Toggle;
}  // namespace engine
class BuildDate;

namespace ViziVuzuza {
class Player;
class PlayerStoreBinding;
}  // namespace ViziVuzuza

namespace app {

// The developer's host in place of the store: opens the shipped book or one from a developer
// book server by its id, answers the book's host hooks simply (rating sets a flag, links go to
// the desktop's opener, screenshots to the share folder), lists every scene of the open book for
// jumps and popups, and closes the book again, back to its start panel. `Build` makes it with
// its panels on an overlay canvas above the book.
class PlayerTest : public engine::Behaviour {
public:
    engine::CanvasGroup* fadeScreen = nullptr;  // covers the screen around loading and closing
    ViziVuzuza::Player* player = nullptr;
    ViziVuzuza::PlayerStoreBinding* playerStoreBinding = nullptr;
    engine::Entity* uiGo = nullptr;    // the start panel, while no book is open
    engine::Entity* uiBook = nullptr;  // the in-book panel
    engine::InputField* inputField = nullptr;  // a book id on the developer book server, or a folder
    BuildDate* buildDate = nullptr;
    engine::Toggle* lowQuality = nullptr;
    engine::Toggle* defaultArPaintToggle = nullptr;
    engine::Toggle* multitouchToggle = nullptr;
    engine::Entity* contents = nullptr;         // the contents panel
    engine::Entity* contentsWrapper = nullptr;  // holds the entries
    engine::Entity* contentsButton = nullptr;   // the entry template: a button, a label and a state text
    std::string locale = "default";
    bool isRated = false;

    // Where books come from on this desktop: the shipped book's folder, and the developer book
    // server's base address (a book id opens <server>/builds/out/<id>).
    std::string shippedBook;
    std::string serverUrl;

    // The host with its panels, over a player and its binding that exist already.
    static PlayerTest* Build(ViziVuzuza::Player* player, ViziVuzuza::PlayerStoreBinding* binding,
                             const std::string& shippedBook, const std::string& serverUrl);

    void Start() override;

    void SetLanguage(const std::string& value);
    void ToggleDefaultArPaint();
    void LoadDefault();
    void LoadBook();
    void UnloadBook();
    void ShowContents();
    void HideContents();
    void UpdateContents();

    bool IsRated() const { return isRated; }
    void OnRate(const std::function<void()>& onComplete);
    void OnOpenSocialPage(const std::string& url, const std::function<void()>& onComplete);
    void OnOpenUrl(const std::string& url);

    // The address a typed book id opens: the server base, "/builds/out/", the id percent-encoded.
    static std::string ServerBookAddress(const std::string& serverUrl, const std::string& id, bool lowQuality);
    // The book's build time as the version label shows it ("Jan 02 15:04:05 2026", C locale).
    static std::string FormatBuildTime(int64_t unixSeconds);

private:
    void Open(const std::string& id, const std::string& folder);
    void LoadPlayerStoreBinding();
    void UnloadPlayerStoreBinding();
    void Fade(float from, float to, std::function<void()> done);
    void OnEntryClicked(int32_t sceneId);

    int ratedToken_ = 0, rateToken_ = 0, socialToken_ = 0, urlToken_ = 0;
    bool hooked_ = false;
};

}  // namespace app
