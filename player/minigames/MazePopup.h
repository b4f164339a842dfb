#pragma once

#include <memory>

#include "player/minigames/BasePopup.h"

namespace engine {
class Texture2D;
}

namespace ViziVuzuza::Popups {

namespace Maze {
class Maze;
}

// The maze game ("maze"): the record's picture, grid, cell lists and joystick setting, handed to
// the maze board each time the popup shows; the scene's own nodes are the maze's entities.
class MazePopup : public BasePopup {
public:
    std::shared_ptr<engine::Texture2D> image;

    void Initialize() override;
    void PreparePlaying() override;
    void StopPlaying() override;

    Maze::Maze* board() const { return board_; }

private:
    Maze::Maze* board_ = nullptr;
};

}  // namespace ViziVuzuza::Popups
