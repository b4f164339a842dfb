/*
 * Keeps a graphic's mesh and material up to date while doing the work only when something changed.
 * Setters raise dirty flags and queue the graphic with the canvas update registry; the registry
 * later calls Rebuild, which redoes just the flagged parts. Colour fades advance in Update and
 * reach the mesh by the same route. Hit tests are separate and walk up the hierarchy to ask
 * filters and groups. The graphic registers itself by raw pointer, so it must be unregistered when
 * disabled, destroyed or deleted.
 */
#include "engine/ui/Graphic.h"

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Graphic::Graphic() { mesh_.MarkDynamic(); }

// Takes over the settings only. The mesh, render material, fade state and depth start fresh, and
// the dirty flags start set, so the copy builds its own.
Graphic::Graphic(const Graphic& other)
    : UIBehaviour(other), color_(other.color_), raycastTarget_(other.raycastTarget_), material_(other.material_) {
    mesh_.MarkDynamic();
}

Graphic::~Graphic() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

Material* Graphic::defaultGraphicMaterial() {
    // One instance, made on first use, serves the graphics that have no material of their own, so
    // a change to it shows on all of them.
    static std::unique_ptr<Material> material = [] {
        auto m = std::make_unique<Material>("Engine/UI");
        m->name = "Default UI Material";
        return m;
    }();
    return material.get();
}

Material* Graphic::material() const {
    Material* m = material_.get();
    return m ? m : defaultGraphicMaterial();
}

void Graphic::SetMaterial(Material* material) {
    if (material_.get() == material) return;
    material_ = Handle<Material>(material);
    SetMaterialDirty();
}

Texture* Graphic::mainTexture() const {
    Material* m = material();
    // Only a material set on the graphic can supply the texture; with the default material the
    // result is white.
    if (m && m != defaultGraphicMaterial() && m->mainTexture()) return m->mainTexture();
    return BuiltinTextures::Get("white");
}

Material* Graphic::materialForRendering() {
    Material* base = material();
    if (!base) return nullptr;
    // The pointer alone would miss edits made in place, so the base's version is compared too; a
    // difference in either replaces the copy. Pointers returned earlier are then invalid.
    if (!renderMaterial_ || renderBase_ != base || renderBaseVersion_ != base->version()) {
        renderMaterial_ = std::make_unique<Material>(*base);
        renderBase_ = base;
        renderBaseVersion_ = base->version();
        renderTexture_ = nullptr;
    }
    Texture* tex = mainTexture();
    if (renderTexture_ != tex || renderMaterial_->mainTexture() != tex) {
        renderMaterial_->SetMainTexture(tex);
        renderTexture_ = tex;
    }
    return renderMaterial_.get();
}

Canvas* Graphic::canvas() const { return entity() ? Canvas::FindFor(entity()) : nullptr; }

void Graphic::SetColor(const Color& c) {
    if (color_.r == c.r && color_.g == c.g && color_.b == c.b && color_.a == c.a) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::Register() {
    // An inactive graphic is not queued, but its dirty flags stay set, and OnEnable queues it
    // through SetAllDirty.
    if (!entity() || !IsActive()) return;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
    if (!entity() || !IsActive()) return;
    if (!CanvasUpdateRegistry::IsRebuildingLayout()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
    Register();
}

void Graphic::SetMaterialDirty() {
    materialDirty_ = true;
    Register();
}

Rect Graphic::GetPixelAdjustedRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = color_;
    // For a rectangle from (-50, -20) to (50, 20) the corners run (-50, -20), (-50, 20), (50, 20),
    // (50, -20). The triangles 0-1-2 and 2-3-0 share the diagonal and wind the same way, and the
    // last argument goes from 0 to 1 across each side.
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector4(0, 0, 0, 0));
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector4(0, 1, 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector4(1, 1, 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector4(1, 0, 0, 0));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::UpdateGeometry() {
    // Cleared before the rectangle is checked, so a graphic without one gets an empty mesh instead
    // of its old shape. Group alpha and tint go in when the mesh is filled, which is why a change
    // in either marks the vertices dirty.
    vertexHelper_.Clear();
    if (rectTransform()) OnPopulateMesh(vertexHelper_);
    vertexHelper_.FillMesh(mesh_, CanvasGroup::InheritedAlpha(entity()), tint_);
}

void Graphic::UpdateMaterial() { materialForRendering(); }

void Graphic::Rebuild(CanvasUpdate executing) {
    if (executing != CanvasUpdate::PreRender) return;
    if (verticesDirty_) {
        // Lowered before the work, so a change made while the mesh is being built leaves the flag
        // raised instead of being wiped out.
        verticesDirty_ = false;
        UpdateGeometry();
    }
    if (materialDirty_) {
        materialDirty_ = false;
        UpdateMaterial();
    }
}

Transform* Graphic::elementTransform() const { return entity() ? &transform() : nullptr; }

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!IsActive()) return false;
    bool groupsCount = true;
    for (const Entity* e = entity(); e; e = e->parent()) {
        for (int i = 0; i < e->behaviourCount(); ++i) {
            Behaviour* b = e->GetBehaviourAt(i);
            if (!b || !b->isActiveAndEnabled()) continue;
            if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(b)) {
                if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
            }
            if (groupsCount) {
                if (auto* group = dynamic_cast<CanvasGroup*>(b)) {
                    if (!group->blocksRaycasts()) return false;
                    // Groups from here on no longer count, but the walk continues to the root
                    // because raycast filters there can still refuse the hit.
                    if (group->ignoreParentGroups()) groupsCount = false;
                }
            }
        }
    }
    return true;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha) return;
    // Channels not asked for keep the current tint, not the goal of a fade under way. If red is at
    // 0.6 on its way to 0.2 when an alpha fade starts, red stays at 0.6.
    Color to = tint_;
    if (useRGB) {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha) to.a = target.a;
    // With no duration, or on an inactive graphic, the end tint applies at once and a running fade
    // is cancelled.
    if (duration <= 0 || !IsActive()) {
        tinting_ = false;
        if (to.r != tint_.r || to.g != tint_.g || to.b != tint_.b || to.a != tint_.a) {
            tint_ = to;
            SetVerticesDirty();
        }
        return;
    }
    tintFrom_ = tint_;
    tintTo_ = to;
    tintTime_ = 0;
    tintDuration_ = duration;
    tintRealtime_ = ignoreTimeScale;
    tinting_ = true;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::Update() {
    if (!tinting_) return;
    tintTime_ += tintRealtime_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    // With 0.1 s gone of a 0.5 s fade, t is 0.2, so red going from 1 to 0.5 stands at 0.9.
    const float t = tintDuration_ > 0 ? tintTime_ / tintDuration_ : 1;
    tint_ = Color::Lerp(tintFrom_, tintTo_, t);
    if (t >= 1) tinting_ = false;
    SetVerticesDirty();
}

void Graphic::OnEnable() { SetAllDirty(); }

void Graphic::OnDisable() {
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    // A fade cut short jumps to its end, so the graphic comes back in the final tint and not
    // halfway.
    if (tinting_) {
        tinting_ = false;
        tint_ = tintTo_;
    }
    depth_ = -1;
    if (entity() && !CanvasUpdateRegistry::IsRebuildingLayout()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    // Built again when enabled.
    verticesDirty_ = true;
}

void Graphic::OnDestroy() {
    UIBehaviour::OnDestroy();
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
}

void Graphic::OnRectTransformDimensionsChange() { SetVerticesDirty(); }

void Graphic::OnTransformParentChanged() { SetAllDirty(); }

void Graphic::OnCanvasHierarchyChanged() { SetVerticesDirty(); }

}  // namespace engine
