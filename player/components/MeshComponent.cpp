/*
 * Builds a node's drawable mesh from its data record, either as a plain rectangle or from vertex
 * and index arrays, or copies another node's mesh. Initialization fills the mesh and its materials
 * first, then attaches a renderer that points at both. Materials start out shared; the first
 * caller that needs per-node values, such as a clip mask, switches the renderer to private copies.
 * Visibility, opacity and the number of event listeners together decide whether the renderer draws
 * and whether a collider, built on first need, takes pointer hits. Timeline frames deform the mesh
 * from a saved rest pose, which is put back on disable.
 */
#include "player/components/MeshComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Constants.h"
#include "player/Node.h"
#include "player/BookContext.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/assets/AssetsManager.h"
#include "player/render/MaterialPool.h"
#include "player/render/RenderOrderManager.h"

namespace ViziVuzuza::Components {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;

// Scratch buffers keyed by element count and shared by all instances. A returned reference stays
// usable until ClearCache, but the next caller asking for the same count gets the same storage and
// overwrites it, so use the contents at once.
std::unordered_map<int, std::vector<Color32>> MeshComponent::colorsCache;
std::unordered_map<int, std::vector<Vector3>> MeshComponent::verticesCache;

namespace {

// A record array of vectors: a typed array, or a list of vector values. False when the key holds
// something else (or a list with a stray entry).
bool ReadVector3s(const Hashtable& data, std::string_view key, std::vector<Vector3>& out) {
    out.clear();
    const Value* v = data.Get(key);
    // A missing or null key counts as an empty array, not a failure, which is what makes the
    // texture coordinates optional. A caller that needs entries has to test for emptiness itself,
    // as ReadMeshArrays does for the vertices.
    if (!v || v->IsNull()) return true;
    if (const Vector3ArrayPtr& typed = v->AsVector3s()) {
        out.assign(typed->begin(), typed->end());
        return true;
    }
    const ListPtr& list = v->AsList();
    if (!list) return false;
    for (const Value& item : *list) {
        const DataVector3* p = item.TryGet<DataVector3>();
        // The entries read so far stay in the output on failure, so a false result means its
        // contents must not be used.
        if (!p) return false;
        out.push_back(*p);
    }
    return true;
}

bool ReadVector2s(const Hashtable& data, std::string_view key, std::vector<Vector2>& out) {
    out.clear();
    const Value* v = data.Get(key);
    if (!v || v->IsNull()) return true;
    if (const Vector2ArrayPtr& typed = v->AsVector2s()) {
        out.assign(typed->begin(), typed->end());
        return true;
    }
    const ListPtr& list = v->AsList();
    if (!list) return false;
    for (const Value& item : *list) {
        const DataVector2* p = item.TryGet<DataVector2>();
        if (!p) return false;
        out.push_back(*p);
    }
    return true;
}

// "indices": a list with one integer array (or list of integers) per submesh.
bool ReadSubmeshes(const Hashtable& data, std::vector<std::vector<int32_t>>& out) {
    out.clear();
    const ListPtr list = HashtableExtensions::GetList(data, "indices");
    // Unlike the vector readers, a missing list is a failure here: a mesh needs its indices.
    if (!list) return false;
    for (const Value& item : *list) {
        std::vector<int32_t>& sub = out.emplace_back();
        if (const IntArrayPtr& ints = item.AsInts()) {
            sub.assign(ints->begin(), ints->end());
            continue;
        }
        const ListPtr& inner = item.AsList();
        if (!inner) return false;
        for (const Value& index : *inner) {
            const int32_t* i = index.TryGet<int32_t>();
            if (!i) return false;
            sub.push_back(*i);
        }
    }
    return true;
}

// Vertices win over a width: a record with both is built from its arrays. CreateMesh uses this
// test twice, before and after choosing a language variant, so a variant may itself be a
// rectangle.
bool IsRectangle(const Hashtable& data) { return data.Get("width") && !data.Get("vertices"); }

}  // namespace

MeshComponent::MeshComponent() = default;

MeshComponent::~MeshComponent() = default;

// --- Scratch arrays -----------------------------------------------------------------------------

std::vector<Color32>& MeshComponent::GetColorsArray(int count, Color32 fill) {
    std::vector<Color32>& colors = colorsCache[count];
    // A negative count gives an empty array rather than a huge size after the cast.
    colors.resize(static_cast<size_t>(std::max(count, 0)));
    std::fill(colors.begin(), colors.end(), fill);
    return colors;
}

std::vector<Vector3>& MeshComponent::GetVerticesArray(int count) {
    std::vector<Vector3>& vertices = verticesCache[count];
    vertices.resize(static_cast<size_t>(std::max(count, 0)));
    return vertices;
}

void MeshComponent::ClearCache() {
    colorsCache.clear();
    verticesCache.clear();
}

float MeshComponent::GetZ(const engine::Transform& t) {
    float z = 0.0f;
    // Adds up local z values without applying any ancestor's rotation or scale, so the result can
    // differ from the world z. Nodes at local z 2 under a parent at 5 give 7, whatever the
    // parent's scale.
    for (const engine::Transform* at = &t; at; at = at->parent()) z += at->localPosition().z;
    return z;
}

uint8_t MeshComponent::OpacityToAlpha(float opacity) {
    if (!(opacity > 0.0f)) return 0;  // NaN too
    if (opacity >= 1.0f) return 255;
    // The cast truncates: 0.5 becomes 127, not 128.
    return static_cast<uint8_t>(opacity * 255.0f);
}

int32_t MeshComponent::DrawKey(int64_t index, int64_t shift, int64_t order, float z) {
    // Depth moves a mesh within its order's band of 1000000 keys, and the index separates meshes
    // of equal depth. Index 3, shift 0, order 2 and z 0 give depth 0.5, layer 2.5 and key 2500003;
    // raising z to 25 gives depth 0.75 and key 2250003, so a larger z sorts lower. Beyond -50 or
    // 50 the depth is clamped and z stops mattering.
    float depth = z / 100.0f + 0.5f;
    depth = std::isnan(depth) ? 0.5f : std::clamp(depth, 0.0f, 1.0f);
    // Single precision as the stored orders were made with; only the integer parts are widened, so
    // nothing overflows and every conversion stays in range.
    const float layer = static_cast<float>(shift + order + 1) - depth;
    const double scaled = std::clamp(static_cast<double>(layer * 1000000.0f), -1e18, 1e18);
    const int64_t key = index + static_cast<int64_t>(std::trunc(scaled));
    return static_cast<int32_t>(std::clamp<int64_t>(key, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// --- Building -----------------------------------------------------------------------------------

int32_t MeshComponent::nodeId() const { return node ? node->id : 0; }

BookContext* MeshComponent::bookContext() const { return node ? node->context : nullptr; }

Scene* MeshComponent::GetScene() const { return node ? node->scene : nullptr; }

void MeshComponent::Initialize(const TablePtr& data) {
    // A record whose sole key is "original" asks for a copy of another node's mesh. The source's
    // mesh component has to exist by now; if the lookup finds none, or finds this component, an
    // error is logged and the node stays without a mesh.
    if (data && data->Count() == 1 && data->Get("original")) {
        const int32_t* id = data->Get("original")->TryGet<int32_t>();
        Node* source = id && node && node->project ? node->project->references.GetNode(*id) : nullptr;
        if (source && source->meshComponent && source->meshComponent != this) {
            Initialize(*source->meshComponent);
            return;
        }
        engine::Log::Error("Mesh copy of node " + std::to_string(nodeId()) + " skipped: no mesh to copy");
        return;
    }
    const Hashtable empty;
    const Hashtable& record = data ? *data : empty;
    // Two values are kept because defaultOpacity can be changed later by SetDefaultOpacity, while
    // initialOpacity is what Reset goes back to.
    initialOpacity = defaultOpacity = std::clamp(HashtableExtensions::GetFloat(record, "opacity", 1.0f), 0.0f, 1.0f);
    color = HashtableExtensions::GetColor32(record, "color", DataColor32(255, 255, 255, 255), initialOpacity);
    // The order comes from the node's own data, not from the mesh record.
    renderOrder = sortingOrder = node && node->data ? HashtableExtensions::GetInt(*node->data, "render_order", 0) : 0;
    clipping = HashtableExtensions::GetBool(record, "clipping", false);
    // Has to be read before CreateMesh, because GetShaderName chooses the shader from autoFill
    // while the materials are being made.
    if (TablePtr paint = HashtableExtensions::GetTable(record, "augmented_paint"))
        autoFill = HashtableExtensions::GetBool(*paint, "autofill", false);

    // The order matters: CreateRenderer does nothing until CreateMesh has produced both a mesh and
    // materials. If the record was refused, the node simply ends up without a renderer.
    CreateMesh(data);
    CreateRenderer(data);
    SetRendererSortingOrder(sortingOrder);

    if (Scene* scene = GetScene()) {
        switch (scene->type) {
            case Scene::Type::HUD: entity()->layer = static_cast<int>(Constants::Layer::HUD); break;
            case Scene::Type::HUDPopup: entity()->layer = static_cast<int>(Constants::Layer::HUDPopup); break;
            case Scene::Type::Popup: entity()->layer = static_cast<int>(Constants::Layer::Popup); break;
            default: break;
        }
    }
    if (data) {
        // The geometry now lives in the mesh, so the bulky arrays are dropped from the record.
        // This changes the caller's table: the same record cannot build this mesh a second time.
        // Arrays inside a language variant are left in place.
        for (const char* key : {"vertices", "uv0", "uv1", "indices"}) data->Remove(key);
    }
}

std::string MeshComponent::GetShaderName(const Hashtable& data) {
    std::string base = HashtableExtensions::GetString(data, "shader", "Default");
    Scene* scene = GetScene();
    // A popup scene wins over painting, and default painting wins over autofill. With the base
    // name "Default" the results are "DefaultPopup", "DefaultARPaintDefault",
    // "DefaultARPaintAutoFill" or "DefaultARPaint", and plain "Default" without painting.
    if (scene && scene->type == Scene::Type::Popup) return base + "Popup";
    if (!data.Get("augmented_paint")) return base;
    const BookContext* context = bookContext();
    base += "ARPaint";
    if (context && context->arDefaultPainting) return base + "Default";
    if (autoFill) return base + "AutoFill";
    return base;
}

void MeshComponent::CreateMesh(const TablePtr& data) {
    if (!data || data->Empty()) return;
    const Hashtable* record = data.get();
    if (!IsRectangle(*record) && !record->Get("materials")) {
        // Per-language variants of the whole record.
        const BookContext* context = bookContext();
        // The table for the current locale comes first, then "default". With neither, the record
        // itself goes on to BuildGeneralMesh, which reports what it lacks.
        TablePtr chosen;
        if (context) chosen = HashtableExtensions::GetTable(*record, context->locale);
        if (!chosen) chosen = HashtableExtensions::GetTable(*record, "default");
        if (chosen) record = chosen.get();
    }
    if (IsRectangle(*record)) {
        const float w = HashtableExtensions::GetFloat(*record, "width", 0.0f);
        const float h = HashtableExtensions::GetFloat(*record, "height", 0.0f);
        const Vector2 pivot = HashtableExtensions::Get<DataVector2>(*record, "pivot", DataVector2());
        engine::Shader* shader = MaterialPool::FindShader(GetShaderName(*record));
        // This material belongs to the component and not to the pool; the materials list merely
        // points at it, so ownMaterial_ has to live as long as that pointer is in use.
        ownMaterial_ = std::make_unique<engine::Material>(shader);
        materials = {ownMaterial_.get()};
        // The pivot is added to every corner, so it is where the rectangle's centre lies relative
        // to the node. Width 4, height 2 and pivot (1, 0) give x from -1 to 3 and y from -1 to 1.
        const Vector3 v[] = {{pivot.x - w / 2, pivot.y - h / 2, 0},
                             {pivot.x + w / 2, pivot.y - h / 2, 0},
                             {pivot.x + w / 2, pivot.y + h / 2, 0},
                             {pivot.x - w / 2, pivot.y + h / 2, 0}};
        const Vector2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int32_t tris[] = {0, 1, 2, 0, 2, 3};
        mesh = std::make_unique<engine::Mesh>();
        mesh->SetVertices(v);
        mesh->SetUVs(0, uv);
        mesh->SetColor(color);
        mesh->SetTriangles(std::span<const int32_t>(tris));
        mesh->RecalculateBounds();
        return;
    }
    BuildGeneralMesh(*record);
}

void MeshComponent::WarnIfNoPicture(const std::string& key) const {
    const BookContext* context = bookContext();
    AssetsManager* assets = context ? context->assetsManager : nullptr;
    // Only a book read from its package knows its files.
    if (!assets || !assets->data || assets->HasResource(key)) return;
    const Scene* scene = GetScene();
    const std::string said = key.empty() ? std::string("a material has no \"key\"")
                                         : "material key \"" + key + "\" names no picture in the book";
    engine::Log::Warning("Node " + std::to_string(nodeId()) + " in scene " + std::to_string(scene ? scene->id : 0) + ": " +
                         said + ", so its mesh draws white; add the picture's file to the book or correct the key");
}

bool MeshComponent::ReadMeshArrays(const Hashtable& data, MeshArrays& out, std::string& why) {
    auto refuse = [&](std::string reason) {
        why = std::move(reason);
        return false;
    };
    // Vertices are read first because the coordinate and index checks compare against their count.
    // Nothing but the two output parameters is written, so a refusal leaves the component as it
    // was, and the first problem found is the one reported.
    std::vector<Vector3>& vertices = out.vertices;
    if (!ReadVector3s(data, "vertices", vertices)) return refuse("\"vertices\" is not a list of vectors");
    if (vertices.empty()) return refuse("no vertices");
    if (!ReadSubmeshes(data, out.submeshes)) return refuse("\"indices\" is not a list of index arrays");
    if (!ReadVector2s(data, "uv0", out.uv0) || (!out.uv0.empty() && out.uv0.size() != vertices.size()))
        return refuse("\"uv0\" does not give one coordinate per vertex");
    if (!ReadVector2s(data, "uv1", out.uv1) || (!out.uv1.empty() && out.uv1.size() != vertices.size()))
        return refuse("\"uv1\" does not give one coordinate per vertex");
    for (const Vector3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return refuse("a vertex is not finite");
    for (const std::vector<int32_t>& sub : out.submeshes) {
        if (sub.size() % 3 != 0) return refuse("a submesh's index count is not a multiple of 3");
        // Checked here so that no later step reads past the vertex array: with 4 vertices the
        // valid indices are 0 to 3.
        for (int32_t i : sub)
            if (i < 0 || static_cast<size_t>(i) >= vertices.size())
                return refuse("index " + std::to_string(i) + " outside " + std::to_string(vertices.size()) +
                              " vertices");
    }
    return true;
}

bool MeshComponent::BuildGeneralMesh(const Hashtable& data) {
    auto refuse = [&](const std::string& why) {
        engine::Log::Error("Mesh of node " + std::to_string(nodeId()) + " skipped: " + why);
        return false;
    };
    MeshArrays arrays;
    // Validation comes before anything is registered, so a record with bad arrays never asks the
    // pool for materials.
    if (std::string why; !ReadMeshArrays(data, arrays, why)) return refuse(why);
    const std::vector<Vector3>& vertices = arrays.vertices;
    std::vector<Vector2>& uv0 = arrays.uv0;
    std::vector<Vector2>& uv1 = arrays.uv1;
    const std::vector<std::vector<int32_t>>& submeshes = arrays.submeshes;

    TablePtr paint = HashtableExtensions::GetTable(data, "augmented_paint");
    if (ListPtr list = HashtableExtensions::GetList(data, "materials")) {
        hasPaint_ = data.Get("augmented_paint") != nullptr;
        const std::string shaderName = GetShaderName(data);
        // The list gets its full length first so that slot i matches entry i of the record. An
        // entry that is not a table, or a missing pool, leaves a null in its slot instead of
        // moving the later ones up.
        materials.assign(list->Count(), nullptr);
        MaterialPool* pool = node && node->context ? node->context->materialPool : nullptr;
        engine::Handle<MeshComponent> self(this);
        for (size_t i = 0; i < list->Count(); ++i) {
            const TablePtr& entry = (*list)[i].AsTable();
            if (!entry || !pool) continue;
            const std::string key = HashtableExtensions::GetString(*entry, "key");
            WarnIfNoPicture(key);
            // The callback holds a handle rather than a bare pointer, so a report that arrives
            // when the handle no longer resolves does nothing. The slot number travels with the
            // request and comes back to OnTexture, which uses it to find the private copy.
            materials[i] = pool->Register<int>(
                {node, node->id}, std::string_view(shaderName), key,
                HashtableExtensions::GetString(*entry, "key2"),
                std::function<void(engine::Material*, int)>([self](engine::Material* m, int index) {
                    if (MeshComponent* c = self.get()) c->OnTexture(m, index);
                }),
                static_cast<int>(i));
        }
        const BookContext* context = bookContext();
        // The scene keeps its own list of these materials under the node's id. MaterialsClone
        // replaces the entries once private copies are drawn instead.
        if (paint && context && context->arDefaultPainting && GetScene())
            GetScene()->defaultArTextureMaterials[nodeId()] = materials;
    }

    if (!uv1.empty() && paint) {
        // The second coordinates map the picture onto the colour-in canvas.
        const float a = HashtableExtensions::GetFloat(*paint, "angle", 0.0f) * 0.017453292f;
        const Vector2 size = HashtableExtensions::Get<DataVector2>(*paint, "size", DataVector2());
        const Vector2 scale = HashtableExtensions::Get<DataVector2>(*paint, "scale", DataVector2());
        const Vector2 position = HashtableExtensions::Get<DataVector2>(*paint, "position", DataVector2());
        Scene* scene = GetScene();
        const Vector2 canvas =
            scene && scene->data
                ? Vector2(HashtableExtensions::Get<DataVector2>(*scene->data, "augmented_paint_size", DataVector2()))
                : Vector2();
        const float ca = std::cos(a), sa = std::sin(a);
        for (Vector2& uv : uv1) {
            // Each coordinate becomes a pixel offset with y counted from the top, is rotated,
            // scaled and moved, then divided by the canvas size and flipped back. With size (101,
            // 51), angle 0, scale (1, 1), position (10, 20) and canvas (200, 100), the coordinate
            // (0.5, 1) gives b = 50 and c = 0, so the result is (0.3, 0.8).
            const float b = (size.x - 1) * uv.x, c = (size.y - 1) * (1 - uv.y);
            uv = Vector2((position.x + scale.x * (ca * b - sa * c)) / canvas.x,
                         1 - (position.y + scale.y * (sa * b + ca * c)) / canvas.y);
        }
    }

    // Filled as a local object and moved into the member only after every array was accepted. A
    // failure therefore leaves the mesh unset, and CreateRenderer skips the node even though its
    // materials are already registered.
    auto built = std::make_unique<engine::Mesh>();
    bool ok = built->SetVertices(vertices);
    if (!uv0.empty()) ok = ok && built->SetUVs(0, uv0);
    if (!uv1.empty()) ok = ok && built->SetUVs(1, uv1);
    built->SetColor(color);
    built->SetSubMeshCount(static_cast<int>(submeshes.size()));
    for (size_t i = 0; ok && i < submeshes.size(); ++i)
        ok = built->SetTriangles(std::span<const int32_t>(submeshes[i]), static_cast<int>(i), false);
    if (!ok) return refuse("the mesh refused its data");
    built->RecalculateBounds();
    mesh = std::move(built);
    return true;
}

void MeshComponent::CreateRenderer(const TablePtr& data) {
    (void)data;
    // The renderer test also keeps a second call from attaching another filter and renderer to the
    // entity.
    if (materials.empty() || !mesh || meshRenderer) return;
    // The filter receives a bare pointer; the component remains the mesh's owner.
    meshFilter = entity()->AddBehaviour<engine::MeshFilter>(mesh.get());
    meshRenderer = entity()->AddBehaviour<engine::MeshRenderer>();
    meshRenderer->SetSortingOrder(rendererSortingOrder);
    ApplyMaterialsToRenderer();
}

void MeshComponent::ApplyMaterialsToRenderer() {
    if (!meshRenderer) return;
    // Private copies take precedence over the shared materials as soon as there are any. Call this
    // again after changing either list, because the renderer works from the pointers handed over
    // here.
    if (!materialsClone.empty()) {
        std::vector<engine::Material*> own;
        for (const auto& m : materialsClone) own.push_back(m.get());
        meshRenderer->SetSharedMaterials(own);
    } else {
        meshRenderer->SetSharedMaterials(materials);
    }
}

void MeshComponent::TextureLoaded(engine::Material* material, int index) {
    (void)material;
    (void)index;
}

void MeshComponent::OnTexture(engine::Material* material, int index) {
    if (!material) return;
    // A material that arrives without a picture skips the texture hook and the paint textures, but
    // its properties are still passed on to the private copy below.
    if (material->mainTexture()) {
        TextureLoaded(material, index);
        const BookContext* context = bookContext();
        Scene* scene = GetScene();
        if (hasPaint_ && context) {
            // The tracker's live textures belong to the augmented-reality bridge; without it the
            // scene's default canvas is used.
            if (scene && scene->defaultArTexture) material->SetTexture("_ARTex", scene->defaultArTexture);
            material->SetTexture("_PencilTex", engine::BuiltinTextures::Get("ar_paint_pencil"));
        }
    }
    // A button's second look registers its materials under the same indices: only this look's
    // own material reaches its copy.
    if (index >= 0 && static_cast<size_t>(index) < materialsClone.size() &&
        static_cast<size_t>(index) < materials.size() && materials[static_cast<size_t>(index)] == material) {
        // The private copy was made from the shared material at an earlier moment, so what the
        // shared one has gained since, such as its picture, has to be copied over.
        materialsClone[static_cast<size_t>(index)]->CopyPropertiesFromMaterial(*material);
        ApplyMaterialsToRenderer();
    }
}

void MeshComponent::CreateCollider() {
    if (meshCollider) return;
    CreateColliderMesh();
    if (!colliderMesh) return;
    auto* collider = entity()->AddBehaviour<engine::MeshCollider>();
    // Starts switched off: creating the collider and deciding whether it takes hits are separate
    // steps, and RefreshCollider sets the real state right after this returns.
    collider->SetEnabled(false);
    meshCollider = collider;
    colliderHandle_ = engine::Handle<engine::Collider>(collider);
    HandColliderMesh();
}

void MeshComponent::HandColliderMesh() {
    auto* collider = dynamic_cast<engine::MeshCollider*>(colliderHandle_.get());
    if (!collider || !colliderMesh) return;
    colliderTriangles_.clear();
    // All submeshes are joined into one triangle list. Their indices refer to the same vertex
    // array, so they need no offset.
    for (int s = 0; s < colliderMesh->subMeshCount(); ++s)
        for (uint32_t i : colliderMesh->GetTriangles(s)) colliderTriangles_.push_back(static_cast<int32_t>(i));
    collider->SetMesh(colliderMesh->vertices(), colliderTriangles_, colliderMesh->uv(0));
}

void MeshComponent::DoubleSided(const std::vector<uint32_t>& tris, std::vector<uint32_t>& out) {
    out.assign(tris.begin(), tris.end());
    // Each triangle again, turned over, so rays hit the picture from either side.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        // Swapping the first two corners reverses the winding: (0, 1, 2) is followed by (1, 0, 2),
        // so the output has twice as many indices as the input.
        out.push_back(tris[i + 1]);
        out.push_back(tris[i]);
        out.push_back(tris[i + 2]);
    }
}

void MeshComponent::CreateColliderMesh() {
    // Built once, as a mesh of its own, since its doubled triangles are meant for hit tests and
    // must not be drawn. Later changes to the drawn vertices do not reach it by themselves;
    // SetSWFProperties passes them on.
    if (colliderMesh || !mesh) return;
    auto built = std::make_unique<engine::Mesh>();
    built->SetVertices(mesh->vertices());
    if (!mesh->uv(0).empty()) built->SetUVs(0, mesh->uv(0));
    built->SetSubMeshCount(mesh->subMeshCount());
    std::vector<uint32_t> both;
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        DoubleSided(mesh->GetTriangles(s), both);
        built->SetTriangles(std::span<const uint32_t>(both), s, false);
    }
    built->RecalculateBounds();
    colliderMesh = std::move(built);
}

void MeshComponent::Initialize(MeshComponent& m) {
    initialOpacity = defaultOpacity = m.initialOpacity;
    color = m.color;
    sortingOrder = m.sortingOrder;
    clipping = m.clipping;
    renderOrder = m.renderOrder;
    hierarchyIndexOverride = m.hierarchyIndexOverride;
    hierarchyIndex = m.hierarchyIndex;
    // Materials are shared with the source by pointer, while the geometry below is rebuilt as a
    // separate mesh. The vertex colour carries each node's opacity, so a shared mesh would make
    // both nodes fade together.
    materials = m.materials;
    if (m.mesh) {
        auto built = std::make_unique<engine::Mesh>();
        built->SetVertices(m.mesh->vertices());
        if (!m.mesh->uv(0).empty()) built->SetUVs(0, m.mesh->uv(0));
        if (!m.mesh->uv(1).empty()) built->SetUVs(1, m.mesh->uv(1));
        built->SetColor(color);
        built->SetSubMeshCount(m.mesh->subMeshCount());
        for (int s = 0; s < m.mesh->subMeshCount(); ++s)
            built->SetTriangles(std::span<const uint32_t>(m.mesh->GetTriangles(s)), s, false);
        built->RecalculateBounds();
        mesh = std::move(built);
    }
    CreateRenderer(nullptr);
    SetRendererSortingOrder(sortingOrder);
    if (m.entity()) entity()->layer = m.entity()->layer;
    // Carries over a mask the source already has. MaskComponent hands its rectangle down only
    // after a change, so without this the copy could stay unclipped until the mask next moves. The
    // equal sizes make it valid to pair the two lists by index.
    if (clipping && !m.materialsClone.empty() && m.materialsClone.size() == materials.size()) {
        std::vector<engine::Material*> own = MaterialsClone();
        for (size_t i = 0; i < own.size(); ++i) {
            const engine::Material& theirs = *m.materialsClone[i];
            if (!theirs.IsKeywordEnabled("MASK")) continue;
            own[i]->EnableKeyword("MASK");
            own[i]->SetVector("_MaskRect", theirs.GetVector("_MaskRect"));
        }
    }
}

void MeshComponent::Reset() {
    BaseComponent::Reset();
    colliderReferenceCount = 0;
    hierarchyIndexOverride = -1;
    defaultOpacity = initialOpacity;
    if (meshCollider) meshCollider->SetEnabled(false);
    SetRendererSortingOrder(renderOrder);
    if (!materialsClone.empty()) {
        // The renderer still points at the copies destroyed here, so the shared materials have to
        // be applied straight afterwards. The next MaterialsClone call makes new copies from the
        // shared ones.
        materialsClone.clear();
        ApplyMaterialsToRenderer();
    }
}

// --- Ordering -----------------------------------------------------------------------------------

int32_t MeshComponent::VirtualRenderOrder() const {
    // The value -1 means no override, so the index from the hierarchy applies.
    const int32_t index = hierarchyIndexOverride != -1 ? hierarchyIndexOverride : hierarchyIndex;
    return DrawKey(index, shiftSortingOrder, renderOrder, GetZ(transform()));
}

void MeshComponent::SetRendererSortingOrder(int32_t value) {
    // Remembered even without a renderer, because CreateRenderer applies the stored value when it
    // attaches one.
    rendererSortingOrder = value;
    if (meshRenderer) meshRenderer->SetSortingOrder(value);
}

// --- Visibility ---------------------------------------------------------------------------------

void MeshComponent::SetColliderEnabled(bool enabled) {
    if (meshCollider) meshCollider->SetEnabled(enabled);
}

void MeshComponent::RefreshCollider(bool shouldBeOn) {
    if (!meshCollider && shouldBeOn) CreateCollider();
    SetColliderEnabled(shouldBeOn);
}

void MeshComponent::Recolor() {
    if (mesh) mesh->SetColor(color);
}

void MeshComponent::UpdateVisibility(bool visibility, float opacity) {
    // This is the state passed in by the caller; internalVisible is a separate switch owned by
    // SetVisible. The renderer draws only when both are on, and rendererEnabled keeps the first
    // alone so that SetVisible can restore it.
    visible = visibility && opacity != 0.0f;
    if (meshRenderer) {
        rendererEnabled = visible;
        meshRenderer->SetEnabled(visible && internalVisible);
    }
    // A collider is built only once the mesh is both listened to and visible, so meshes without
    // listeners never pay for one.
    if (!meshCollider && colliderReferenceCount > 0 && visible)
        RefreshCollider(true);
    else if (meshCollider)
        SetColliderEnabled(colliderReferenceCount > 0 && visible);
    if (mesh) {
        // The node's opacity multiplies the mesh's own: 0.5 times 0.5 is 0.25, which gives alpha
        // 63. The colours are rewritten only when this byte changes, so tiny opacity steps cost
        // nothing.
        const uint8_t alpha = OpacityToAlpha(defaultOpacity * opacity);
        if (alpha != color.a) {
            color.a = alpha;
            Recolor();
        }
    }
}

void MeshComponent::SetVisible(bool value) {
    if (value == internalVisible) return;
    internalVisible = value;
    if (meshRenderer) meshRenderer->SetEnabled(rendererEnabled && internalVisible);
    // Hiding through this switch also stops pointer hits, and showing again brings them back only
    // if the caller of UpdateVisibility still wants the mesh shown.
    const bool on = colliderReferenceCount > 0 && rendererEnabled && internalVisible;
    if (!meshCollider && on)
        RefreshCollider(true);
    else if (meshCollider)
        SetColliderEnabled(on);
}

bool MeshComponent::VisibleInHierarchy() const { return visible && meshRenderer && meshRenderer->enabled(); }

bool MeshComponent::IsEmpty() const { return !mesh || mesh->vertexCount() == 0; }

void MeshComponent::SetDefaultOpacity(float value) { defaultOpacity = std::clamp(value, 0.0f, 1.0f); }

void MeshComponent::SetColliderReferenceCount(int32_t value) {
    if (value == colliderReferenceCount) return;
    // The count never drops below zero, so a surplus removal cannot cancel out a later listener.
    colliderReferenceCount = std::max(value, 0);
    // A component without a node counts as shown, and one without a renderer can still take hits,
    // provided the visible flag is set.
    const bool nodeShown = !node || (node->visible && node->opacity != 0.0f);
    const bool on = colliderReferenceCount > 0 && (!meshRenderer || meshRenderer->enabled()) && nodeShown && visible;
    if (on)
        RefreshCollider(true);
    else
        SetColliderEnabled(false);
}

// --- Materials and masks ------------------------------------------------------------------------

std::vector<engine::Material*> MeshComponent::MaterialsClone() {
    // The first call makes the copies and later calls return the same ones. From then on values
    // set on them affect this node alone, while the shared materials stay untouched for others.
    if (materialsClone.empty() && !materials.empty()) {
        // A null slot gets a material without a shader, so the copies keep the same indices as the
        // shared list and callers need no null check.
        for (engine::Material* shared : materials)
            materialsClone.push_back(shared ? std::make_unique<engine::Material>(*shared)
                                            : std::make_unique<engine::Material>(static_cast<engine::Shader*>(nullptr)));
        ApplyMaterialsToRenderer();
        const BookContext* context = bookContext();
        Scene* scene = GetScene();
        if (context && context->arDefaultPainting && scene) {
            auto entry = scene->defaultArTextureMaterials.find(nodeId());
            if (entry != scene->defaultArTextureMaterials.end()) {
                // The scene's list must now name the copies, since changes to the shared materials
                // would no longer show on this mesh.
                entry->second.clear();
                for (const auto& m : materialsClone) entry->second.push_back(m.get());
            }
        }
    }
    std::vector<engine::Material*> own;
    for (const auto& m : materialsClone) own.push_back(m.get());
    return own;
}

void MeshComponent::SetMask(const engine::Vector4& maskRect) {
    // Tested before MaterialsClone is called, so a mesh that is not clipped goes on sharing its
    // materials.
    if (!clipping) return;
    for (engine::Material* m : MaterialsClone()) {
        m->EnableKeyword("MASK");
        m->SetVector("_MaskRect", maskRect);
    }
}

void MeshComponent::RemoveMask() {
    for (engine::Material* m : MaterialsClone()) m->DisableKeyword("MASK");
}

// --- Events -------------------------------------------------------------------------------------

void MeshComponent::AddEvent(engine::EventTriggerType type, const void* owner, PointerHandler handler) {
    auto* trigger = entity()->GetOrAddBehaviour<engine::EventTrigger>();
    // There is one handler per event type and owner: adding again under the same pair removes the
    // earlier handler first, while different owners can listen to the same type side by side.
    auto key = std::make_pair(static_cast<int>(type), owner);
    if (auto found = eventTokens_.find(key); found != eventTokens_.end()) {
        trigger->Remove(type, found->second);
        eventTokens_.erase(found);
    }
    // The trigger hands over general event data; the cast filters it, so a handler is called for
    // pointer events only and an empty handler is skipped.
    int token = trigger->Add(type, [handler = std::move(handler)](engine::BaseEventData& e) {
        if (auto* pointer = dynamic_cast<engine::PointerEventData*>(&e); pointer && handler) handler(*pointer);
    });
    eventTokens_[key] = token;
    SetColliderReferenceCount(colliderReferenceCount + 1);
}

void MeshComponent::RemoveEvent(engine::EventTriggerType type, const void* owner) {
    // Looks the trigger up without adding one, so removing from an entity that never had listeners
    // changes nothing.
    auto* trigger = entity()->GetBehaviour<engine::EventTrigger>();
    if (!trigger) return;
    auto hasEntry = std::any_of(trigger->triggers.begin(), trigger->triggers.end(),
                                [type](const engine::EventTrigger::Entry& e) { return e.eventID == type; });
    if (!hasEntry) return;
    auto key = std::make_pair(static_cast<int>(type), owner);
    if (auto found = eventTokens_.find(key); found != eventTokens_.end()) {
        trigger->Remove(type, found->second);
        eventTokens_.erase(found);
    }
    SetColliderReferenceCount(colliderReferenceCount - 1);
}

void MeshComponent::OnTriggerEnter(engine::Collider& other) { onTriggerEnter(&other); }

void MeshComponent::OnTriggerExit(engine::Collider& other) { onTriggerExit(&other); }

// --- Timeline frames ----------------------------------------------------------------------------

void MeshComponent::SetSWFProperties(float pivotX, float pivotY, float rotate0, float rotate1, float scaleX,
                                     float scaleY, Color32 tint) {
    (void)pivotY;
    if (!mesh) return;
    // The rest pose is saved on the first frame and each later frame starts from it, so the
    // transforms replace each other instead of piling up.
    if (!hasSwfOriginalVertices) {
        swfOriginalVertices = mesh->vertices();
        hasSwfOriginalVertices = true;
    }
    std::vector<Vector3>& out = GetVerticesArray(static_cast<int>(swfOriginalVertices.size()));
    for (size_t i = 0; i < swfOriginalVertices.size(); ++i) {
        const Vector3& v = swfOriginalVertices[i];
        // The x shift comes before scaling and rotation. Vertex (1, 2) with pivotX 0.5 has x = 2;
        // scales (2, 1), rotate1 0.5 and rotate0 0 then give (3, 2). The z value is flattened to
        // 0.
        const float x = v.x + 2.0f * pivotX;
        out[i] = Vector3(x * scaleX - v.y * rotate1, v.y * scaleY - x * rotate0, 0.0f);
    }
    mesh->SetVertices(out);
    // The tint is multiplied into the mesh only and the color member keeps its value, so tints do
    // not build up from frame to frame. A channel of 200 with tint 128 gives 100.
    mesh->SetColor(Color32(static_cast<uint8_t>(color.r * tint.r / 255), static_cast<uint8_t>(color.g * tint.g / 255),
                           static_cast<uint8_t>(color.b * tint.b / 255), static_cast<uint8_t>(color.a * tint.a / 255)));
    mesh->RecalculateBounds();
    // The hit shape follows the frame only while the collider is on, which spares the work for
    // meshes that take no hits.
    if (colliderMesh && meshCollider && meshCollider->enabled()) {
        colliderMesh->SetVertices(out);
        colliderMesh->RecalculateBounds();
        if (auto* collider = dynamic_cast<engine::MeshCollider*>(meshCollider)) collider->SetVertices(out);
    }
}

// --- Engine -------------------------------------------------------------------------------------

void MeshComponent::OnEnable() {
    if (node && node->context && node->context->renderOrderManager) node->context->renderOrderManager->Register(this);
}

void MeshComponent::OnDisable() {
    if (node && node->context && node->context->renderOrderManager) node->context->renderOrderManager->UnRegister(this);
    // Puts the rest pose back and clears the flag, so that the first frame after enabling saves
    // its starting vertices afresh.
    if (hasSwfOriginalVertices) {
        if (mesh) {
            mesh->SetVertices(swfOriginalVertices);
            mesh->RecalculateBounds();
        }
        swfOriginalVertices.clear();
        hasSwfOriginalVertices = false;
    }
}

void MeshComponent::OnDestroy() {
    materialsClone.clear();
    // Goes through the handle because the collider may already have been destroyed; the bare
    // meshCollider pointer could not tell.
    if (engine::Collider* collider = colliderHandle_.get()) engine::Object::Destroy(collider);
    meshCollider = nullptr;
    colliderMesh.reset();
    mesh.reset();
    ownMaterial_.reset();
}

}  // namespace ViziVuzuza::Components
