/*
 * Feeds a popup record into the puzzle board. Initialize registers the sounds and the picture,
 * whose callbacks fill the fields; PreparePlaying makes the board on the first showing, then
 * passes it those fields and the record's numbers on each showing. StopPlaying only hides the
 * board, so the next showing reuses it.
 */
#include "player/minigames/PipePopup.h"

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Scene.h"
#include "player/minigames/Pipe.h"
#include "player/minigames/PopupBoard.h"

namespace ViziVuzuza::Popups {

void PipePopup::Initialize() {
    BasePopup::Initialize();
    const Hashtable& record = Record();
    auto audio = [&](const char* key, std::shared_ptr<engine::AudioClip> PipePopup::*field) {
        const Value* setting = record.Get(key);
        // A record without the key still registers, with an empty Value.
        RegisterAudio(setting ? *setting : Value(), [this, field](const std::shared_ptr<engine::AudioClip>& clip) { this->*field = clip; });
    };
    audio("victory_audio", &PipePopup::victoryAudio);
    audio("match_audio", &PipePopup::matchAudio);
    audio("rotation_audio", &PipePopup::rotationAudio);
    RegisterTexture(HashtableExtensions::GetString(record, "image"), [this](const std::shared_ptr<engine::Texture2D>& t) { image = t; });
}

void PipePopup::OnEnable() {
    // The order can arrive before the first showing, while board_ is still null; it is then
    // dropped here.
    renderOrder5 = std::make_unique<RenderOrder>(5, [this](int order) {
        if (board_) board_->SetSortingOrder(order);
    });
    RegisterRenderOrder(*renderOrder5);
}

void PipePopup::OnDisable() {
    if (renderOrder5) UnRegisterRenderOrder(*renderOrder5);
}

void PipePopup::PreparePlaying() {
    BasePopup::PreparePlaying();
    if (!scene) return;
    // Runs once per popup. At SCALE the 1024 x 768 design rectangle covers about 38.9 x 29.2 world
    // units.
    if (!board_) {
        engine::Canvas* canvas = PopupBoard::Build(*scene, "Pipe", {1024, 768}, SCALE);
        board_ = canvas->entity()->AddBehaviour<Pipe::Pipe>();
        board_->pipeCanvas = canvas;
        board_->board = PopupBoard::Rect("Board", canvas->entity(), {0, 0}, {1024, 768})->transformAs<engine::RectTransform>();
    }
    PopupBoard::AttachCamera(*scene, *board_->pipeCanvas);
    // Copied on each showing, outside the block above, so a reused board gets the clips the
    // callbacks have stored by now.
    board_->audioManager = Audio();
    board_->victoryAudio = victoryAudio;
    board_->matchAudio = matchAudio;
    board_->rotationAudio = rotationAudio;

    const Hashtable& record = Record();
    std::vector<int> fixed;
    // Without the key, or with a null list, no tile is fixed.
    if (const Value* cells = record.Get("empty_cells"))
        if (const IntArrayPtr& list = cells->AsInts()) fixed.assign(list->begin(), list->end());
    std::string error;
    // Missing numbers go in as 0, and Create decides whether the board can be built.
    const bool built = board_->Create(image.get(), HashtableExtensions::Get<int32_t>(record, "columns", 0),
                                      HashtableExtensions::Get<int32_t>(record, "rows", 0),
                                      HashtableExtensions::Get<int32_t>(record, "width", 0),
                                      HashtableExtensions::Get<int32_t>(record, "height", 0), fixed,
                                      [this] { PopupComplete(); }, &error);
    // Returning here skips the activation below, so a board fresh from Build stays hidden.
    if (!built) {
        LogRefusedBoard(error);
        return;
    }
    board_->entity()->SetActive(true);
}

void PipePopup::StopPlaying() {
    BasePopup::StopPlaying();
    if (board_) board_->entity()->SetActive(false);
}

}  // namespace ViziVuzuza::Popups
