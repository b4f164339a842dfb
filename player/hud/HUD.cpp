/*
 * Builds the screen overlays in code and then drives them through handles to their parts.
 * CreateOverlays makes a player's two overlays through Create, which assembles the object tree and
 * leaves the progress group, the hint and the fade screen inactive until they are wanted.
 * Afterwards the setters act on a part that still exists and do nothing for one that has gone. The
 * loading screen and the click volume use the player's own host binding, or the shared instance
 * when it has none.
 */
#include "player/hud/HUD.h"

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/math/Color.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/misc/ComponentExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/AudioManager.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/hud/Hint.h"
#include "player/hud/PopupButtons.h"

namespace ViziVuzuza {

namespace {

// Zero offsets make the child fill the rectangle between its anchors. On an axis where both
// anchors coincide that leaves no size, so callers set one afterwards with SetSizeDelta.
engine::Entity* Child(const char* name, engine::Entity* parent, engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
    engine::Entity* e = engine::Entity::Create<engine::RectTransform>(name, parent);
    e->layer = HUD::Layer;
    auto* rt = e->transformAs<engine::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    return e;
}

// Pictures made here are no raycast targets, so they can lie over the pages without catching
// touches.
engine::RawImage* Plain(engine::Entity* e, engine::Color color) {
    auto* image = e->AddBehaviour<engine::RawImage>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// The loading bar: a dark track across the lower middle with a light fill.
engine::Slider* BuildProgress(engine::Entity* group) {
    // Both vertical anchors are 0.1, so the height comes from the size delta below (24 units). The
    // width comes from the anchors: 0.6 of the parent, 1228.8 units on a canvas 2048 wide.
    engine::Entity* bar = Child("LoadingProgress", group, {0.2f, 0.1f}, {0.8f, 0.1f});
    bar->transformAs<engine::RectTransform>()->SetSizeDelta({0, 24});
    Plain(bar, engine::Color(0, 0, 0, 0.5f));
    engine::Entity* area = Child("Fill Area", bar, {0, 0}, {1, 1});
    engine::Entity* fill = Child("Fill", area, {0, 0}, {1, 1});
    Plain(fill, engine::Color(1, 1, 1, 0.9f));
    auto* slider = bar->AddBehaviour<engine::Slider>();
    slider->SetInteractable(false);
    slider->SetFillRect(fill->transformAs<engine::RectTransform>());
    slider->SetValueWithoutNotify(0);
    return slider;
}

// The bubble: anchored to the top centre of the overlay by its top edge, so its anchored y is
// the distance of its top edge from the overlay's top edge.
Hint* BuildHint(engine::Entity* parent) {
    engine::Entity* bubble = Child("Hint", parent, {0.5f, 1}, {0.5f, 1});
    auto* rt = bubble->transformAs<engine::RectTransform>();
    rt->SetPivot({0.5f, 1});
    // 2730.67 x 307.2 units, the box Hint::SetOptions computes for two zero percentages on an
    // overlay 1536 high.
    rt->SetSizeDelta({HUD::ReferenceHeight * 16 / 9, HUD::ReferenceHeight / 5});
    bubble->AddBehaviour<engine::CanvasGroup>()->SetBlocksRaycasts(false);
    Plain(bubble, engine::Color(1, 1, 1, 0.92f));
    engine::Entity* border = Child("Border", bubble, {0, 0}, {1, 1});
    // Reaches 6 units past the bubble on every side. The face made next covers the middle, which
    // leaves a 6-unit frame.
    border->transformAs<engine::RectTransform>()->SetOffsetMin({-6, -6});
    border->transformAs<engine::RectTransform>()->SetOffsetMax({6, 6});
    Plain(border, engine::Color(0.25f, 0.45f, 0.85f, 1));
    // The border draws behind the bubble's face.
    engine::Entity* face = Child("Face", bubble, {0, 0}, {1, 1});
    Plain(face, engine::Color(1, 0.98f, 0.9f, 1));
    engine::Entity* label = Child("Text", bubble, {0, 0}, {1, 1});
    label->transformAs<engine::RectTransform>()->SetOffsetMin({40, 20});
    label->transformAs<engine::RectTransform>()->SetOffsetMax({-40, -20});
    auto* text = label->AddBehaviour<engine::Text>();
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    // Long messages shrink to fit the box, down to size 10; the upper limit comes from
    // Hint::SetOptions.
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(10);
    text->SetRaycastTarget(false);

    auto* hint = bubble->AddBehaviour<Hint>();
    hint->text = engine::Handle<engine::Text>(text);
    hint->border = engine::Handle<engine::Entity>(border);
    // The default font goes first in the list, where SetOptions looks for its fallback. Without
    // one the list stays empty.
    if (auto font = engine::Font::Default()) {
        hint->fonts.push_back(font);
        text->SetFont(font);
    }
    // Hint::Show takes an inactive bubble as the sign to start its fade from alpha 0.
    bubble->SetActive(false);
    return hint;
}

}  // namespace

HUD* HUD::Create(Player* player, const char* name, engine::Entity* parent, int sortingOrder) {
    engine::Entity* root = engine::Entity::Create<engine::RectTransform>(name, parent);
    root->layer = Layer;
    auto* canvas = root->AddBehaviour<engine::Canvas>();
    canvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(sortingOrder);
    auto* scaler = root->AddBehaviour<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {ReferenceWidth, ReferenceHeight};
    // 1 scales by height alone. On a 1920 x 1080 screen the factor is 1080 / 1536 = 0.703, and the
    // canvas is 2730.67 units wide and still 1536 high.
    scaler->matchWidthOrHeight = 1;

    auto* hud = root->AddBehaviour<HUD>();
    hud->player = player;
    hud->canvas = engine::Handle<engine::Canvas>(canvas);

    engine::Entity* progress = Child("LoadingProgressHud", root, {0, 0}, {1, 1});
    auto* progressGroup = progress->AddBehaviour<engine::CanvasGroup>();
    progressGroup->SetBlocksRaycasts(false);
    hud->loadingProgressHud = engine::Handle<engine::CanvasGroup>(progressGroup);
    hud->loadingProgress = engine::Handle<engine::Slider>(BuildProgress(progress));
    progress->SetActive(false);

    engine::Entity* row = Child("PopupButtons", root, {0, 0}, {1, 0});
    // With the pivot on the bottom edge, the row's 160 units extend upwards from the bottom of the
    // screen.
    row->transformAs<engine::RectTransform>()->SetPivot({0.5f, 0});
    row->transformAs<engine::RectTransform>()->SetSizeDelta({0, 160});
    auto* layout = row->AddBehaviour<engine::HorizontalLayoutGroup>();
    layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    layout->SetSpacing(24);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    auto* buttons = row->AddBehaviour<PopupButtons>();
    buttons->player = player;
    hud->popupButtons = engine::Handle<PopupButtons>(buttons);

    hud->hint = engine::Handle<Hint>(BuildHint(root));

    // Made last, so its black draws over the other parts of the overlay.
    engine::Entity* fade = Child("FadeScreen", root, {0, 0}, {1, 1});
    Plain(fade, engine::Color(0, 0, 0, 1));
    auto* fadeGroup = fade->AddBehaviour<engine::CanvasGroup>();
    hud->fadeScreen = engine::Handle<engine::CanvasGroup>(fadeGroup);
    fade->SetActive(false);
    return hud;
}

void HUD::CreateOverlays(Player& player) {
    // Top-level objects beside the player's, which holds only the book's own tree; each overlay
    // goes with its player.
    for (auto [slot, name, order] : {std::tuple{&player.hud, "HUD", PagesSortingOrder},
                                     std::tuple{&player.popupHud, "PopupHUD", PopupsSortingOrder}}) {
        // A repeated call keeps an overlay that is already there and makes only a missing one.
        if (*slot) continue;
        *slot = Create(&player, name, nullptr, order);
        (*slot)->owner_ = engine::Handle<engine::Behaviour>(&player);
        (*slot)->owned_ = true;
    }
    ConnectClickSound(player);
}

std::shared_ptr<engine::AudioClip> HUD::MakeClickSound() {
    constexpr int Rate = 44100;
    // 1323 samples of a decaying 1800 Hz tone. At 30 ms the envelope has dropped to 0.6 *
    // exp(-5.4), about 0.003, so the clip ends without an audible jump.
    constexpr int Length = Rate * 3 / 100;  // 30 ms
    std::vector<float> samples(Length);
    for (int i = 0; i < Length; ++i) {
        const float t = static_cast<float>(i) / Rate;
        samples[static_cast<size_t>(i)] = 0.6f * std::exp(-t * 180) * std::sin(2 * 3.14159265f * 1800 * t);
    }
    auto clip = engine::AudioClip::Create("click", Length, 1, Rate, false);
    if (clip) clip->SetData(samples, 0);
    return clip;
}

void HUD::ConnectClickSound(Player& player) {
    // A clip or callback that is already set is kept.
    if (!player.clickSound) player.clickSound = MakeClickSound();
    if (player.bookContext.playClickSound) return;
    // The callback can outlive the player; the handle lets it notice that and stay silent.
    engine::Handle<Player> owner(&player);
    player.bookContext.playClickSound = [owner] {
        Player* p = owner.get();
        if (!p || !p->clickSound) return;
        // Looked up at each click, so later volume changes count. A missing binding or audio
        // manager counts as 1; a host volume of 0.5 and a tag volume of 0.8 play at 0.4.
        const PlayerStoreBinding* binding = p->playerStoreBinding ? p->playerStoreBinding : PlayerStoreBinding::instance;
        const float host = binding ? binding->soundFxVolume : 1.0f;
        const float tag = p->audioManager ? p->audioManager->VolumeByTag("SoundFX") : 1.0f;
        ComponentExtensions::PlaySound(p, p->clickSound, host * tag);
    };
}

void HUD::LateUpdate() {
    // owner_ is also empty in an overlay made by calling Create directly. owned_ tells the two
    // cases apart; without it such an overlay would be destroyed at its first LateUpdate.
    if (owned_ && !owner_) engine::Object::Destroy(entity());
}

void HUD::SetLoading(bool value) {
    PlayerStoreBinding* binding = player && player->playerStoreBinding ? player->playerStoreBinding : PlayerStoreBinding::instance;
    if (binding) binding->onLoadingScreen(value);
}

void HUD::SetLoadingProgress(float value) {
    if (engine::Slider* slider = loadingProgress.get()) slider->SetValueWithoutNotify(value);
}

void HUD::SetFadeScreen(bool value) { FadeGroup(fadeScreen.get(), value); }

void HUD::Initialize() {
    if (PopupButtons* buttons = popupButtons.get()) buttons->Initialize();
}

void HUD::Unload() {
    if (PopupButtons* buttons = popupButtons.get()) buttons->Unload();
}

void HUD::FadeGroup(engine::CanvasGroup* group, bool show, float time) {
    (void)time;  // the fade's length is the overlay's own
    if (!group || !group->entity()) return;
    engine::Entity* object = group->entity();
    const std::string tag = "fade" + std::to_string(group->GetInstanceID());
    // Has to come before the early returns: a hide still running would otherwise go on to
    // deactivate a group that a show has just found active at full alpha.
    Tween::Stop(group, tag);
    engine::Handle<engine::CanvasGroup> target(group);
    if (show) {
        if (object->activeSelf() && group->alpha() == 1) return;
        // Only an inactive group starts from 0. One caught during a hide goes on from its present
        // alpha, say 0.4, without a jump, and still takes the full FadeTime to reach 1.
        if (!object->activeSelf()) {
            group->SetAlpha(0);
            object->SetActive(true);
        }
        Tween::Value(FadeTime)
            ->From(group->alpha())
            ->To(1)
            ->Ease(Tween::EaseType::linear)
            ->OnUpdate([target](float alpha) {
                if (target) target->SetAlpha(alpha);
            })
            ->Target(group)
            ->Tags({tag})
            ->Start();
        return;
    }
    if (!object->activeSelf()) return;
    Tween::Value(FadeTime)
        ->From(group->alpha())
        ->To(0)
        ->Ease(Tween::EaseType::linear)
        ->OnUpdate([target](float alpha) {
            if (target) target->SetAlpha(alpha);
        })
        ->Target(group)
        ->Tags({tag})
        ->OnComplete([target] {
            if (target && target->entity()) target->entity()->SetActive(false);
        })
        ->Start();
}

}  // namespace ViziVuzuza
