#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "player/minigames/SoundSlot.h"

namespace engine {
class AudioClip;
class Canvas;
class RectTransform;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza {
class AudioManager;
}

namespace ViziVuzuza::Popups::Pipe {

class Piece;

// The tile-rotation board: a picture cut into a grid of tiles that are scrambled by quarter
// turns 1.5 s after the board shows and turned back upright by taps. Fixed tiles never move.
// Lifecycle: Create (tiles, still) -> enable (scramble after 1.5 s, taps 0.75 s later) -> taps ->
// every tile upright: victory sound, then the completion, once -> disable (tiles and pending
// tweens go).
class Pipe : public engine::Behaviour {
public:
    static constexpr int MaxWidth = 1024;
    static constexpr int MaxHeight = 768;

    engine::RectTransform* board = nullptr;  // holds the tiles
    engine::Canvas* pipeCanvas = nullptr;
    AudioManager* audioManager = nullptr;
    std::shared_ptr<engine::AudioClip> victoryAudio, matchAudio, rotationAudio;
    bool interactable = false;
    std::function<void()> onComplete;  // cleared once called
    std::vector<Piece*> pieces;        // row by row from the bottom, columns x rows
    SoundSlot victoryAudioSource;

    // Lays out the tiles; `ignored` lists the fixed tiles by 1-based cell number (row x columns +
    // column + 1). A board of fewer than one column, row or design unit is refused: `error` says
    // which, and no tile is made.
    bool Create(engine::Texture2D* image, int columns, int rows, int width, int height, const std::vector<int>& ignored,
                std::function<void()> onComplete, std::string* error = nullptr);
    // When every tile stands upright: taps stop, and after the victory sound (or at once without
    // one) the completion runs, once.
    void CheckCompletion();
    void SetSortingOrder(int sortingOrder);
    AudioManager* Audio() const { return audioManager; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Scramble();
    void DestroyTiles();
};

}  // namespace ViziVuzuza::Popups::Pipe
