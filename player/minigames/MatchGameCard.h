#pragma once

#include <functional>
#include <memory>

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {
class AudioClip;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza::Popups::MatchGame {

class MatchGame;

// One card of the memory game: a quad that shows its back or its front picture and bends with a
// simple perspective while it flips (lift, half turn, face swap, half turn, drop: 0.44 s).
class Card : public engine::MaskableGraphic, public engine::IPointerClickHandler {
public:
    MatchGame* matchGame = nullptr;
    int cardIndex = 0;  // equal values form a pair
    bool winning = false;
    float width = 1, height = 1;
    std::shared_ptr<engine::Texture2D> backImage, frontImage;
    std::shared_ptr<engine::AudioClip> audio1, audio2, matchAudio;
    bool animationPlaying = false;
    bool frontSide = false;       // the side the card is turned to (set when a flip starts)
    bool showFrontImage = false;  // the side drawn (swapped halfway through a flip)

    float Rotation() const { return rotation_; }
    void SetRotation(float degrees);
    float Distance() const { return distance_; }
    void SetDistance(float lift);
    bool IsFrontSide() const { return frontSide; }

    // Turns to the side unless a flip is playing or it shows that side already (then onComplete
    // never runs).
    void FlipTo(bool front, std::function<void()> onComplete = nullptr);
    // The flip animation, ignored while one plays.
    void Flip(std::function<void()> onComplete = nullptr);

    engine::Texture* mainTexture() const override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnDisable() override;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    float rotation_ = 0;
    float distance_ = 0;
};

}  // namespace ViziVuzuza::Popups::MatchGame
