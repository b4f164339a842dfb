#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {
class Button;
class CanvasGroup;
class Entity;
class Text;
}  // namespace engine
namespace BookStore {
class BasePopup;
}

namespace app {

class SingleBookShell;

// The shell's drawn screens, built in code over the book: the loading screen with its dots, the
// grown-ups' buttons in the top corner, and the popups (the parents' gate, settings, exit, the
// parents section with its language list, alert, no connection). Sizes are canvas units of a
// 1280 x 720 reference that scales with the screen (half by width, half by height), and every
// panel fits inside a 4:3 screen as well as a 16:9 one.
class ShellScreens {
public:
    explicit ShellScreens(SingleBookShell& shell);

    // Once a frame: the texts that follow their popups (the gate's question, the alert's words,
    // the marked language).
    void Refresh();
    engine::Button* FindButton(const std::string& name) const;
    engine::CanvasGroup* hud() const { return hud_.get(); }
    // The names the popups are known by in scripts, with the popups.
    const std::vector<std::pair<std::string, BookStore::BasePopup*>>& popups() const { return popups_; }

private:
    void BuildLoadingScreen(engine::Entity* canvas);
    void BuildHud(engine::Entity* canvas);
    // A popup's holder, backdrop and panel; the panel is returned for its contents.
    engine::Entity* BuildPopup(engine::Entity* canvas, const std::string& name, BookStore::BasePopup& popup,
                               engine::Vector2 size, const std::string& title, engine::Color colour);
    void BuildGate(engine::Entity* canvas);
    void BuildSettings(engine::Entity* canvas);
    void BuildExit(engine::Entity* canvas);
    void BuildForParents(engine::Entity* canvas);
    void BuildAlert(engine::Entity* canvas);
    void BuildConnectionError(engine::Entity* canvas);

    engine::Button* MakeButton(engine::Entity* parent, const std::string& name, const std::string& text,
                               engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, engine::Color colour,
                               int fontSize, std::function<void()> onClick, bool round = false);
    engine::Entity* Panel(engine::Entity* parent, const std::string& name, engine::Vector2 anchor, engine::Vector2 position,
                          engine::Vector2 size, engine::Color colour);
    engine::Text* Caption(engine::Entity* parent, const std::string& text, int size, engine::Vector2 position,
                          engine::Vector2 box, engine::Color colour);
    // Runs `update` once a frame from now on.
    void Follow(std::function<void()> update) { refreshers_.push_back(std::move(update)); }

    SingleBookShell& shell_;
    engine::Handle<engine::CanvasGroup> hud_;
    std::map<std::string, engine::Handle<engine::Button>> buttons_;
    std::vector<std::pair<std::string, BookStore::BasePopup*>> popups_;
    std::vector<std::function<void()>> refreshers_;
};

}  // namespace app
