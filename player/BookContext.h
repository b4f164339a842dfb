#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "foundation/data/Value.h"

namespace engine {
class AudioMixerGroup;
class Camera;
class Entity;
class Font;
class Material;
}  // namespace engine
namespace FlipBook {
class Book;
class CameraControl;
}

namespace ViziVuzuza {

class AssetsManager;
class AudioManager;
class MaterialPool;
class RenderOrderManager;
class Scene;
class ScreenOrientationManager;

// What the book tree hands down to every object and kind it builds: the book's language, the
// state table shared with the host, the book's services (assets, audio, drawing order, shared
// materials), the flags the kinds read, and what the controller does for them (which scene is
// shown, closing a popup). The controller owns one and fills it in; the tree and the kinds read it
// through their `context` pointer and never reach the controller itself.
class BookContext {
public:
    // The controller's side, filled in by whoever shows the scenes (the player).
    class Controller {
    public:
        virtual ~Controller() = default;
        virtual Scene* GetCurrentScene() const = 0;
        virtual Scene* GetCurrentPage() const = 0;
        virtual Scene* GetCurrentPopup() const = 0;
        // The current page's index in the page list, -1 off the page list.
        virtual int GetCurrentPageIndex() const = 0;
        // A switch, popup show or hide, reset or scene unload is running.
        virtual bool Switching() const = 0;
        // The overlay's camera and page buttons for the page shown (after a page-list change).
        virtual void UpdateHudState() {}
        // Navigation, as the player does it (each ignored while a switch runs).
        virtual void SwitchToScene(Scene* scene, std::function<void()> onComplete, bool updatePages) = 0;
        virtual void SwitchToPage(int pageIndex, std::function<void()> onComplete) = 0;
        virtual Scene* SwitchToPage(const std::string& name, std::function<void()> onComplete) = 0;
        virtual void SwitchToMainMenu(std::function<void()> onComplete) = 0;
        virtual void ShowPopup(Scene* popupScene) = 0;
        // Closes the open popup; `complete` when its game was finished rather than left.
        virtual void HidePopup(std::function<void()> onComplete, bool complete) = 0;
        // The 3D book's template for a scene's own left or right page material; none without one.
        virtual const engine::Material* PageTemplate(bool left) const = 0;

        // Read-myself mode (no narration) or read-to-me.
        virtual void SetReadMyself(bool value) = 0;
        // The host: rating the book, links, the social page, leaving the book. Without a host the
        // completions run at once, IsRated is false and the rest does nothing.
        virtual bool IsRated() const = 0;
        virtual void Rate(std::function<void()> done) = 0;
        virtual void OpenURL(const std::string& url) = 0;
        virtual void OpenSocialPage(const std::string& url, std::function<void()> done) = 0;
        virtual void SwitchBackToStore() = 0;

        // What the navigation and host-bridge actions need beyond the above; a controller that
        // has no such thing keeps the answers here.
        // The page after the current one (ignored past the last page).
        virtual void NextPage() { SwitchToPage(GetCurrentPageIndex() + 1, nullptr); }
        // Replays the open popup, else the current scene, through a switch onto itself.
        virtual void ResetScene() {}
        // A 3D book is turning a page.
        virtual bool PageTurning() const { return false; }
        // The object named messages for the controller and its host go to; none without one.
        virtual engine::Entity* ControllerObject() const { return nullptr; }
        // The host's screenshot hook: whether one is set, and handing it a written file.
        virtual bool HasScreenshotHandler() const { return false; }
        virtual void OnScreenshot(const std::string& path) { (void)path; }
        // The hint bubble of the pages' overlay, or (popupOverlay) of the popup overlay: shown
        // with this look and text at the top (position 0) or bottom (1), going by itself after
        // `time` seconds when that is above 0; onHide when it goes for any reason. Without the
        // overlay nothing shows and onHide never runs.
        struct HintLook {
            int width = 0;
            int height = 0;
            engine::Color32 color{255, 255, 255, 255};
            std::string font;
            int size = 20;
            bool border = false;
        };
        virtual void ShowHint(bool popupOverlay, const HintLook& look, int position, const std::string& text, float time,
                              std::function<void()> onHide) {
            (void)popupOverlay, (void)look, (void)position, (void)text, (void)time, (void)onHide;
        }
        virtual void HideHint(bool popupOverlay) { (void)popupOverlay; }
    };

    std::string locale = "default";
    TablePtr state;  // shared with the host; none while closed
    AssetsManager* assetsManager = nullptr;
    AudioManager* audioManager = nullptr;
    RenderOrderManager* renderOrderManager = nullptr;
    MaterialPool* materialPool = nullptr;
    ScreenOrientationManager* screenOrientationManager = nullptr;  // what the window's orientation is
    FlipBook::Book* flipBook = nullptr;  // the 3D book of a 3D book that is not augmented reality
    // Camera moves of the 3D book running now; its camera rig follows a camera node while above 0.
    // Every move lowers it once at its end, never below 0.
    int cameraMoving = 0;
    // The 3D book's camera rig, while there is one. A camera node that looks through the book (a
    // perspective camera without a camera of its own) writes its world pose here as a camera
    // action moves it; the rig follows that pose while cameraMoving is above 0.
    FlipBook::CameraControl* cameraControl = nullptr;
    engine::Vector3 cameraTargetPosition;
    engine::Quaternion cameraTargetRotation = engine::Quaternion::identity();
    bool arDefaultPainting = false;
    bool softParticles = false;  // the device may draw particles that fade at surfaces
    Controller* controller = nullptr;
    // The host scene's popup canvas and the fade behind it: a popup's camera binds them to itself and
    // shows them as it opens (none: unbinds and hides them once it has slid away), and the fade's
    // alpha follows the popup's. Unset when the host has no such canvases.
    std::function<void(engine::Camera* camera)> bindPopupCanvas;
    std::function<void(float alpha)> setPopupFade;
    // A page is being prepared: the overlay's popup buttons start not passed and disabled. Unset
    // without an overlay.
    std::function<void()> resetPopupButtons;
    // Where node and action sounds go: the page's group, or the popup's in a popup scene, so a
    // switch can fade one without the other. Unset, they go straight to the master output.
    std::shared_ptr<engine::AudioMixerGroup> sceneAudioGroup;
    std::shared_ptr<engine::AudioMixerGroup> popupAudioGroup;
    // The font every text box is drawn with: the shell's. Unset (or answering none), the text boxes
    // use the engine's default font.
    std::function<std::shared_ptr<engine::Font>()> textFont;
    // The fonts a book's floating texts may name; the engine's default font when the host gives none.
    std::vector<std::shared_ptr<engine::Font>> fonts;
    // The overlay buttons' click, played by the controller at the sound-effect volume; unset, the
    // buttons are silent.
    std::function<void()> playClickSound;
};

}  // namespace ViziVuzuza
