/*
 * Draws one card as a four-corner mesh and animates its flip as a chain of tweens. Changing the
 * rotation or the lift marks the mesh dirty, and OnPopulateMesh bends the quad from those two
 * values when it is rebuilt. A tap is passed on to the board instead of turning the card directly.
 * While a flip runs, animationPlaying turns away taps and further flips.
 */
#include "player/minigames/MatchGameCard.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/VertexHelper.h"
#include "foundation/tween/Tween.h"
#include "player/minigames/MatchGame.h"

namespace ViziVuzuza::Popups::MatchGame {

void Card::SetRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    SetVerticesDirty();
}

void Card::SetDistance(float lift) {
    if (lift == distance_) return;
    distance_ = lift;
    SetVerticesDirty();
}

void Card::FlipTo(bool front, std::function<void()> onComplete) {
    if (animationPlaying || frontSide == front) return;
    frontSide = front;
    Flip(std::move(onComplete));
}

// The four tweens are declared last step first because each one starts the next from its
// OnComplete. They run on after this call has returned, so every step looks the card up through
// the handle, and the chain ends without onComplete if the card is gone.
void Card::Flip(std::function<void()> onComplete) {
    if (animationPlaying) return;
    transform().SetAsLastSibling();
    animationPlaying = true;
    engine::Handle<Card> self(this);
    const Tween::TargetRef target(this);
    auto done = [self, onComplete = std::move(onComplete)] {
        Card* card = self.get();
        if (!card) return;
        // Cleared before the callback runs, so the callback may start another flip of this card.
        card->animationPlaying = false;
        if (onComplete) onComplete();
    };
    auto drop = [self, target, done] {
        Card* card = self.get();
        if (!card) return;
        card->SetRotation(std::fmod(card->Rotation(), 360.0f));
        Tween::Value(0.1f)
            ->From(card->Distance())
            ->To(0)
            ->Ease(Tween::EaseType::easeInQuad)
            ->OnUpdate([self](float v) { if (Card* c = self.get()) c->SetDistance(v); })
            ->OnComplete(done)
            ->Start(target);
    };
    // Both resting angles, 0 and 180, give 0 + 90 = 90, where the cosine is zero and the card has
    // no width, so the picture can change unseen; the second half then ends at 180.
    const float halfway = std::fmod(rotation_, 180.0f) + 90.0f;
    auto secondHalf = [self, target, halfway, drop] {
        Card* card = self.get();
        if (!card) return;
        card->showFrontImage = card->frontSide;
        card->SetMaterialDirty();
        Tween::Value(0.12f)
            ->From(card->Rotation())
            ->To(halfway + 90.0f)
            ->Ease(Tween::EaseType::linear)
            ->OnUpdate([self](float v) { if (Card* c = self.get()) c->SetRotation(v); })
            ->OnComplete(drop)
            ->Start(target);
    };
    auto firstHalf = [self, target, halfway, secondHalf] {
        Card* card = self.get();
        if (!card) return;
        Tween::Value(0.12f)
            ->From(card->Rotation())
            ->To(halfway)
            ->Ease(Tween::EaseType::linear)
            ->OnUpdate([self](float v) { if (Card* c = self.get()) c->SetRotation(v); })
            ->OnComplete(secondHalf)
            ->Start(target);
    };
    Tween::Value(0.1f)
        ->From(distance_)
        ->To(0.05f)
        ->Ease(Tween::EaseType::easeOutQuad)
        ->OnUpdate([self](float v) { if (Card* c = self.get()) c->SetDistance(v); })
        ->OnComplete(firstHalf)
        ->Start(target);
}

engine::Texture* Card::mainTexture() const {
    engine::Texture2D* shown = showFrontImage ? frontImage.get() : backImage.get();
    return shown ? shown : MaskableGraphic::mainTexture();
}

void Card::OnPointerClick(engine::PointerEventData& eventData) {
    (void)eventData;
    if (matchGame && matchGame->interactable && !animationPlaying) matchGame->FlipCard(this);
}

void Card::OnDisable() {
    Tween::Stop(Tween::TargetRef(this));
    MaskableGraphic::OnDisable();
}

void Card::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    const engine::Rect r = GetPixelAdjustedRect();
    const float xs[4] = {r.x, r.x, r.x + r.width, r.x + r.width};
    const float ys[4] = {r.y, r.y + r.height, r.y + r.height, r.y};
    const float us[4] = {0, 0, 1, 1};
    const float vs[4] = {0, 1, 1, 0};
    const float turn = rotation_ * 0.017453292f;
    const float c = std::cos(turn), s = std::sin(turn);
    const engine::Color32 tint(color_);
    for (int i = 0; i < 4; ++i) {
        // The lift enlarges the whole quad, and the sine term makes one side larger than the
        // other: unlifted at 30 degrees, x = 100 gives k = 1 - 0.05 = 0.95 and x = -100 gives
        // 1.05.
        const float k = 1 + distance_ - xs[i] * s / 1000.0f;
        vh.AddVert(engine::Vector3(xs[i] * c * k, ys[i] * k, 0), tint, engine::Vector4(us[i], vs[i], 0, 0));
    }
    vh.AddTriangle(0, 2, 1);
    vh.AddTriangle(0, 3, 2);
}

}  // namespace ViziVuzuza::Popups::MatchGame
