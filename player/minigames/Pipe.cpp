/*
 * Runs the tile puzzle from layout to completion. Create fills pieces, enabling schedules
 * Scramble, and each tile that a tap brings upright calls back into CheckCompletion. The
 * interactable flag gates taps: it opens after the scramble and closes again on victory. Delays
 * are bound to this behaviour, so OnDisable can cancel them; it also destroys the tiles, so Create
 * must run again before the next showing.
 */
#include "player/minigames/Pipe.h"

#include <algorithm>
#include <random>

#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/core/Random.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tween.h"
#include "player/minigames/PipePiece.h"
#include "player/minigames/PopupBoard.h"
#include "player/minigames/RandomSource.h"

namespace ViziVuzuza::Popups::Pipe {

bool Pipe::Create(engine::Texture2D* image, int columns, int rows, int width, int height, const std::vector<int>& ignored,
                  std::function<void()> complete, std::string* error) {
    DestroyTiles();
    interactable = false;
    auto refuse = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (columns < 1) return refuse("\"columns\" must be at least 1");
    if (rows < 1) return refuse("\"rows\" must be at least 1");
    if (width < 1 || height < 1) return refuse("\"width\" and \"height\" must be at least 1");
    // One oversized side replaces both: 2000 x 300 becomes 1024 x 768.
    if (width > MaxWidth || height > MaxHeight) {
        width = MaxWidth;
        height = MaxHeight;
    }
    // Tested after the cap above, since that can shrink the tiles; integer division gives 0 for 50
    // units over 100 columns.
    if (width / columns < 1 || height / rows < 1) return refuse("the tiles would be narrower than one design unit");
    onComplete = std::move(complete);
    if (!board) return refuse("the board has no tile area");
    board->SetSizeDelta({static_cast<float>(width), static_cast<float>(height)});

    const int w = width / columns;
    const int h = height / rows;
    pieces.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), nullptr);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            // Centres are measured from the middle of the board: width 1024 with 4 columns gives
            // -384, -128, 128 and 384.
            const int x = w * j - width / 2 + w / 2;
            const int y = h * i - height / 2 + h / 2;
            engine::Entity* tile = PopupBoard::Rect("Tile", board->entity(), {static_cast<float>(x), static_cast<float>(y)},
                                                    {static_cast<float>(w), static_cast<float>(h)});
            auto* picture = tile->AddBehaviour<engine::RawImage>();
            picture->SetTexture(image);
            picture->SetUVRect(engine::Rect(static_cast<float>(j) / static_cast<float>(columns), static_cast<float>(i) / static_cast<float>(rows),
                                            1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows)));
            auto* piece = tile->AddBehaviour<Piece>();
            piece->pipe = this;
            // With 4 columns, row 1 and column 2 is cell 7. Numbers outside the grid match no
            // tile.
            piece->isStatic = std::find(ignored.begin(), ignored.end(), i * columns + j + 1) != ignored.end();
            pieces[static_cast<size_t>(i * columns + j)] = piece;
        }
    return true;
}

void Pipe::OnEnable() {
    engine::Handle<Pipe> self(this);
    Tween::Delay(1.5f, [self] {
        if (Pipe* pipe = self.get()) pipe->Scramble();
    })->Start(Tween::TargetRef(this));
}

// Shuffles a copy, because pieces must keep its row order. Start delays are spread over less than
// 0.5 s, so with 0.25 s per rotation the last tile settles before taps open at 0.75 s. For 10
// tiles the step is 0.05 s and the last start is at most 0.45 s.
void Pipe::Scramble() {
    std::vector<Piece*> order = pieces;
    RandomSource random;
    std::shuffle(order.begin(), order.end(), random);
    float delay = 0;
    const float step = order.empty() ? 0.0f : 0.5f / static_cast<float>(order.size());
    for (Piece* piece : order) {
        if (!piece || piece->isStatic) continue;
        Tween::Scale(Tween::TargetRef(piece->entity()), 0.12f, delay)->To(1.1f, 1.1f, 1.0f)->PingPong()->Start();
        const int quarter = engine::Random::Range(0, 4);
        Tween::Rotate(Tween::TargetRef(&piece->transform()), 0.25f, delay)->ToZ(90.0f * static_cast<float>(quarter))->Start();
        delay += step;
    }
    engine::Handle<Pipe> self(this);
    Tween::Delay(0.75f, [self] {
        if (Pipe* pipe = self.get()) pipe->interactable = true;
    })->Start(Tween::TargetRef(this));
}

// Measures each tile's angle instead of its valid flag, so fixed tiles and those left upright by
// the scramble count without a tap.
void Pipe::CheckCompletion() {
    for (Piece* piece : pieces)
        if (piece && !piece->IsValid()) return;
    if (!onComplete) return;
    interactable = false;
    if (victoryAudio && victoryAudioSource.Play(audioManager, victoryAudio)) {
        engine::Handle<Pipe> self(this);
        // Disabling the board during the sound cancels this delay, and the completion with it.
        Tween::Delay(victoryAudio->length(), [self] {
            Pipe* pipe = self.get();
            if (!pipe || !pipe->onComplete) return;
            auto done = std::move(pipe->onComplete);
            pipe->onComplete = nullptr;
            done();
        })->Start(Tween::TargetRef(this));
        return;
    }
    // Emptied before the call, so the callback may safely replace onComplete or trigger another
    // check without running twice.
    auto done = std::move(onComplete);
    onComplete = nullptr;
    done();
}

void Pipe::SetSortingOrder(int sortingOrder) {
    if (pipeCanvas) pipeCanvas->SetSortingOrder(sortingOrder);
}

void Pipe::OnDisable() {
    victoryAudioSource.Stop();
    Tween::Stop(Tween::TargetRef(this));
    DestroyTiles();
}

// Scale tweens target the entity and rotations the transform, so both need stopping before the
// tile goes.
void Pipe::DestroyTiles() {
    for (Piece* piece : pieces) {
        if (!piece) continue;
        Tween::Stop(Tween::TargetRef(piece->entity()));
        Tween::Stop(Tween::TargetRef(&piece->transform()));
        engine::Object::Destroy(piece->entity());
    }
    pieces.clear();
}

}  // namespace ViziVuzuza::Popups::Pipe
