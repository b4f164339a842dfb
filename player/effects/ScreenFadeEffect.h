#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "player/effects/BaseEffect.h"

namespace engine {
class Entity;
class RawImage;
}  // namespace engine

class TweenValue;

namespace ViziVuzuza {

// The screen fades to black over 0.5 s before the scenes are exchanged and back over 0.5 s after.
// The black is a raw image on an object "ScreenFade", the last child of the overlay, stretched
// one unit beyond its every edge; it lives from PreProcess until the fade back ends. Both fades
// are tagged "fade" with this effect as their target; a new fade stops the running one (whose
// completion is then never called), so a fade-in during a fade back starts again from clear.
class ScreenFadeEffect : public BaseEffect {
public:
    static constexpr float Duration = 0.5f;
    static constexpr const char* Tag = "fade";

    // The overlay canvas the black screen is drawn on (the player's HUD); the switch sets it.
    // Without one the black object is made at the top level.
    engine::Entity* overlay = nullptr;

    // The black overlay and its image while a fade shows, else none.
    engine::Entity* go() const { return go_.get(); }
    engine::RawImage* image() const { return image_.get(); }

    void PreProcess(Callback onComplete) override;
    void PostProcess(Callback onComplete) override;
    void OnDestroy() override;

private:
    // A fade of the black's alpha on this effect, tagged "fade", not started yet.
    std::shared_ptr<TweenValue> NewFade(float from, float to);
    void SetAlpha(float alpha) const;
    void DropOverlay();

    engine::Handle<engine::Entity> go_;
    engine::Handle<engine::RawImage> image_;
};

}  // namespace ViziVuzuza
