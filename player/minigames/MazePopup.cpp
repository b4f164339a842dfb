/*
 * Shows the maze board and feeds it the popup's record. The canvas and board are built on the
 * first showing that has a scene and reused afterwards, while Create runs anew each time.
 * StopPlaying only deactivates the board's entity, so board_ stays ready for the next
 * PreparePlaying.
 */
#include "player/minigames/MazePopup.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Scene.h"
#include "player/minigames/Maze.h"
#include "player/minigames/PopupBoard.h"

namespace ViziVuzuza::Popups {

void MazePopup::Initialize() {
    BasePopup::Initialize();
    RegisterTexture(HashtableExtensions::GetString(Record(), "image"), [this](const std::shared_ptr<engine::Texture2D>& t) { image = t; });
}

void MazePopup::PreparePlaying() {
    BasePopup::PreparePlaying();
    if (!scene) return;
    if (!board_) {
        engine::Canvas* canvas = PopupBoard::Build(*scene, "Maze", {1024, 768}, Maze::Maze::SCALE);
        board_ = canvas->entity()->AddBehaviour<Maze::Maze>();
        board_->canvas = canvas;
        board_->image = PopupBoard::Rect("Picture", canvas->entity(), {0, 0}, {1024, 768})->AddBehaviour<engine::RawImage>();
        board_->image->SetRaycastTarget(false);
    }
    PopupBoard::AttachCamera(*scene, *board_->canvas);
    const Hashtable& record = Record();
    const Value* joystick = record.Get("joystick");
    // A missing "joystick", or one that is not a bool, counts as off.
    const bool joystickControl = joystick && joystick->TryGet<bool>() && *joystick->TryGet<bool>();
    std::string error;
    // Missing sizes are passed as 0. A refusal is logged and returns early, so the activation
    // below happens only after Create has succeeded.
    if (!board_->Create(scene, image.get(), HashtableExtensions::Get<int32_t>(record, "columns", 0),
                        HashtableExtensions::Get<int32_t>(record, "rows", 0), HashtableExtensions::GetTable(record, "map"),
                        joystickControl, [this] { PopupComplete(); }, &error)) {
        LogRefusedBoard(error);
        return;
    }
    board_->entity()->SetActive(true);
}

void MazePopup::StopPlaying() {
    BasePopup::StopPlaying();
    // board_ is still null if no showing has had a scene yet.
    if (board_) board_->entity()->SetActive(false);
}

}  // namespace ViziVuzuza::Popups
