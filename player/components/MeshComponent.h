#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/ui/EventTrigger.h"
#include "player/components/BaseComponent.h"
#include "player/components/IPhysicsRaycastable.h"
#include "player/components/NodeDrawable.h"

namespace engine {
class Collider;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class PointerEventData;
class Transform;
}  // namespace engine

namespace ViziVuzuza {
class BookContext;
}

namespace ViziVuzuza::Components {

// The base of every drawable node component. From its record it builds a textured triangle mesh
// with vertex colours and submeshes (or a plain rectangle), draws it with shared materials from
// the material pool, takes its place in the drawing order, carries the node's opacity as vertex
// alpha, and owns a touch collider made the first time somebody listens for touches and enabled
// only while somebody does and the mesh is shown.
//
// Life: Initialize once at book load; Reset on every scene entry; registered for drawing order
// while enabled; on destruction it frees its mesh, collider and material copies (shared materials
// belong to the pool).
class MeshComponent : public BaseComponent,
                      public IPhysicsRaycastable,
                      public NodeDrawable,
                      public engine::ITriggerListener {
public:
    using PointerHandler = std::function<void(engine::PointerEventData&)>;

    MeshComponent();
    ~MeshComponent() override;

    float initialOpacity = 1.0f;
    float defaultOpacity = 1.0f;
    engine::MeshRenderer* meshRenderer = nullptr;
    engine::Collider* meshCollider = nullptr;
    engine::MeshFilter* meshFilter = nullptr;
    std::unique_ptr<engine::Mesh> mesh;
    std::unique_ptr<engine::Mesh> colliderMesh;
    engine::Color32 color{255, 255, 255, 255};
    std::vector<engine::Material*> materials;                   // shared, one per submesh
    std::vector<std::unique_ptr<engine::Material>> materialsClone;  // own copies; empty until asked for
    bool internalVisible = true;
    bool rendererEnabled = true;
    engine::Event<engine::Collider*> onTriggerEnter;
    engine::Event<engine::Collider*> onTriggerExit;
    int32_t renderOrder = 0;
    int32_t sortingOrder = 0;
    int32_t rendererSortingOrder = 0;
    int32_t shiftSortingOrder = 0;
    int32_t hierarchyIndex = 0;
    int32_t hieraryIndexParent = 0;
    int32_t hierarchyIndexOverride = -1;
    bool clipping = false;
    bool autoFill = false;
    bool visible = true;
    int32_t colliderReferenceCount = 0;
    std::vector<engine::Vector3> swfOriginalVertices;
    bool hasSwfOriginalVertices = false;

    // Scratch arrays shared by every mesh component, one per length; handed to a mesh at once
    // (the mesh copies) and never kept.
    static std::unordered_map<int, std::vector<engine::Color32>> colorsCache;
    static std::unordered_map<int, std::vector<engine::Vector3>> verticesCache;
    static std::vector<engine::Color32>& GetColorsArray(int count, engine::Color32 fill);
    static std::vector<engine::Vector3>& GetVerticesArray(int count);
    static void ClearCache();
    // The sum of the local z of the transform and every one above it.
    static float GetZ(const engine::Transform& t);
    // Opacity (0..1) as an alpha byte, truncated; out-of-range and NaN values are clamped.
    static uint8_t OpacityToAlpha(float opacity);

    // --- Building ---
    // A table whose only entry is "original" holding a node record id makes this a copy of that
    // node's mesh component; otherwise it is built from the record.
    void Initialize(const TablePtr& data) override;
    void Reset() override;
    // Set up as a run-time copy of another mesh component.
    virtual void Initialize(MeshComponent& m);
    virtual void CreateRenderer(const TablePtr& data);
    virtual void CreateCollider();
    virtual void CreateColliderMesh();
    virtual std::string GetShaderName(const Hashtable& data);
    virtual void CreateMesh(const TablePtr& data);
    // A texture of material `index` arrived; empty in the base.
    virtual void TextureLoaded(engine::Material* material, int index);

    // --- Picking and ordering ---
    Scene* GetScene() const override;
    int GetSortingOrder() const override { return RendererSortingOrder(); }
    int32_t VirtualRenderOrder() const override;
    int32_t SortingOrder() const override { return sortingOrder; }
    void SetSortingOrder(int32_t value) override { sortingOrder = value; }
    int32_t RendererSortingOrder() const override { return rendererSortingOrder; }
    void SetRendererSortingOrder(int32_t value) override;
    // The drawing key from its parts: index + (shift + renderOrder + 1 - clamp01(z / 100 + 0.5))
    // x 1,000,000, worked out in 64 bits and kept within 32 bits.
    static int32_t DrawKey(int64_t index, int64_t shift, int64_t order, float z);

    // --- Visibility ---
    void UpdateVisibility(bool visibility, float opacity) override;
    void SetHierarchyIndex(int32_t own, int32_t parent) override {
        hierarchyIndex = own;
        hieraryIndexParent = parent;
    }
    bool Visible() const { return internalVisible; }
    virtual void SetVisible(bool value);
    bool VisibleInHierarchy() const;
    virtual bool IsEmpty() const;
    float DefaultOpacity() const { return defaultOpacity; }
    void SetDefaultOpacity(float value);
    int32_t ColliderReferenceCount() const { return colliderReferenceCount; }
    void SetColliderReferenceCount(int32_t value);

    // --- Materials and masks ---
    // This component's own copies of the shared materials, made on first demand and put on the
    // renderer; empty when there are no materials.
    std::vector<engine::Material*> MaterialsClone();
    virtual void SetMask(const engine::Vector4& maskRect);
    void RemoveMask();

    // --- Events ---
    // Pointer handlers by kind. A handler is known by its owner: adding again for the same owner
    // and kind replaces it (it is never listed twice), yet every call counts as a collider user.
    void AddEvent(engine::EventTriggerType type, const void* owner, PointerHandler handler);
    void RemoveEvent(engine::EventTriggerType type, const void* owner);
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Collider* GetCollider() const { return meshCollider; }
    engine::Mesh* GetMesh() const { return mesh.get(); }

    // One frame of a timeline: the saved vertices moved by the frame's pivot, turn and scale, and the
    // vertex colour tinted.
    void SetSWFProperties(float pivotX, float pivotY, float rotate0, float rotate1, float scaleX, float scaleY,
                          engine::Color32 tint);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The arrays of a general-form record.
    struct MeshArrays {
        std::vector<engine::Vector3> vertices;
        std::vector<engine::Vector2> uv0, uv1;
        std::vector<std::vector<int32_t>> submeshes;
    };
    // Reads them; false, with the reason in `why`, when they do not fit together.
    static bool ReadMeshArrays(const Hashtable& data, MeshArrays& out, std::string& why);
    // Builds the mesh of the general form from a validated record; false (with a log line naming
    // the node) when its arrays do not fit together.
    bool BuildGeneralMesh(const Hashtable& data);
    // The triangles followed by the same triangles turned over (a, b, c again as b, a, c).
    static void DoubleSided(const std::vector<uint32_t>& tris, std::vector<uint32_t>& out);
    // Hands the collider mesh's present vertices and triangles to the mesh collider, when there is one.
    void HandColliderMesh();
    void OnTexture(engine::Material* material, int index);
    void ApplyMaterialsToRenderer();
    void SetColliderEnabled(bool enabled);
    void RefreshCollider(bool shouldBeOn);
    // Shows `color` (its alpha the opacity last handed down); the base writes it into every vertex.
    virtual void Recolor();
    int32_t nodeId() const;
    // A material whose key names no file of the opened book draws white: the author hears of it.
    void WarnIfNoPicture(const std::string& key) const;
    BookContext* bookContext() const;

    // The rectangle form's own material.
    std::unique_ptr<engine::Material> ownMaterial_;
    bool hasPaint_ = false;  // the record asks for colour-in painting

private:
    engine::Handle<engine::Collider> colliderHandle_;  // the collider may be destroyed before this
    std::map<std::pair<int, const void*>, int> eventTokens_;
    std::vector<int32_t> colliderTriangles_;
};

}  // namespace ViziVuzuza::Components
