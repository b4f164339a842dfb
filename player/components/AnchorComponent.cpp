/*
 * Places a node by adding two shifts to its recorded position: one from the screen's aspect ratio,
 * scaled by zoom, and one from the safe area inset, converted to world units through the scene
 * camera. Reset, OnEnable, Update and the orientation callback all end in UpdatePosition, which
 * starts from the record each time. The rectangle it last used is kept in safeArea, and Update
 * compares against it to notice a change.
 */
#include "player/components/AnchorComponent.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/BookContext.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"

namespace ViziVuzuza::Components {

using engine::Vector3;

namespace {

// The aspect the pages are drawn for, and the half-width of the visible area there in world units.
constexpr float kDesignAspect = 1.7777778f;
constexpr float kDesignHalfWidth = 26.0f;

bool SameRect(const engine::Rect& a, const engine::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// A 4:3 screen gives (1 - 1.3333 / 1.7778) * 26 = 6.5, an inward shift once the side's sign is
// applied; a 2:1 screen gives -3.25, outward.
float AnchorComponent::AspectOffset(float longOverShort) {
    return (1.0f - longOverShort / kDesignAspect) * kDesignHalfWidth;
}

engine::Rect AnchorComponent::GetSafeArea() { return engine::Screen::safeArea(); }

void AnchorComponent::Initialize(const TablePtr& data) {
    if (!data) return;
    side = HashtableExtensions::GetString(*data, "side");
    zoom = HashtableExtensions::GetFloat(*data, "zoom", 0.0f);
    // Without a "safe_area" entry, only nodes of HUD scenes follow the safe area.
    const Scene* scene = node ? node->scene : nullptr;
    safeAreaEnabled = HashtableExtensions::GetBool(*data, "safe_area", scene && scene->type == Scene::Type::HUD);
}

ScreenOrientationManager* AnchorComponent::Manager() const {
    return node && node->context ? node->context->screenOrientationManager : nullptr;
}

bool AnchorComponent::HasSceneCamera() const { return node && node->scene && node->scene->sceneCamera; }

AnchorComponent::ScreenOrientation AnchorComponent::CurrentOrientation() const {
    if (const ScreenOrientationManager* manager = Manager()) return manager->orientation;
    return engine::Screen::width() >= engine::Screen::height() ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
}

// Takes the orientation from the scene's camera, not from the manager or the screen as the other
// paths do; anything but portrait counts as landscape.
void AnchorComponent::Reset() {
    if (!HasSceneCamera()) return;
    const CameraComponent* camera = node->scene->sceneCamera;
    UpdatePosition(camera->screenOrientation == ScreenOrientation::Portrait ? ScreenOrientation::Portrait
                                                                              : ScreenOrientation::Landscape);
}

void AnchorComponent::OnEnable() {
    if (!HasSceneCamera()) return;
    // The token check prevents a second subscription when enabled twice. The callback holds a
    // handle, so a call after this component is gone does nothing.
    if (ScreenOrientationManager* manager = Manager(); manager && !orientationToken_) {
        const engine::Handle<AnchorComponent> self(this);
        orientationToken_ = manager->onOrientationChange.Add([self](ScreenOrientation orientation) {
            if (AnchorComponent* anchor = self.get()) anchor->UpdatePosition(orientation);
        });
        listened_ = manager;
    }
    UpdatePosition(CurrentOrientation());
}

// Unsubscribes from the manager that issued the token, held by handle, since the context may be
// gone or hold another one by now.
void AnchorComponent::OnDisable() {
    if (ScreenOrientationManager* manager = listened_.get(); manager && orientationToken_)
        manager->onOrientationChange.Remove(orientationToken_);
    orientationToken_ = 0;
    listened_.reset();
}

void AnchorComponent::Update() {
    // UpdatePosition stores the new area, so a change triggers one recomputation rather than one
    // every frame.
    if (safeAreaEnabled && zoom != 0.0f && !side.empty() && !SameRect(safeArea, GetSafeArea()) && HasSceneCamera())
        UpdatePosition(CurrentOrientation());
}

void AnchorComponent::UpdatePosition(ScreenOrientation orientation) {
    if (side.empty() || zoom == 0.0f || !node) return;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const engine::Rect area = safeAreaEnabled ? GetSafeArea() : engine::Rect(0, 0, w, h);
    safeArea = area;

    engine::Transform& t = transform();
    const float longSide = std::max(area.width, area.height), shortSide = std::min(area.width, area.height);
    // The shift is added to the world position below, so it has to carry the parent's scale
    // itself.
    const float s = t.parent() ? t.parent()->lossyScale().x : 1.0f;
    float a = 0, b = 0;
    // Guards the division against an empty area. Landscape shifts along x only, portrait along y
    // only.
    if (shortSide > 0) {
        if (orientation == ScreenOrientation::Landscape)
            a = AspectOffset(longSide / shortSide) * s;
        else
            b = -AspectOffset(longSide / shortSide) * s;
    }

    float d = 0, e = 0;
    const Scene* scene = node->scene;
    engine::Camera* camera = scene && scene->sceneCamera ? scene->sceneCamera->renderCamera : nullptr;
    if (camera) {
        // The conversion needs the node's distance from the camera: under a perspective camera the
        // same pixels span more world units further away.
        const float depth = t.position().z - camera->transform().position().z;
        auto world = [&](float x, float y) { return camera->ScreenToWorldPoint(Vector3(x, y, depth)); };
        // Each edge takes the inset at that edge: screen y grows upwards, so the top edge is at the
        // screen's height and the bottom one at 0.
        if (side == "left") {
            d = world(area.xMin(), 0).x - world(0, 0).x;
            b = 0;
        } else if (side == "right") {
            // The aspect shift is computed for the left and top edges, so right and bottom flip
            // its sign to keep it pointing inwards.
            d = world(area.xMax(), 0).x - world(w, 0).x;
            a = -a;
            b = 0;
        } else if (side == "top") {
            e = world(0, area.yMax()).y - world(0, h).y;
            a = 0;
        } else if (side == "bottom") {
            e = world(0, area.yMin()).y - world(0, 0).y;
            a = 0;
            b = -b;
        }
    }

    const Vector3 recorded =
        node->data ? Vector3(HashtableExtensions::Get<DataVector3>(*node->data, "position", DataVector3())) : Vector3();
    // Going back to the recorded position first keeps repeated calls from adding up. Zoom scales
    // the aspect shift but not the safe area inset.
    t.SetLocalPosition(recorded);
    t.SetPosition(t.position() + Vector3(a * zoom + d, b * zoom + e, 0));
}

}  // namespace ViziVuzuza::Components
