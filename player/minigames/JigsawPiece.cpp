/*
 * Draws one jigsaw piece as a masked quad and turns pointer drags into scrolling, lifting,
 * snapping or returning. While the piece is on the strip, OnDrag forwards events to the handlers
 * above it until an upward pull moves the piece to the board; from then on the piece follows the
 * pointer itself. OnEndDrag then picks the outcome: a snap onto the place, a return to the strip
 * or a short move back, after which the board checks for completion. Tweens run under three
 * targets (the piece, its rectangle and its entity), and OnDisable has to stop them all.
 */
#include "player/minigames/JigsawPiece.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/render/Material.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/VertexHelper.h"
#include "foundation/tween/Tween.h"
#include "foundation/widgets/AnimatedHorizontalLayoutGroup.h"
#include "foundation/widgets/CustomScrollRect.h"
#include "player/minigames/Jigsaw.h"

namespace ViziVuzuza::Popups::Jigsaw {

namespace {
// Tags the move after a missed drop, so that OnBeginDrag can refuse a new drag until that move has
// ended.
constexpr const char* MoveBack = "move-back";
}

engine::RectTransform* Piece::rect() const { return entity()->transformAs<engine::RectTransform>(); }

engine::Texture* Piece::mainTexture() const {
    engine::Material* m = material();
    engine::Texture* atlas = m ? m->mainTexture() : nullptr;
    return atlas ? atlas : MaskableGraphic::mainTexture();
}

// The walk starts at the parent, so the piece's own drag handlers are not called again by the
// events it forwards.
template <class T, class F>
void Piece::DoForParents(F&& action) {
    for (engine::Transform* t = transform().parent(); t; t = t->parent())
        for (T* handler : t->entity()->GetBehaviours<T>()) action(*handler);
}

void Piece::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    if (width <= 0 || height <= 0 || vertices.size() < 4 || uv0.size() < vertices.size() || uv1.size() < vertices.size()) return;
    const engine::Rect r = GetPixelAdjustedRect();
    // Fits the piece's proportions into the rectangle without stretching: a 200 by 100 piece in a
    // 100 by 100 rectangle gets fh = min(100, 50) = 50 and fw = min(100, 100) = 100. A corner at x
    // = 1 then lands at 1 * 100 * 100 / 200 = 50, half the fitted width.
    const float fh = std::min(r.height, r.width * static_cast<float>(height) / static_cast<float>(width));
    const float fw = std::min(r.width, fh * static_cast<float>(width) / static_cast<float>(height));
    const engine::Color32 tint(color_);
    for (size_t i = 0; i < vertices.size(); ++i) {
        engine::UIVertex v;
        v.position = engine::Vector3(vertices[i].x * fw * 100 / static_cast<float>(width), vertices[i].y * fh * 100 / static_cast<float>(height), 0);
        v.color = tint;
        v.uv0 = engine::Vector4(uv0[i].x, uv0[i].y, 0, 0);
        v.uv1 = engine::Vector4(uv1[i].x, uv1[i].y, 0, 0);
        v.normal = engine::Vector3(0, 0, 0);
        v.tangent = engine::Vector4(0, 0, 0, 0);
        vh.AddVert(v);
    }
    vh.AddTriangle(0, 2, 1);
    vh.AddTriangle(0, 3, 2);
}

// Interpolates from the size at the moment of the call. The handle lets a late update find the
// piece gone and do nothing.
void Piece::TweenSize(engine::Vector2 to, float time) {
    const engine::Vector2 from = rect()->sizeDelta();
    engine::Handle<Piece> self(this);
    Tween::Value(time)
        ->From(0)
        ->To(1)
        ->Ease(Tween::EaseType::linear)
        ->OnUpdate([self, from, to](float t) {
            if (Piece* p = self.get()) p->rect()->SetSizeDelta(from + (to - from) * t);
        })
        ->Start(Tween::TargetRef(this));
}

void Piece::OnBeginDrag(engine::PointerEventData& eventData) {
    if (placed || !jigsaw || Tween::IsRunning(Tween::TargetRef(rect()), MoveBack)) return;
    initialPosition = rect()->anchoredPosition();
    // Each drag may lift the piece again, even if the last one was settled as a scroll.
    dragPick = true;
    dragging = true;
    if (onPanel_)
        DoForParents<engine::IBeginDragHandler>([&](engine::IBeginDragHandler& h) { h.OnBeginDrag(eventData); });
    else
        transform().SetAsLastSibling();
    if (jigsaw->panelHorizontalLayout) jigsaw->panelHorizontalLayout->animate = true;
    Tween::Stop(Tween::TargetRef(rect()), MoveBack);
    pickAudioSource.Play(jigsaw->Audio(), jigsaw->pickAudio);
}

void Piece::OnDrag(engine::PointerEventData& eventData) {
    if (placed || !dragging || !jigsaw) return;
    auto* parentRect = dynamic_cast<engine::RectTransform*>(transform().parent());
    engine::Vector2 cur, press;
    const engine::Camera* camera = eventData.pressEventCamera();
    // Both points go through the parent as it stands now, so a strip that has scrolled since the
    // press does not distort their difference.
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parentRect, eventData.position, camera, cur);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parentRect, eventData.pressPosition, camera, press);
    if (onPanel_) {
        const float dx = std::fabs(cur.x - press.x), dy = cur.y - press.y;
        // A sideways move settles the whole drag as a scroll: after 60 across and 12 up, dragPick
        // is false and later upward movement no longer lifts. A move of 30 across and 12 up lifts
        // at once.
        if (dx > 50 && dx > std::fabs(dy)) {
            dragPick = false;
        } else if (dy > 10 && dragPick) {
            onPanel_ = false;
            // The scroll handlers must get their end of drag before SetParent, because
            // DoForParents walks the current ancestors and would no longer reach the strip.
            DoForParents<engine::IEndDragHandler>([&](engine::IEndDragHandler& h) { h.OnEndDrag(eventData); });
            transform().SetParent(jigsaw->board, true);
            // Taken again after the change of parent, since later drag events add the pointer's
            // offset in the board's space.
            initialPosition = rect()->anchoredPosition();
            sizeOnPanel = engine::Vector3(rect()->sizeDelta().x, rect()->sizeDelta().y, 0);
            const engine::Vector3 scale = jigsaw->board->localScale();
            TweenSize({scale.x * static_cast<float>(width), scale.y * static_cast<float>(height)}, 0.2f);
            // The press is now measured in the board's space.
            auto* boardRect = jigsaw->board;
            engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(boardRect, eventData.position, camera, cur);
            engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(boardRect, eventData.pressPosition, camera, press);
        }
    } else if (jigsaw->placeAround && !picked) {
        // The first drag event of a place-around piece only remembers its slot and size and starts
        // the growth to full size; movement begins with the next event.
        picked = true;
        DoForParents<engine::IEndDragHandler>([&](engine::IEndDragHandler& h) { h.OnEndDrag(eventData); });
        initialPosition = rect()->anchoredPosition();
        sizeOnPanel = engine::Vector3(rect()->sizeDelta().x, rect()->sizeDelta().y, 0);
        TweenSize({static_cast<float>(width), static_cast<float>(height)}, 0.2f);
        return;
    } else {
        rect()->SetAnchoredPosition(initialPosition + (cur - press));
    }
    if (onPanel_) DoForParents<engine::IDragHandler>([&](engine::IDragHandler& h) { h.OnDrag(eventData); });
}

void Piece::OnEndDrag(engine::PointerEventData& eventData) {
    if (placed || !dragging || !jigsaw) return;
    dragging = false;
    picked = false;
    if (onPanel_) {
        DoForParents<engine::IEndDragHandler>([&](engine::IEndDragHandler& h) { h.OnEndDrag(eventData); });
        Tween::Move(Tween::TargetRef(rect()), 0.5f)->Anchored()->ToY(-110)->Start();
        return;
    }
    jigsaw->CatchUpStrip();
    // Centre anchors, the same place on screen.
    const engine::Vector3 world = transform().position();
    // New anchors change what the anchored position is measured from. The world position is put
    // back first, so that p can be compared with x and y.
    rect()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    transform().SetPosition(world);
    const engine::Vector2 p = rect()->anchoredPosition();
    // Each axis is tested alone, so the catch area is a square: 91 off on both axes snaps, exactly
    // 92 on one does not. Setting placed now blocks further drags while the snap is still moving.
    placed = std::fabs(p.x - static_cast<float>(x)) < SnapDistance && std::fabs(p.y - static_cast<float>(y)) < SnapDistance;
    engine::Handle<Piece> self(this);
    auto check = [self] {
        if (Piece* piece = self.get(); piece && piece->jigsaw) piece->jigsaw->CheckCompletion();
    };
    if (placed) {
        matchAudioSource.Play(jigsaw->Audio(), jigsaw->matchAudio);
        Tween::Move(Tween::TargetRef(rect()), 0.25f)->Anchored()->To(static_cast<float>(x), static_cast<float>(y))->OnComplete(check)->Start();
        return;
    }
    rotationAudioSource.Play(jigsaw->Audio(), jigsaw->rotationAudio);
    if (!jigsaw->placeAround && p.y < -390) {
        BackToStrip();
        return;
    }
    engine::Vector2 back = initialPosition;
    if (jigsaw->placeAround) {
        TweenSize({sizeOnPanel.x, sizeOnPanel.y}, 0.2f);
    } else {
        // In strip mode a missed piece stays near its drop, pulled inside these limits: (700,
        // -385) is not low enough for the strip and moves to (630, -380).
        back = {std::clamp(p.x, -630.0f, 630.0f), std::clamp(p.y, -380.0f, 380.0f)};
    }
    Tween::Move(Tween::TargetRef(rect()), 0.25f)->Anchored()->To(back.x, back.y)->Tags({MoveBack})->OnComplete(check)->Start();
}

void Piece::BackToStrip() {
    const float w = rect()->sizeDelta().x;
    transform().SetParent(jigsaw->panelContent, true);
    const engine::Vector3 local = transform().localPosition();
    rect()->SetAnchoredPosition({local.x, local.y});
    rect()->SetSizeDelta({sizeOnPanel.x, sizeOnPanel.y});
    // Keeps the visible width across the change of size: 200 wide on the board and 100 on the
    // strip gives scale 2, which the last tween brings down to 1.
    const float s = sizeOnPanel.x != 0 ? w / sizeOnPanel.x : 1;
    transform().SetLocalScale(engine::Vector3(s, s, 1));
    const Piece* nearest = nullptr;
    double best = 2147483648.0;
    const float mine = rect()->anchoredPosition().x;
    for (const Piece* other : jigsaw->pieces) {
        if (!other || other == this || !other->OnPanel()) continue;
        const double d = std::fabs(other->rect()->anchoredPosition().x - mine);
        if (d < best) {
            best = d;
            nearest = other;
        }
    }
    int index = 0;
    // Goes after a nearest piece on its left and takes the index of one on its right: a neighbour
    // at index 3 gives 4 or 3. With no other piece on the strip the index is 0.
    if (nearest) index = nearest->transform().GetSiblingIndex() + (nearest->rect()->anchoredPosition().x - mine < 0 ? 1 : 0);
    transform().SetSiblingIndex(index);
    onPanel_ = true;
    Tween::Scale(Tween::TargetRef(entity()), 0.2f)->To(1.0f, 1.0f, 1.0f)->Start();
}

void Piece::OnDisable() {
    // Size tweens run under the piece, moves under the rectangle and the strip's scale tween under
    // the entity, so one stop would not reach the others.
    Tween::Stop(Tween::TargetRef(this));
    Tween::Stop(Tween::TargetRef(rect()));
    Tween::Stop(Tween::TargetRef(entity()));
    matchAudioSource.Stop();
    pickAudioSource.Stop();
    rotationAudioSource.Stop();
    MaskableGraphic::OnDisable();
}

}  // namespace ViziVuzuza::Popups::Jigsaw
