/*
 * Decodes a node's frame tables into a shared, read-only list and redraws one mesh from whichever
 * frame is chosen. CreateMesh builds the list and fills the mesh with the default frame; a copy
 * takes over the original's list instead of decoding again. After that SetCurrentFrame is the way
 * to change the picture: it refills the mesh, swaps the renderer's materials and, if there is a
 * collider mesh, refills and hands over that too. Frame numbers are clamped before they index the
 * list, and an empty list is turned away first.
 */
#include "player/components/FrameAnimationComponent.h"

#include <algorithm>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/BookContext.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/render/MaterialPool.h"

namespace ViziVuzuza::Components {

// Materials are read before the geometry and do not depend on it, so a frame whose arrays are
// unfit still carries its materials.
FrameAnimationComponent::Frame FrameAnimationComponent::ReadFrame(const Hashtable& table, int index,
                                                                  const std::string& shaderName) {
    Frame frame;
    MaterialPool* pool = node && node->context ? node->context->materialPool : nullptr;
    if (ListPtr list = HashtableExtensions::GetList(table, "materials")) {
        for (const Value& item : *list) {
            const TablePtr& entry = item.AsTable();
            engine::Material* material = nullptr;
            if (entry && pool) {
                const std::string key = HashtableExtensions::GetString(*entry, "key");
                WarnIfNoPicture(key);
                material = pool->Register({node, node->id}, std::string_view(shaderName), key,
                                          HashtableExtensions::GetString(*entry, "key2"), MaterialPool::OnUpdate());
            }
            // A null is added as well when the entry or the pool is absent, so that material i
            // stays beside submesh i.
            frame.materials.push_back(material);
        }
    }
    MeshArrays arrays;
    if (std::string why; ReadMeshArrays(table, arrays, why)) {
        frame.vertices = std::move(arrays.vertices);
        frame.uv = std::move(arrays.uv0);
        frame.uv2 = std::move(arrays.uv1);
        for (const std::vector<int32_t>& sub : arrays.submeshes) frame.indices.emplace_back(sub.begin(), sub.end());
    } else {
        // The frame keeps its place, so the frame numbers the book's actions use still fit.
        engine::Log::Error("Frame " + std::to_string(index) + " of node " + std::to_string(nodeId()) +
                           " draws nothing: " + why);
    }
    return frame;
}

void FrameAnimationComponent::CreateMesh(const TablePtr& data) {
    if (!data) return;
    const std::string shaderName = GetShaderName(*data);
    ListPtr list = HashtableExtensions::GetList(*data, "frames");
    if (!list) {
        // A copy made in the book's records: the original's frames, no mesh of its own.
        const int32_t* id = data->Get("original") ? data->Get("original")->TryGet<int32_t>() : nullptr;
        // Only the pointer to the list is shared, so the source node must have its frames by now.
        // The copy's default frame is left as it was.
        Node* source = id && node && node->project ? node->project->references.GetNode(*id) : nullptr;
        if (source && source->frameAnimationComponent && source->frameAnimationComponent != this)
            frames_ = source->frameAnimationComponent->frames_;
        return;
    }
    auto frames = std::make_shared<FrameList>();
    frames->reserve(list->Count());
    for (size_t i = 0; i < list->Count(); ++i) {
        const TablePtr& table = (*list)[i].AsTable();
        if (!table) {
            engine::Log::Error("Frame " + std::to_string(i) + " of node " + std::to_string(nodeId()) +
                               " draws nothing: it is not a table");
            frames->emplace_back();
            continue;
        }
        frames->push_back(ReadFrame(*table, static_cast<int>(i), shaderName));
        // The decoded arrays would otherwise stay in memory twice. This has to come after
        // ReadFrame, which reads them from the same table.
        for (const char* key : {"vertices", "uv0", "uv1", "indices"}) table->Remove(key);
    }
    frames_ = std::move(frames);
    // With 5 frames a record's 9 becomes 4 and -2 becomes 0.
    const int count = TotalFrames();
    // An empty list has no frame to show: no mesh, and nothing ever indexes it.
    defaultFrame_ = count == 0 ? 0 : std::clamp(HashtableExtensions::GetInt(*data, "default_frame", 0), 0, count - 1);
    if (count == 0) return;
    const Frame& shown = (*frames_)[static_cast<size_t>(defaultFrame_)];
    mesh = std::make_unique<engine::Mesh>();
    mesh->MarkDynamic();
    // The current frame stays -1 here, so the first SetCurrentFrame, even for this same frame, is
    // not taken for a repeat and also gives the renderer its materials.
    FillMesh(shown);
    materials = shown.materials;
}

void FrameAnimationComponent::Initialize(MeshComponent& m) {
    MeshComponent::Initialize(m);
    if (mesh) mesh->MarkDynamic();
    if (auto* original = dynamic_cast<FrameAnimationComponent*>(&m)) frames_ = original->frames_;
    // Its own default stays the first frame, which its next reset shows.
}

// Refills the one mesh in place. It is cleared first because frames may differ in vertex and
// submesh counts, the vertices go in before the triangles that index them, and the bounds are
// worked out once, after the last submesh.
void FrameAnimationComponent::FillMesh(const Frame& frame) {
    mesh->Clear();
    mesh->SetVertices(frame.vertices);
    if (!frame.uv.empty()) mesh->SetUVs(0, frame.uv);
    if (!frame.uv2.empty()) mesh->SetUVs(1, frame.uv2);
    mesh->SetColor(color);
    mesh->SetSubMeshCount(static_cast<int>(frame.indices.size()));
    for (size_t s = 0; s < frame.indices.size(); ++s)
        mesh->SetTriangles(std::span<const uint32_t>(frame.indices[s]), static_cast<int>(s), false);
    mesh->RecalculateBounds();
}

void FrameAnimationComponent::FillColliderMesh(const Frame& frame) {
    colliderMesh->Clear();
    colliderMesh->SetVertices(frame.vertices);
    if (!frame.uv.empty()) colliderMesh->SetUVs(0, frame.uv);
    colliderMesh->SetSubMeshCount(static_cast<int>(frame.indices.size()));
    for (size_t s = 0; s < frame.indices.size(); ++s) {
        // The scratch list is reused from submesh to submesh, which saves an allocation for each
        // on every frame change.
        DoubleSided(frame.indices[s], scratch_);
        colliderMesh->SetTriangles(std::span<const uint32_t>(scratch_), static_cast<int>(s), false);
    }
    colliderMesh->RecalculateBounds();
}

// The frame to build a collider from: the current one, or the default while the current is still
// -1. There must be at least one frame, as the clamp's upper limit would otherwise fall below its
// lower one; CreateColliderMesh checks that. The clamp also covers a default set from outside,
// which is stored unchecked.
const FrameAnimationComponent::Frame& FrameAnimationComponent::Shown() const {
    const int index = currentFrame >= 0 && currentFrame < TotalFrames() ? currentFrame : defaultFrame_;
    return (*frames_)[static_cast<size_t>(std::clamp(index, 0, TotalFrames() - 1))];
}

void FrameAnimationComponent::SetCurrentFrame(int value) {
    const int count = TotalFrames();
    if (count == 0) return;
    value = std::clamp(value, 0, count - 1);
    // Without a mesh the number is not recorded either, so the same frame can still be shown once
    // there is one.
    if (value == currentFrame || !mesh) return;
    currentFrame = value;
    const Frame& frame = (*frames_)[static_cast<size_t>(value)];
    FillMesh(frame);
    if (meshRenderer) meshRenderer->SetSharedMaterials(frame.materials);
    // With no collider mesh yet nothing is lost: CreateColliderMesh later starts from the frame
    // then shown.
    if (meshCollider && colliderMesh) {
        FillColliderMesh(frame);
        HandColliderMesh();
    }
}

void FrameAnimationComponent::CreateColliderMesh() {
    if (TotalFrames() == 0 || colliderMesh) return;
    colliderMesh = std::make_unique<engine::Mesh>();
    colliderMesh->MarkDynamic();
    FillColliderMesh(Shown());
}

void FrameAnimationComponent::Reset() {
    MeshComponent::Reset();
    SetCurrentFrame(defaultFrame_);
}

// Gives up this component's share only; copies that hold the list keep it. From here TotalFrames
// is 0, so a late SetCurrentFrame does nothing.
void FrameAnimationComponent::OnDestroy() {
    MeshComponent::OnDestroy();
    frames_.reset();
}

}  // namespace ViziVuzuza::Components
