#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "player/minigames/SoundSlot.h"

namespace engine {
class AudioClip;
class Canvas;
class RawImage;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza {
class AudioManager;
}

namespace ViziVuzuza::Popups::MatchGame {

class Card;

// The memory-match board: a shuffled grid of card pairs that shows every front for 2 s, turns
// them down and lets the child turn two at a time. A pair stays up, a mismatch turns back.
// Lifecycle: Create (dealt, face down) -> enable (fronts for 2 s, down, taps 0.5 s later) ->
// turns -> won: the completion after the match (or victory) sound -> disable (cards go).
class MatchGame : public engine::Behaviour {
public:
    enum class WinCondition { All = 0, One = 1 };  // every card up, or the first winning pair

    engine::RawImage* background = nullptr;
    engine::Canvas* board = nullptr;  // holds the cards
    AudioManager* audioManager = nullptr;
    int columns = 1, rows = 1, padding = 1;
    float cardWidth = 0, cardHeight = 0;
    WinCondition winCondition = WinCondition::All;
    std::shared_ptr<engine::AudioClip> victoryAudio, matchAudio, rotationAudio;
    std::shared_ptr<engine::Texture2D> backgroundTexture, backside;
    bool interactable = false;
    std::vector<Card*> cards;  // deck order; a slot left empty is null
    Card* openCard = nullptr;  // the first card of the current turn
    bool won = false;
    SoundSlot flip1audioSource, flip2audioSource, matchAudioSource, victoryAudioSource;
    std::function<void()> onComplete;

    // The card descriptions the deck is dealt from, in order.
    struct Description {
        bool winning = false;
        std::shared_ptr<engine::Texture2D> image;
        std::shared_ptr<engine::AudioClip> matchAudio, audio1, audio2;
    };

    // Deals and lays out the deck. Refused (no card made, `error` says why) without descriptions
    // or with fewer than one column or row. A grid of an odd number of cells under the "all"
    // rule leaves its last slot empty, so every card dealt has its pair and the game can be won.
    bool Create(const std::vector<std::shared_ptr<Description>>& descriptions, std::function<void()> onComplete,
                std::string* error = nullptr);
    // A tap on a card.
    void FlipCard(Card* card);
    void CheckWinCondition(Card* card);
    void GameComplete();
    void SetSortingOrder(int sortingOrder);

    void OnEnable() override;
    void OnDisable() override;

private:
    void DestroyCards();
    // After the sound (or at once without one): the completion when won, else the next turn.
    void EndTurn(float seconds);
};

}  // namespace ViziVuzuza::Popups::MatchGame
