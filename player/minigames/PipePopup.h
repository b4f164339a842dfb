#pragma once

#include <memory>

#include "player/minigames/BasePopup.h"
#include "player/render/RenderOrder.h"

namespace engine {
class AudioClip;
class Canvas;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza::Popups {

namespace Pipe {
class Pipe;
}

// The tile-rotation puzzle ("pipe"): the record's picture, grid, board size, fixed tiles and
// sounds, handed to the puzzle board each time the popup shows.
class PipePopup : public BasePopup {
public:
    static constexpr float SCALE = 0.038f;  // world units per design unit

    std::shared_ptr<engine::Texture2D> image;
    std::shared_ptr<engine::AudioClip> victoryAudio, matchAudio, rotationAudio;
    std::unique_ptr<RenderOrder> renderOrder5;

    void Initialize() override;
    void PreparePlaying() override;
    void StopPlaying() override;

    // The board, made with the first showing (none before).
    Pipe::Pipe* board() const { return board_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Pipe::Pipe* board_ = nullptr;
};

}  // namespace ViziVuzuza::Popups
