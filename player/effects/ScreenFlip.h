#pragma once

#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioClip;
class AudioSource;
class Entity;
class Camera;
class RawImage;
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza {

class PageFlip;
class Player;

// The 2D page curl over the whole screen. A forward curl captures the last picture of the old
// scene and curls it away from the new one; a backward curl lays the old picture flat and curls
// the new page in over it, the new scene's camera drawing into a screen-sized render texture for
// the first few frames of the curl.
//
// States: idle (overlay objects inactive) -> prepared (capture taken, overlay shows the old
// picture) -> curling (0.75 s) -> curled (capture and render texture gone, overlay still shown)
// -> idle at PostFlip. The overlay's camera, the two curl graphics, the background image and the
// page-turn sound are objects of the host's engine scene.
class ScreenFlip : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    static constexpr float CurlDuration = 0.75f;
    static constexpr float CurledIn = 0.1f;    // the curl's flat end
    static constexpr float CurledOut = 0.81f;  // the curl's far end
    // Rendered frames the new scene's camera draws into the curling page before it goes back to
    // the screen.
    static constexpr int HandOverFrames = 3;

    engine::Camera* renderCamera = nullptr;  // draws the curl overlay; its object is active only during a curl
    PageFlip* forward = nullptr;             // curls the old screen away; parent shown during a forward curl
    PageFlip* backward = nullptr;            // curls the new page in; parent shown during a backward curl
    engine::RawImage* backwardImage = nullptr;  // the old screen under the backward curl
    engine::AudioSource* flipSound = nullptr;   // the page-turn sound, or none
    Player* player = nullptr;

    // The current screen capture (RGB, 8 bits per channel, no mip levels), or none.
    engine::Texture2D* texture() const { return texture_.get(); }
    // The target of the new scene's camera during a backward curl, or none.
    engine::RenderTexture* renderTexture() const { return renderTexture_.get(); }
    // The new scene's camera while it draws into renderTexture, or none.
    engine::Camera* backwardSceneCamera() const { return backwardSceneCamera_.get(); }

    // The layer the overlay and its camera draw on.
    static constexpr int OverlayLayer = 8;

    // The curl overlay as a host scene holds it, under parent (none: at the top level): the
    // ScreenFlip object with its camera (orthographic, drawing only the overlay layer over whatever
    // was drawn before, depth 100), a canvas on that camera, and the forward and backward groups,
    // each a screen-wide curl graphic (the backward one over the background image). Everything
    // below the ScreenFlip object starts inactive. The page-turn sound is the given clip, or none.
    static ScreenFlip* Create(engine::Entity* parent, Player* player, std::shared_ptr<engine::AudioClip> flipClip = nullptr);

    // At the end of the current frame, when its picture is finished: capture it and set up a curl.
    void PrepareForward(Callback onComplete);
    void PrepareBackward(engine::Camera* camera, Callback onComplete);
    // The curl itself; the page-turn sound plays when playSound and the sound effects are on.
    void FlipForward(Callback onComplete, bool playSound);
    void FlipBackward(Callback onComplete, bool playSound);
    // Hides the overlay again.
    void PostFlip();
    // The whole screen as it was last drawn, into texture (the previous capture goes).
    void MakeCurrentScreenshot();

    void OnDestroy() override;

private:
    engine::Routine AtEndOfFrame(std::function<void()> step);
    void RunAtEndOfFrame(std::function<void()> step);
    void SetUpForward();
    void SetUpBackward();
    void PlayFlipSound(bool playSound) const;
    void ReleaseSceneCamera();

    std::unique_ptr<engine::Texture2D> texture_;
    std::unique_ptr<engine::RenderTexture> renderTexture_;
    engine::Handle<engine::Camera> backwardSceneCamera_;
};

}  // namespace ViziVuzuza
