/*
 * Places root screen canvases and turns the graphics below a canvas into draw commands. Enabling a
 * canvas adds it to a shared list and, if it sorts for itself, registers it with the render system
 * as an overlay or a world source; a change of mode, camera, parent or sorting override repeats
 * the registration. UpdateScreenCanvases runs each scaler and then sizes and places the canvas,
 * ahead of layout. When drawing, CollectDraws first finishes pending rebuilds, then walks the
 * hierarchy and adds a command for each graphic that has a mesh and a material.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CloneMap.h"
#include "engine/core/Entity.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> list;
    return list;
}

bool Differs(const Vector3& a, const Vector3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

}  // namespace

const std::vector<Canvas*>& Canvas::enabledCanvases() { return Enabled(); }

Canvas* Canvas::FindFor(const Entity* entity) {
    // The entity itself is searched first, so callers that want a canvas strictly above start from
    // the parent. Disabled canvases are passed over, and a null entity gives null.
    for (const Entity* e = entity; e; e = e->parent()) {
        std::vector<Canvas*> list;
        e->GetBehaviours(list);
        for (Canvas* c : list)
            if (c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    return !entity() || !entity()->parent() || !FindFor(entity()->parent());
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // Each step restarts the search above the canvas just found. With an enabled A over a disabled
    // B over an enabled C, the root of C is A.
    for (Canvas* c = root; c;) {
        root = c;
        c = c->entity() && c->entity()->parent() ? FindFor(c->entity()->parent()) : nullptr;
    }
    return root;
}

Canvas* Canvas::sortingCanvas() const {
    if (overrideSorting_ || isRootCanvas()) return const_cast<Canvas*>(this);
    Canvas* parent = FindFor(entity()->parent());
    // Climbs until a canvas overrides sorting or is the root, so the settings of non-overriding
    // canvases in between have no effect.
    return parent ? parent->sortingCanvas() : const_cast<Canvas*>(this);
}

int Canvas::sortingOrder() const {
    const Canvas* s = sortingCanvas();
    return s == this ? sortingOrder_ : s->sortingOrder();
}

// Sets this canvas's own value, which the getter returns only while the canvas sorts for itself.
// No new registration is needed, because CollectDraws reads the order on each call.
void Canvas::SetSortingOrder(int order) { sortingOrder_ = order; }

int Canvas::sortingLayerID() const {
    const Canvas* s = sortingCanvas();
    return s == this ? sortingLayerID_ : s->sortingLayerID();
}

void Canvas::SetSortingLayerID(int id) { sortingLayerID_ = id; }

void Canvas::SetOverrideSorting(bool v) {
    if (overrideSorting_ == v) return;
    overrideSorting_ = v;
    if (isActiveAndEnabled()) {
        // Switching the override can turn a nested canvas into a source of its own or fold it back
        // into its parent, and Register decides which from the new value.
        Unregister();
        Register();
    }
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (renderMode_ == mode) return;
    renderMode_ = mode;
    if (isActiveAndEnabled()) {
        Unregister();
        Register();
    }
}

void Canvas::SetWorldCamera(Camera* camera) {
    if (worldCamera_.get() == camera) return;
    worldCamera_ = Handle<Camera>(camera);
    // A camera-space canvas without a camera counts as an overlay, so gaining or losing one can
    // move it between the two kinds of source.
    if (isActiveAndEnabled()) {
        Unregister();
        Register();
    }
}

Camera* Canvas::eventCamera() const {
    // The root's mode and camera decide, whatever a nested canvas has set for itself. A
    // camera-space root without a camera returns null, as an overlay does.
    const Canvas* root = rootCanvas();
    switch (root->renderMode_) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root->worldCamera();
        case RenderMode::WorldSpace:
            return root->worldCamera() ? root->worldCamera() : Camera::main();
    }
    return nullptr;
}

int Canvas::drawLayer() const { return entity() ? entity()->layer : 0; }

void Canvas::Register() {
    // Does nothing when already registered, so callers must Unregister first to have the kind of
    // source chosen again. A canvas that draws as part of another is never registered.
    if (source_ != Source::None || sortingCanvas() != this) return;
    const Canvas* root = rootCanvas();
    const bool overlay = root->renderMode_ == RenderMode::ScreenSpaceOverlay ||
                         (root->renderMode_ == RenderMode::ScreenSpaceCamera && !root->worldCamera());
    if (overlay) {
        RenderSystem::Instance().AddOverlaySource(this);
        source_ = Source::Overlay;
    } else {
        RenderSystem::Instance().AddSource(this);
        source_ = Source::World;
    }
}

void Canvas::Unregister() {
    // source_ remembers which list the canvas went into. The setters change mode or camera before
    // calling this, so the current settings could name the wrong list.
    if (source_ == Source::Overlay) RenderSystem::Instance().RemoveOverlaySource(this);
    if (source_ == Source::World) RenderSystem::Instance().RemoveSource(this);
    source_ = Source::None;
}

void Canvas::OnEnable() {
    CanvasUpdateRegistry::EnsureHooked();
    Enabled().push_back(this);
    Register();
    if (isRootCanvas()) PlaceForScreen();
    // Nested canvases may now draw as part of this one.
    RegisterNestedAgain();
}

void Canvas::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    Unregister();
    ordered_.clear();
    RegisterNestedAgain();
}

void Canvas::RegisterNestedAgain() {
    if (!entity()) return;
    std::vector<Canvas*> below;
    entity()->GetBehavioursInChildren(below);
    for (Canvas* c : below) {
        if (c == this || !c->isActiveAndEnabled()) continue;
        c->Unregister();
        c->Register();
    }
}

void Canvas::OnTransformParentChanged() {
    if (!isActiveAndEnabled()) return;
    Unregister();
    Register();
}

std::unique_ptr<Behaviour> Canvas::Clone() const {
    // Fields are copied one by one so that source_ stays None and ordered_ empty. A copied source_
    // would make the clone's Register return early, and it would never be drawn.
    auto copy = std::make_unique<Canvas>();
    copy->SetEnabled(enabled());
    copy->renderMode_ = renderMode_;
    copy->worldCamera_ = worldCamera_;
    copy->planeDistance = planeDistance;
    copy->referencePixelsPerUnit = referencePixelsPerUnit;
    copy->scaleFactor_ = scaleFactor_;
    copy->sortingOrder_ = sortingOrder_;
    copy->sortingLayerID_ = sortingLayerID_;
    copy->overrideSorting_ = overrideSorting_;
    return copy;
}

void Canvas::RemapReferences(const CloneMap& map) { worldCamera_ = map.Map(worldCamera_); }

void Canvas::PlaceForScreen() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas()) return;
    const bool cameraMode = renderMode_ == RenderMode::ScreenSpaceCamera && worldCamera();
    if (renderMode_ == RenderMode::WorldSpace) return;
    int w, h;
    if (cameraMode) {
        w = worldCamera()->pixelWidth();
        h = worldCamera()->pixelHeight();
    } else {
        w = RenderSystem::Instance().frameWidth();
        h = RenderSystem::Instance().frameHeight();
    }
    if (w <= 0 || h <= 0) return;
    const float sf = scaleFactor_;
    // The size is in canvas units: a 1920x1080 screen with a factor of 2 gives 960x540, and the
    // local scale of 2 set below brings it back to 1920x1080 pixels.
    const Vector2 size(static_cast<float>(w) / sf, static_cast<float>(h) / sf);
    // Here and below, values are written only when they differ, so an unchanged screen causes no
    // setter calls.
    if (rt->anchorMin() != Vector2(0, 0) || rt->anchorMax() != Vector2(0, 0)) rt->SetAnchors({0, 0}, {0, 0});
    if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
    if (rt->sizeDelta().x != size.x || rt->sizeDelta().y != size.y) rt->SetSizeDelta(size);
    if (!cameraMode) {
        // The pivot is the centre, so the position is the middle of the screen in pixels, (960,
        // 540) for 1920x1080, and the rectangle spans from 0 to the full width and height.
        const Vector3 position(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0);
        if (Differs(rt->position(), position)) rt->SetPosition(position);
        if (rt->rotation() != Quaternion::identity()) rt->SetRotation(Quaternion::identity());
        const Vector3 scale(sf, sf, sf);
        if (Differs(rt->localScale(), scale)) rt->SetLocalScale(scale);
        return;
    }
    const Camera* cam = worldCamera();
    const Transform& ct = cam->transform();
    const float d = planeDistance;
    // The height the camera sees at the plane distance. An orthographic view is equally high at
    // any distance; a perspective one of 60 degrees at distance 100 sees 2 * 100 * tan(30°), about
    // 115.5 units.
    const float frustumHeight = cam->orthographic ? 2 * cam->orthographicSize
                                                  : 2 * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    // The rectangle is h / sf units high, so this scale makes it exactly fill the view. For 115.5
    // units, 1080 pixels and a factor of 1 it is about 0.107.
    const float s = frustumHeight * sf / static_cast<float>(h);
    const Vector3 position = ct.position() + ct.forward() * d;
    if (Differs(rt->position(), position)) rt->SetPosition(position);
    if (rt->rotation() != ct.rotation()) rt->SetRotation(ct.rotation());
    if (Differs(rt->localScale(), Vector3(s, s, s))) rt->SetLocalScale(Vector3(s, s, s));
}

void Canvas::UpdateScreenCanvases() {
    // Iterating over a copy keeps the loop's iterators valid should handling one canvas enable or
    // disable another.
    const std::vector<Canvas*> list = Enabled();
    for (Canvas* c : list) {
        if (!c->isRootCanvas() || c->renderMode_ == RenderMode::WorldSpace) continue;
        // The scaler has to run before PlaceForScreen, which divides the screen size by the factor
        // set here.
        if (CanvasScaler* scaler = c->entity()->GetBehaviour<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) {
            scaler->Handle(*c);
        }
        c->PlaceForScreen();
    }
}

void Canvas::Collect(const Transform& t, std::vector<Graphic*>& out, bool top) const {
    // An inactive entity ends the walk for its whole subtree. `top` exempts the starting canvas
    // from the override check, which would otherwise make an overriding canvas collect nothing.
    Entity* e = t.entity();
    if (!e || !e->activeInHierarchy()) return;
    if (!top) {
        // A canvas below that sorts on its own draws its subtree itself.
        std::vector<Canvas*> canvases;
        e->GetBehaviours(canvases);
        for (Canvas* c : canvases)
            if (c->isActiveAndEnabled() && c->overrideSorting_) return;
    }
    std::vector<Graphic*> graphics;
    e->GetBehaviours(graphics);
    for (Graphic* g : graphics)
        if (g->isActiveAndEnabled()) out.push_back(g);
    // An entity's own graphics come before those of its children, and children go in sibling
    // order, so what is added later draws on top.
    for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i), out, false);
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    out.clear();
    if (entity()) Collect(transform(), out, true);
}

void Canvas::CollectDraws(const CameraView& view, DrawList& out) {
    if (!isActiveAndEnabled()) return;
    const Canvas* root = rootCanvas();
    // A canvas tied to a camera is drawn in that camera's view alone.
    if (root->renderMode_ == RenderMode::ScreenSpaceCamera && root->worldCamera() && view.camera != root->worldCamera())
        return;
    // Picks up work queued since the last update. While a rebuild is running, PerformUpdate would
    // return at once, so it is not called.
    if (CanvasUpdateRegistry::HasPendingWork() && !CanvasUpdateRegistry::IsRebuildingLayout() &&
        !CanvasUpdateRegistry::IsRebuildingGraphics()) {
        CanvasUpdateRegistry::PerformUpdate();
    }
    CollectGraphics(ordered_);
    const int layer = SortingLayer::GetLayerValueFromID(sortingLayerID());
    const int order = sortingOrder();
    const Vector3 center = transform().position();
    int depth = 0;
    for (Graphic* g : ordered_) {
        // Marked dirty while the update ran: build it now rather than draw it stale.
        if (g->verticesDirty()) g->Rebuild(CanvasUpdate::PreRender);
        // Depth is given before the checks below, so a graphic with nothing to draw still takes a
        // number and depths match positions in ordered_.
        g->SetDepth(depth++);
        const Mesh* mesh = g->renderMesh();
        if (!mesh || mesh->vertexCount() == 0 || mesh->indexCount() == 0) continue;
        Material* material = g->materialForRendering();
        if (!material) continue;
        DrawCommand& cmd = out.Add();
        cmd.mesh = mesh;
        cmd.submesh = 0;
        cmd.material = material;
        cmd.localToWorld = g->transform().localToWorldMatrix();
        // One centre for the whole canvas: the order within it is the hierarchy order.
        cmd.sortCenter = center;
        cmd.sortingLayer = layer;
        cmd.sortingOrder = order;
        cmd.renderQueue = material->renderQueue();
        cmd.sourceId = GetInstanceID();
        auto* maskable = dynamic_cast<MaskableGraphic*>(g);
        // ScreenClip is consulted only for graphics with masking switched on; the others are drawn
        // unclipped.
        cmd.clip = maskable && maskable->maskable() && RectMask2D::ScreenClip(g->entity(), view, cmd.clipRect);
    }
}

}  // namespace engine
