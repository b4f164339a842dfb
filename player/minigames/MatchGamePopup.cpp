/*
 * Reads the record of a memory game, asks for its sounds and pictures, and passes them with the
 * grid settings to a board that it builds on first use. Initialize comes first, since the asset
 * callbacks fill the fields and card descriptions that PreparePlaying hands over. PreparePlaying
 * has a new deck dealt for each showing and then activates the board; StopPlaying deactivates it.
 * The board reports a finished game through the callback that calls PopupComplete.
 */
#include "player/minigames/MatchGamePopup.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Scene.h"
#include "player/assets/AssetsManager.h"
#include "player/minigames/PopupBoard.h"

namespace ViziVuzuza::Popups {

namespace {

// A missing key yields a shared empty value, so the result can be passed on by reference without a
// null test.
const Value& Setting(const Hashtable& record, const char* key) {
    static const Value none;
    const Value* v = record.Get(key);
    return v ? *v : none;
}

}  // namespace

void MatchGamePopup::Initialize() {
    BasePopup::Initialize();
    const Hashtable& record = Record();
    RegisterAudio(Setting(record, "victory_audio"), [this](const std::shared_ptr<engine::AudioClip>& c) { victoryAudio = c; });
    RegisterAudio(Setting(record, "match_audio"), [this](const std::shared_ptr<engine::AudioClip>& c) { matchAudio = c; });
    RegisterAudio(Setting(record, "rotation_audio"), [this](const std::shared_ptr<engine::AudioClip>& c) { rotationAudio = c; });
    // The background keeps its own wrap; the card pictures are clamped.
    if (AssetsManager* assets = Assets()) {
        const std::string key = HashtableExtensions::GetString(record, "image");
        if (!key.empty())
            assets->Register<engine::Texture2D>(scene, key, [this](const std::shared_ptr<engine::Texture2D>& t) { backgroundTexture = t; });
    }
    RegisterTexture(HashtableExtensions::GetString(record, "card_backside"), [this](const std::shared_ptr<engine::Texture2D>& t) { backside = t; });

    cards.clear();
    bool anyWinning = false;
    if (const ListPtr list = HashtableExtensions::GetList(record, "cards")) {
        for (const Value& item : *list) {
            const TablePtr& entry = item.AsTable();
            if (!entry) continue;
            auto card = std::make_shared<Card>();
            card->winning = HashtableExtensions::GetBool(*entry, "winning", false);
            anyWinning = anyWinning || card->winning;
            // The callbacks keep a plain pointer, which stays good because the description lives
            // on the heap and `cards` owns it; moving the shared_ptr into the list does not move
            // the card.
            Card* raw = card.get();
            RegisterAudio(Setting(*entry, "match_audio"), [raw](const std::shared_ptr<engine::AudioClip>& c) { raw->matchAudio = c; });
            RegisterAudio(Setting(*entry, "audio1"), [raw](const std::shared_ptr<engine::AudioClip>& c) { raw->audio1 = c; });
            RegisterAudio(Setting(*entry, "audio2"), [raw](const std::shared_ptr<engine::AudioClip>& c) { raw->audio2 = c; });
            RegisterTexture(HashtableExtensions::GetString(*entry, "image"), [raw](const std::shared_ptr<engine::Texture2D>& t) { raw->image = t; });
            cards.push_back(std::move(card));
        }
    }
    // When no card is marked as winning, all of them count, so under the "one" rule any pair can
    // end the game.
    if (!anyWinning)
        for (auto& card : cards) card->winning = true;
}

void MatchGamePopup::OnEnable() {
    // A layer of its own above the scene's drawables; the board follows the popup's own order.
    renderOrder30 = std::make_unique<RenderOrder>(30, nullptr);
    RegisterRenderOrder(*renderOrder30);
}

void MatchGamePopup::OnDisable() {
    if (renderOrder30) UnRegisterRenderOrder(*renderOrder30);
}

void MatchGamePopup::PreparePlaying() {
    BasePopup::PreparePlaying();
    if (!scene) return;
    // Built once and kept for later showings; what comes from the record is set again below. At
    // SCALE the board measures 1433.6 * 0.026 = 37.27 by 1075.2 * 0.026 = 27.96 world units.
    if (!board_) {
        engine::Canvas* canvas = PopupBoard::Build(*scene, "MatchGame", {1433.6f, 1075.2f}, SCALE);
        board_ = canvas->entity()->AddBehaviour<MatchGame::MatchGame>();
        board_->board = canvas;
        engine::Entity* background = PopupBoard::Rect("Background", canvas->entity(), {0, 0}, {1433.6f, 1075.2f});
        board_->background = background->AddBehaviour<engine::RawImage>();
        board_->background->SetRaycastTarget(false);
    }
    PopupBoard::AttachCamera(*scene, *board_->board);
    const Hashtable& record = Record();
    board_->columns = HashtableExtensions::Get<int32_t>(record, "columns", 1);
    board_->rows = HashtableExtensions::Get<int32_t>(record, "rows", 1);
    board_->padding = HashtableExtensions::Get<int32_t>(record, "padding", 1);
    board_->cardWidth = HashtableExtensions::GetFloat(record, "card_width", 0);
    board_->cardHeight = HashtableExtensions::GetFloat(record, "card_height", 0);
    // A missing rule, a value that is not text or another word leaves the board's rule as it
    // stands, which is All on a new board.
    if (const Value* rule = record.Get("win_condition"))
        if (const std::string* text = rule->TryGet<std::string>()) {
            if (*text == "all") board_->winCondition = WinCondition::All;
            if (*text == "one") board_->winCondition = WinCondition::One;
        }
    board_->audioManager = Audio();
    board_->victoryAudio = victoryAudio;
    board_->matchAudio = matchAudio;
    board_->rotationAudio = rotationAudio;
    board_->backgroundTexture = backgroundTexture;
    board_->backside = backside;
    board_->background->entity()->SetActive(backgroundTexture != nullptr);
    std::string error;
    // The deck must be dealt before the board is activated, because enabling the board is what
    // shows the fronts of the cards. A refused deck is logged and the activation is skipped.
    if (!board_->Create(cards, [this] { PopupComplete(); }, &error)) {
        LogRefusedBoard(error);
        return;
    }
    board_->entity()->SetActive(true);
}

void MatchGamePopup::StopPlaying() {
    BasePopup::StopPlaying();
    if (board_) board_->entity()->SetActive(false);
}

void MatchGamePopup::UpdateRenderOrder(int sortingOrder) {
    BasePopup::UpdateRenderOrder(sortingOrder);
    // The order can change before the first showing, when there is no board yet.
    if (board_) board_->SetSortingOrder(sortingOrder);
}

}  // namespace ViziVuzuza::Popups
