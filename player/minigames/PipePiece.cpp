/*
 * Turns a tapped tile by a quarter and judges where it lands. inAnimate locks the tile until the
 * scale tween completes; that callback then measures the angle, plays the match sound and asks the
 * board to check every tile.
 */
#include "player/minigames/PipePiece.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Entity.h"
#include "foundation/tween/Tween.h"
#include "player/minigames/Pipe.h"

namespace ViziVuzuza::Popups::Pipe {

// Accepts a small error around upright: rounded angles 358, 359, 0 and 1 pass, while 90 gives 92
// and fails.
bool Piece::IsValid() const {
    const float z = transform().localEulerAngles().z;
    const long degrees = std::labs(std::lround(z));
    return (degrees + 2) % 360 < 4;
}

void Piece::OnPointerClick(engine::PointerEventData& eventData) {
    (void)eventData;
    if (!pipe || !pipe->interactable || inAnimate || isStatic || valid) return;
    Turn();
}

void Piece::Turn() {
    // Drawn last, the enlarged tile covers its neighbours.
    transform().SetAsLastSibling();
    rotationAudioSource.Play(pipe->Audio(), pipe->rotationAudio);
    inAnimate = true;
    engine::Handle<Piece> self(this);
    Tween::Scale(Tween::TargetRef(entity()), 0.13f)
        ->To(1.1f, 1.1f, 1.0f)
        ->PingPong()
        ->OnComplete([self] {
            Piece* piece = self.get();
            if (!piece) return;
            piece->inAnimate = false;
            piece->valid = piece->IsValid();
            if (!piece->valid || !piece->pipe) return;
            piece->matchAudioSource.Play(piece->pipe->Audio(), piece->pipe->matchAudio);
            piece->pipe->CheckCompletion();
        })
        ->Start();
    // The target builds on the current angle, so a turn must start from rest.
    Tween::Rotate(Tween::TargetRef(&transform()), 0.25f)->ToZ(transform().localEulerAngles().z + 90.0f)->Start();
}

void Piece::OnDisable() {
    rotationAudioSource.Stop();
    matchAudioSource.Stop();
}

}  // namespace ViziVuzuza::Popups::Pipe
