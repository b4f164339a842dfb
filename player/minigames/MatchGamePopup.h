#pragma once

#include <memory>
#include <vector>

#include "player/minigames/BasePopup.h"
#include "player/minigames/MatchGame.h"
#include "player/render/RenderOrder.h"

namespace ViziVuzuza::Popups {

// The memory-match game ("match_game"): the record's cards with their pictures and sounds, handed
// to the memory board with the grid each time the popup shows.
class MatchGamePopup : public BasePopup {
public:
    static constexpr float SCALE = 0.026f;  // world units per design unit: the 1433.6 x 1075.2 grid fits the view
    using WinCondition = MatchGame::MatchGame::WinCondition;
    using Card = MatchGame::MatchGame::Description;

    std::shared_ptr<engine::AudioClip> victoryAudio, matchAudio, rotationAudio;
    std::shared_ptr<engine::Texture2D> backgroundTexture, backside;
    std::vector<std::shared_ptr<Card>> cards;
    std::unique_ptr<RenderOrder> renderOrder30;

    void Initialize() override;
    void PreparePlaying() override;
    void StopPlaying() override;
    void UpdateRenderOrder(int sortingOrder) override;

    MatchGame::MatchGame* board() const { return board_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    MatchGame::MatchGame* board_ = nullptr;
};

}  // namespace ViziVuzuza::Popups
