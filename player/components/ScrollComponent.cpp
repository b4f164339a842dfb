/*
 * Scrolls tall content inside a fixed window by changing a shader offset, while the mesh itself
 * stays put. Initialize reads the kind and sizes, and Reset derives the offset range from them and
 * gives the window a box collider. Drags and the inertia in Update both end in SetProgress, which
 * writes the offset to the cloned materials and moves the handle. The handle registers itself from
 * its own Reset, so the two sides can become ready in either order.
 */
#include "player/components/ScrollComponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector4.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"
#include "player/components/ScrollButtonComponent.h"
#include "player/components/ScrollInertia.h"

namespace ViziVuzuza::Components {

using engine::Vector3;

namespace {

// The content shows half of a pull past either end.
float RubberBand(float value) {
    // A progress of -0.2 is shown as -0.1 and 1.4 as 1.2; values inside 0 to 1 pass unchanged.
    if (value < 0) return value * 0.5f;
    if (value > 1) return 1 + (value - 1) * 0.5f;
    return value;
}

void StretchY(engine::Mesh& mesh, float scale) {
    std::vector<Vector3> v = mesh.vertices();
    for (Vector3& p : v) p.y *= scale;
    mesh.SetVertices(v);
    mesh.RecalculateBounds();
}

}  // namespace

ScrollComponent::Type ScrollComponent::TypeFromString(std::string_view text) {
    if (text == "UIScrollPanel") return Type::ScrollPanel;
    if (text == "UIScrollButton") return Type::ScrollButton;
    return Type::Scroll;
}

void ScrollComponent::Initialize(const TablePtr& data) {
    if (data) {
        // GetShaderName, CreateMesh and CreateColliderMesh depend on the type and the height
        // scale, so these are read before the base class gets the record.
        type = TypeFromString(HashtableExtensions::GetString(*data, "type"));
        width_ = HashtableExtensions::GetFloat(*data, "width", 0);
        height_ = HashtableExtensions::GetFloat(*data, "height", 0);
        heightScale = HashtableExtensions::GetFloat(*data, "height_scale", 1);
    }
    MeshComponent::Initialize(data);
}

std::string ScrollComponent::GetShaderName(const Hashtable& data) {
    if (type != Type::Scroll) return MeshComponent::GetShaderName(data);
    std::string name = HashtableExtensions::GetString(data, "shader", "ScrollText");
    const Scene* scene = GetScene();
    if (scene && scene->type == Scene::Type::Popup) name += "Popup";
    return name;
}

void ScrollComponent::CreateMesh(const TablePtr& data) {
    MeshComponent::CreateMesh(data);
    if (type == Type::Scroll && mesh) StretchY(*mesh, heightScale);
}

void ScrollComponent::CreateColliderMesh() {
    // Only a collider mesh made by this call is stretched; stretching an existing one again would
    // multiply its height by heightScale twice.
    const bool made = !colliderMesh;
    MeshComponent::CreateColliderMesh();
    if (made && colliderMesh && type == Type::Scroll) StretchY(*colliderMesh, heightScale);
}

void ScrollComponent::Reset() {
    MeshComponent::Reset();
    if (type == Type::Scroll) {
        // Half of the content that exceeds the window lies on either side of the centre. With a
        // height of 100 and a scale of 3, m is 1 and the offset runs from -100 to 100. A scale of
        // 1 or less makes both ends equal, which the other methods take as nothing to scroll.
        const float m = std::max(0.0f, (heightScale - 1) / 2);
        minValue = -height_ * m;
        maxValue = height_ * m;
        for (engine::Material* material : MaterialsClone()) {
            material->SetFloat("_Scroll", minValue);
            material->SetVector("_ScrollTextClipRect", engine::Vector4(-width_ / 2, -height_ / 2, width_ / 2, height_ / 2));
        }
        // The window, not the tall content, takes the touches.
        if (boxCollider_) engine::Object::Destroy(boxCollider_);
        // From the second Reset on, meshCollider may still be the box destroyed just above, so the
        // comparison prevents destroying it twice.
        if (meshCollider && meshCollider != boxCollider_) engine::Object::Destroy(meshCollider);
        boxCollider_ = entity()->AddBehaviour<engine::BoxCollider>();
        boxCollider_->SetCenter(Vector3(0, 0, 0));
        boxCollider_->SetSize(Vector3(width_, height_, 0.01f));
        boxCollider_->SetEnabled(false);
        meshCollider = boxCollider_;
        SetColliderReferenceCount(1);
        UpdateScrollVisibility();
    }
    progress_ = 0;
    speed = 0;
}

void ScrollComponent::SetProgress(float value) {
    // The raw value is kept, overshoot included, so drags and inertia continue from it; the shader
    // and the handle get the damped one.
    progress_ = value;
    if (type != Type::Scroll) return;
    const float v = RubberBand(value);
    for (const auto& material : materialsClone) material->SetFloat("_Scroll", minValue + v * (maxValue - minValue));
    if (scrollButton) scrollButton->SetProgress(v);
}

void ScrollComponent::UpdateScrollVisibility() {
    // Both this class's Reset and the handle's call this method. Before the handle has registered
    // there is nothing to show or hide.
    if (!scrollButton) return;
    if (engine::Transform* parent = scrollButton->transform().parent())
        parent->entity()->SetActive(minValue != maxValue);
    if (node) {
        node->SetVisible(true);
        node->SetOpacity(1);
    }
}

bool ScrollComponent::TouchInParentSpace(const Scene* scene, const engine::Transform& t,
                                         const engine::PointerEventData& eventData, Vector3& out) {
    if (!scene || !scene->sceneCamera || !scene->sceneCamera->renderCamera) return false;
    const Vector3 world =
        scene->sceneCamera->renderCamera->ScreenToWorldPoint(Vector3(eventData.position.x, eventData.position.y, 0));
    const engine::Transform* parent = t.parent();
    out = parent ? parent->InverseTransformPoint(world) : world;
    return true;
}

void ScrollComponent::OnBeginDrag(engine::PointerEventData& eventData) {
    // Equal ends would also make the division in OnDrag divide by zero.
    if (type != Type::Scroll || minValue == maxValue) return;
    if (!TouchInParentSpace(GetScene(), transform(), eventData, pressPosition)) return;
    // Starting prevProgress at the current progress keeps the first inertia step from reading an
    // old position as a sudden movement.
    pressProgress = prevProgress = progress_;
    scrolling = true;
}

void ScrollComponent::OnDrag(engine::PointerEventData& eventData) {
    Vector3 now;
    if (!scrolling || minValue == maxValue || !TouchInParentSpace(GetScene(), transform(), eventData, now)) return;
    // Dividing by the range makes the offset follow the finger one to one between the ends: with a
    // range of 200, moving up by 50 adds 0.25, which is 50 units of offset.
    SetProgress(pressProgress + (now.y - pressPosition.y) / (maxValue - minValue));
}

void ScrollComponent::OnEndDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    scrolling = false;
}

void ScrollComponent::Update() {
    if (type != Type::Scroll) return;
    // This runs during a drag too, when Step just measures the speed and returns the same
    // progress, so SetProgress is skipped.
    if (const float q = ScrollInertia::Step(scrolling, progress_, prevProgress, speed, engine::Time::deltaTime()); q != progress_)
        SetProgress(q);
}

}  // namespace ViziVuzuza::Components
