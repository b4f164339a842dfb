/*
 * Runs a pairs game: deals a shuffled grid of cards, shows them briefly, then compares them two at
 * a time until the win condition holds. Create must come before enabling, since OnEnable works on
 * the cards it dealt. The state between clicks is openCard, the first card of a turn, and
 * interactable, which is false during the preview and while a second card is being judged. Delays
 * run under the game as their target, so OnDisable can stop them before it destroys the cards.
 */
#include "player/minigames/MatchGame.h"

#include <algorithm>
#include <random>

#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tween.h"
#include "player/minigames/MatchGameCard.h"
#include "player/minigames/PopupBoard.h"
#include "player/minigames/RandomSource.h"

namespace ViziVuzuza::Popups::MatchGame {

bool MatchGame::Create(const std::vector<std::shared_ptr<Description>>& descriptions, std::function<void()> complete,
                       std::string* error) {
    // The old cards go before the checks, so a refused call leaves an empty board instead of the
    // previous deal.
    DestroyCards();
    openCard = nullptr;
    interactable = false;
    won = false;
    auto refuse = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (descriptions.empty()) return refuse("\"cards\" lists no card");
    if (columns < 1 || rows < 1) return refuse("\"columns\" and \"rows\" must be at least 1");
    onComplete = std::move(complete);
    if (background) background->SetTexture(backgroundTexture.get());

    // Pairs of descriptions in turn; an odd last slot holds the first description (a card
    // without a pair) under "one", and nothing under "all".
    const int slots = columns * rows;
    const int n = static_cast<int>(descriptions.size());
    std::vector<int> deck(static_cast<size_t>(slots), 0);
    // With 15 slots and 4 descriptions the seven pairs are 0, 1, 2, 3, 0, 1, 2. Repeated
    // descriptions share an index, so two cards from different pairs can also match. With fewer
    // pairs than descriptions, the later ones are not dealt.
    for (int p = 0; p < slots / 2; ++p) deck[static_cast<size_t>(2 * p)] = deck[static_cast<size_t>(2 * p + 1)] = p % n;
    const bool oddSlotEmpty = slots % 2 == 1 && winCondition == WinCondition::All;
    if (oddSlotEmpty) deck.back() = -1;
    RandomSource random;
    std::shuffle(deck.begin(), deck.end(), random);

    const float cellW = 1433.6f / static_cast<float>(columns);
    const float cellH = 1075.2f / static_cast<float>(rows);
    float w = cellW - 50.0f * static_cast<float>(padding);
    float h = cellH - 50.0f * static_cast<float>(padding);
    // Shrinks one side to the card's proportions and never enlarges the other. For 4 columns, 3
    // rows and padding 1 both sides start at 358.4 - 50 = 308.4; a card of 2 to 3 then becomes
    // 205.6 wide and stays 308.4 high.
    if (h / w > cardHeight / cardWidth)
        h = cardHeight * w / cardWidth;
    else if (w / h > cardWidth / cardHeight)
        w = cardWidth * h / cardHeight;

    // An empty slot stays null, which is why the loops over cards test each pointer.
    cards.assign(static_cast<size_t>(slots), nullptr);
    for (int i = 0; i < slots; ++i) {
        const int value = deck[static_cast<size_t>(i)];
        if (value < 0) continue;
        // Centres the grid on the board: with 4 columns of 358.4 the first column lies at -537.6
        // and the last at 537.6.
        const float x = cellW * static_cast<float>(i % columns) - cellW * static_cast<float>(columns - 1) / 2;
        const float y = cellH * static_cast<float>(i / columns) - cellH * static_cast<float>(rows - 1) / 2;
        engine::Entity* object = PopupBoard::Rect("Card", board->entity(), {x, y}, {w, h});
        auto* card = object->AddBehaviour<Card>();
        const Description& d = *descriptions[static_cast<size_t>(value)];
        card->matchGame = this;
        // The description's index serves as the card's identity; FlipCard compares nothing else to
        // find a match.
        card->cardIndex = value;
        card->backImage = backside;
        card->frontImage = d.image;
        card->audio1 = d.audio1;
        card->audio2 = d.audio2;
        card->matchAudio = d.matchAudio;
        card->winning = d.winning;
        cards[static_cast<size_t>(i)] = card;
    }
    return true;
}

void MatchGame::OnEnable() {
    interactable = false;
    for (Card* card : cards)
        if (card) card->FlipTo(true);
    engine::Handle<MatchGame> self(this);
    // The cards stay face up for two seconds, and clicks wait another half second while they turn
    // back. Handles guard both steps in case the game is gone by then.
    Tween::Delay(2.0f, [self] {
        MatchGame* game = self.get();
        if (!game) return;
        for (Card* card : game->cards)
            if (card) card->FlipTo(false);
        Tween::Delay(0.5f, [self] {
            if (MatchGame* g = self.get()) g->interactable = true;
        })->Start(Tween::TargetRef(game));
    })->Start(Tween::TargetRef(this));
}

// The first card of a turn is only remembered; the second starts the comparison. A card already
// showing its front is ignored, so the open card cannot be paired with itself. The caller has to
// respect interactable, which is set here but not tested.
void MatchGame::FlipCard(Card* card) {
    if (!card || card->IsFrontSide()) return;
    if (!openCard) {
        flip1audioSource.Play(audioManager, card->audio1 ? card->audio1 : rotationAudio);
        openCard = card;
        card->FlipTo(true);
        return;
    }
    flip2audioSource.Play(audioManager, card->audio2 ? card->audio2 : rotationAudio);
    interactable = false;
    engine::Handle<MatchGame> self(this);
    engine::Handle<Card> second(card);
    card->FlipTo(true, [self, second] {
        MatchGame* game = self.get();
        Card* card = second.get();
        // DestroyCards clears openCard, so a callback that arrives after the cards have gone ends
        // here.
        if (!game || !card || !game->openCard) return;
        if (game->openCard->cardIndex == card->cardIndex) {
            game->CheckWinCondition(card);
            if (game->won) game->victoryAudioSource.Play(game->audioManager, game->victoryAudio);
            game->openCard = nullptr;
            const std::shared_ptr<engine::AudioClip>& match = card->matchAudio ? card->matchAudio : game->matchAudio;
            if (!match) {
                game->EndTurn(0);
                return;
            }
            game->matchAudioSource.Play(game->audioManager, match);
            float t = match->length();
            // Waits for the longer sound on a win: a match sound of 1.5 seconds and a victory
            // sound of 3 give a wait of 3.
            if (game->won && game->victoryAudio && game->victoryAudio->length() > t) t = game->victoryAudio->length();
            game->EndTurn(t);
            return;
        }
        engine::Handle<Card> first(game->openCard);
        Tween::Delay(0.5f, [self, first, second] {
            MatchGame* g = self.get();
            if (!g) return;
            if (Card* a = first.get()) a->FlipTo(false);
            if (Card* b = second.get())
                b->FlipTo(false, [self] {
                    if (MatchGame* again = self.get()) {
                        again->interactable = true;
                        again->openCard = nullptr;
                    }
                });
        })->Start(Tween::TargetRef(game));
    });
}

// Zero or less ends the turn within the call. After a win interactable stays false, so the
// finished board takes no more turns.
void MatchGame::EndTurn(float seconds) {
    auto next = [](MatchGame& game) {
        if (game.won)
            game.GameComplete();
        else
            game.interactable = true;
    };
    if (seconds <= 0) {
        next(*this);
        return;
    }
    engine::Handle<MatchGame> self(this);
    Tween::Delay(seconds, [self, next] {
        if (MatchGame* game = self.get()) next(*game);
    })->Start(Tween::TargetRef(this));
}

// Under One a matched winning card wins at once. Otherwise, under either condition, the game is
// won when every dealt card shows its front, with null slots counted as done.
void MatchGame::CheckWinCondition(Card* card) {
    if (winCondition == WinCondition::One && card && card->winning) {
        won = true;
        return;
    }
    won = std::all_of(cards.begin(), cards.end(), [](const Card* c) { return !c || c->IsFrontSide(); });
}

void MatchGame::GameComplete() {
    if (onComplete) onComplete();
}

void MatchGame::SetSortingOrder(int sortingOrder) {
    if (board) board->SetSortingOrder(sortingOrder);
}

void MatchGame::OnDisable() {
    // Stopped first, so no pending preview or turn delay runs against the cards destroyed below. A
    // further showing needs a new Create.
    Tween::Stop(Tween::TargetRef(this));
    flip1audioSource.Stop();
    flip2audioSource.Stop();
    matchAudioSource.Stop();
    victoryAudioSource.Stop();
    DestroyCards();
}

void MatchGame::DestroyCards() {
    for (Card* card : cards)
        if (card) engine::Object::Destroy(card->entity());
    cards.clear();
    // Would otherwise point at a destroyed card.
    openCard = nullptr;
}

}  // namespace ViziVuzuza::Popups::MatchGame
