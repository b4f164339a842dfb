/*
 * Recolours mesh materials on a tap or paints strokes into textures, depending on the brush flag.
 * Awake prepares the target materials and collects handles to them, and Start then wires the
 * pointer handlers. A tap shifts the material colours and lets a tween drive the change, while a
 * press or drag projects the mesh to the screen, paints into a pixel buffer and uploads it. The
 * buffers sit in one static map, by scene id and then picture id, so they are shared between
 * actions and outlive each of them until a reset erases the scene's entry.
 */
#include "player/actions/ColoringAction.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/actions/SetBrushAction.h"
#include "player/actions/SetColorAction.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/render/ColoringShader.h"

namespace ViziVuzuza::Actions {

namespace {

const engine::Color kWhite(1, 1, 1, 1);

Node* NodeOf(const engine::Handle<engine::Entity>& entity) {
    engine::Entity* e = entity.get();
    return e ? e->GetBehaviour<Node>() : nullptr;
}

}  // namespace

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other files.
std::map<int32_t, ColoringAction::PaintLayers>& ColoringAction::AllLayers() {
    static std::map<int32_t, PaintLayers> layers;
    return layers;
}

ColoringAction::PaintLayers* ColoringAction::Layers(const Scene* scene) {
    if (!scene) return nullptr;
    // Looks up with find, as the index operator would add an empty entry for every scene merely
    // asked about.
    auto& all = AllLayers();
    auto it = all.find(scene->id);
    return it == all.end() ? nullptr : &it->second;
}

ColoringAction::PaintLayer* ColoringAction::Layer(const Scene* scene, int32_t pictureId) {
    PaintLayers* layers = Layers(scene);
    if (!layers) return nullptr;
    auto it = layers->find(pictureId);
    return it == layers->end() ? nullptr : &it->second;
}

engine::Texture2D* ColoringAction::AnimationTexture() {
    // The pattern the new colour spreads by: from the middle of the picture outwards.
    static const std::unique_ptr<engine::Texture2D> pattern = [] {
        constexpr int size = 64;
        auto t = std::make_unique<engine::Texture2D>(size, size);
        std::vector<engine::Color32> pixels(size * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Measures from the pixel's centre. The divisor lies just above the half diagonal
                // of a unit square, so corners stay below full value: pixel (0,0) is about 0.696
                // away and gives 250, while pixel (32,32) is about 0.011 away and gives 3.
                const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
                const auto v = static_cast<uint8_t>(std::clamp(std::sqrt(dx * dx + dy * dy) / 0.7072f, 0.0f, 1.0f) * 255.0f);
                pixels[static_cast<size_t>(y * size + x)] = engine::Color32(v, v, v, 255);
            }
        t->SetPixels32(pixels);
        t->Apply(false);
        return t;
    }();
    return pattern.get();
}

ColoringAction::~ColoringAction() {
    Detach();
    Tween::Stop(Tween::TargetRef(this));
}

void ColoringAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    unique = HashtableExtensions::GetBool(data, "unique", false);
    brush = HashtableExtensions::GetBool(data, "brush", false);
}

ColoringAction::PaintLayer* ColoringAction::MakeLayer(engine::Texture* picture) {
    if (!picture || !scene) return nullptr;
    PaintLayers& layers = AllLayers()[scene->id];
    // An existing layer is returned untouched, so a second target with the same picture joins the
    // paint already there. Pointers to elements of an unordered_map survive later insertions, so
    // adding further layers does not invalidate this one.
    auto [it, made] = layers.try_emplace(picture->GetInstanceID());
    PaintLayer& layer = it->second;
    if (made) {
        // Integer halving with a floor of one texel: 1025 gives 512, and a width of 1 gives 1
        // instead of an empty texture.
        const int w = std::max(picture->width() / 2, 1), h = std::max(picture->height() / 2, 1);
        layer.texture = std::make_unique<engine::Texture2D>(w, h, engine::TextureFormat::RGBA32, false);
        layer.texture->SetFilterMode(engine::FilterMode::Point);
        // This buffer is the master copy: strokes change it and then upload it whole. Its length
        // must stay width times height of the texture, row by row.
        layer.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), engine::Color32(255, 255, 255, 255));
        layer.texture->SetPixels32(layer.pixels);
        layer.texture->Apply(false);
    }
    return &layer;
}

void ColoringAction::Awake() {
    BaseAction::Awake();
    ColoringShader::Register();
    engine::Shader* shader = engine::Shader::Find(kShader);
    // Awake can run again after a reset, so the list is rebuilt rather than extended.
    materials.clear();
    for (const engine::Handle<Node>& target : targetNodes) {
        Node* node = target.get();
        Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
        if (!mesh) continue;
        for (engine::Material* material : mesh->MaterialsClone()) {
            if (!material) continue;
            if (shader) material->SetShader(shader);
            material->SetColor("_Color", kWhite);
            material->SetColor("_OldColor", kWhite);
            if (brush) {
                // A material without a picture gets no layer here but still has the keyword
                // enabled below; DrawOnBrushTexture relies on that keyword to add the layer once a
                // picture is there.
                if (PaintLayer* layer = MakeLayer(material->mainTexture())) material->SetTexture("_AnimationTex", layer->texture.get());
                material->EnableKeyword("BRUSH");
            } else {
                material->DisableKeyword("BRUSH");
                material->SetTexture("_AnimationTex", AnimationTexture());
            }
            materials.emplace_back(material);
        }
        if (brush) ScreenUVs(*node);
    }
}

// The second UV set of a brush target: each vertex's place on the screen, as a fraction of it.
void ColoringAction::ScreenUVs(Node& node) {
    Components::MeshComponent* meshComponent = node.meshComponent;
    engine::Mesh* mesh = meshComponent ? meshComponent->GetMesh() : nullptr;
    const engine::Camera* camera = scene && scene->sceneCamera ? scene->sceneCamera->renderCamera : nullptr;
    if (!mesh || !camera) return;
    const engine::Matrix4x4& toWorld = node.entity()->transform().localToWorldMatrix();
    // The floor of one pixel prevents a division by zero. With a view 1024 pixels wide, a vertex
    // projected to x = 256 gets u = 0.25. The result holds for the camera and node placement at
    // the time of this call.
    const float w = static_cast<float>(std::max(camera->pixelWidth(), 1)), h = static_cast<float>(std::max(camera->pixelHeight(), 1));
    std::vector<engine::Vector2> uv;
    uv.reserve(mesh->vertices().size());
    for (const engine::Vector3& v : mesh->vertices()) {
        const engine::Vector3 s = camera->WorldToScreenPoint(toWorld.MultiplyPoint3x4(v));
        uv.emplace_back(s.x / w, s.y / h);
    }
    mesh->SetUVs(1, uv);
}

void ColoringAction::Start() {
    // Stopping first removes handlers from an earlier Start, so a repeated Start does not register
    // them twice. The "Start" relation is not fired here but by each tap.
    StopPlaying();
    Attach();
}

void ColoringAction::Attach() {
    // The handlers capture a handle instead of this, so an event arriving after the action is gone
    // finds null and does nothing. All three are registered in both modes; each handler checks the
    // brush flag itself.
    const ActionHandle self = handle();
    for (const engine::Handle<Node>& target : targetNodes) {
        Node* node = target.get();
        Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
        if (!mesh) continue;
        mesh->AddEvent(engine::EventTriggerType::PointerClick, this, [self](engine::PointerEventData& e) {
            if (auto* a = static_cast<ColoringAction*>(self.get())) a->TapEvent(e);
        });
        mesh->AddEvent(engine::EventTriggerType::PointerDown, this, [self](engine::PointerEventData& e) {
            if (auto* a = static_cast<ColoringAction*>(self.get())) a->PointerDownEvent(e);
        });
        mesh->AddEvent(engine::EventTriggerType::Drag, this, [self](engine::PointerEventData& e) {
            if (auto* a = static_cast<ColoringAction*>(self.get())) a->DragEvent(e);
        });
        // Remembers the meshes really wired, so Detach works from this list and not from the
        // targets, which may differ by then.
        attached_.emplace_back(mesh);
    }
    eventAssigned = true;
}

void ColoringAction::Detach() {
    for (const engine::Handle<Components::MeshComponent>& h : attached_) {
        if (Components::MeshComponent* mesh = h.get()) {
            mesh->RemoveEvent(engine::EventTriggerType::PointerClick, this);
            mesh->RemoveEvent(engine::EventTriggerType::PointerDown, this);
            mesh->RemoveEvent(engine::EventTriggerType::Drag, this);
        }
    }
    attached_.clear();
    eventAssigned = false;
}

void ColoringAction::StopPlaying() {
    // The colour changes belong to this action: they end with it and never outlive its page.
    Tween::Stop(Tween::TargetRef(this));
    if (eventAssigned) Detach();
}

void ColoringAction::ResetAction() {
    // Drops the layers of the whole scene, including those other colouring actions paint on. With
    // the material list emptied too, a tap on all targets only fires "Start" and "Complete" until
    // Awake fills it again.
    if (scene) AllLayers().erase(scene->id);
    materials.clear();
    brushingNode = {};
    painter = BrushPainter();
    screen_ = {};
    BaseAction::ResetAction();
}

void ColoringAction::TapEvent(engine::PointerEventData& event) {
    if (brush) return;
    InvokeRelations("Start");
    if (destroyed()) return;
    // Read after the "Start" chain, so a colour chosen by that chain already applies to this tap.
    const engine::Color selected(SetColorAction::selectedColor);
    std::vector<engine::Material*> driven;
    auto change = [&](engine::Material* m) {
        m->SetFloat("_Transition", 0.0f);
        // The current colour must be saved before it is overwritten. Tapping a white material with
        // red leaves white as the old colour, red as the new one and the progress at 0.
        m->SetColor("_OldColor", m->GetColor("_Color"));
        m->SetColor("_Color", selected);
        driven.push_back(m);
    };
    if (unique) {
        Node* node = NodeOf(event.pointerPress);
        Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
        // Without a pressed mesh the tap ends here, firing neither "Changed" nor "Complete".
        if (!mesh) return;
        for (engine::Material* m : mesh->MaterialsClone())
            if (m) change(m);
    } else {
        engine::Material* first = materials.empty() ? nullptr : materials.front().get();
        // The first material stands for the whole list, since this mode recolours all of them
        // together. Comparing as 8-bit colours ignores tiny float differences. An empty list or an
        // unchanged colour completes without "Changed".
        if (!first || engine::Color32(first->GetColor("_Color")) == SetColorAction::selectedColor) {
            InvokeRelations("Complete");
            return;
        }
        for (const engine::Handle<engine::Material>& h : materials)
            if (engine::Material* m = h.get()) change(m);
    }
    // The tween starts before the relations fire, because their chains may destroy this action.
    Transition(std::move(driven));
    InvokeRelations("Changed");
    if (!destroyed()) InvokeRelations("Complete");
}

void ColoringAction::Transition(std::vector<engine::Material*> driven) {
    // Handles let the tween skip materials destroyed while it runs. Its target is this action,
    // which is how StopPlaying and the destructor find and stop it.
    std::vector<engine::Handle<engine::Material>> held(driven.begin(), driven.end());
    Tween::Value(kTransitionTime)
        ->From(0.0f)
        ->To(1.0f)
        ->Ease(Tween::EaseType::linear)
        ->Target(Tween::TargetRef(this))
        ->OnUpdate([held](float value) {
            for (const engine::Handle<engine::Material>& h : held)
                if (engine::Material* m = h.get()) m->SetFloat("_Transition", value);
        })
        ->Start();
}

void ColoringAction::PointerDownEvent(engine::PointerEventData& event) {
    if (!brush) return;
    Node* node = NodeOf(event.pointerCurrentRaycast.entity);
    Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
    engine::Camera* camera = event.pressEventCamera();
    if (!mesh || !mesh->GetMesh() || !mesh->meshRenderer || !camera) return;
    // The pressed node is kept for the whole drag, so strokes stay on its mesh even when the
    // finger passes over another node.
    brushingNode = node;
    // Equal end points make a segment of no length, so a press without a drag already paints.
    DrawOnBrushTexture(*mesh->meshRenderer, *mesh->GetMesh(), node->entity()->transform().localToWorldMatrix(), *camera,
                       event.position, event.position);
    brushPoint = engine::Vector3(event.position.x, event.position.y, 0);
}

void ColoringAction::DragEvent(engine::PointerEventData& event) {
    if (!brush) return;
    Node* node = brushingNode.get();
    Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
    engine::Camera* camera = event.pressEventCamera();
    if (!mesh || !mesh->GetMesh() || !mesh->meshRenderer || !camera) return;
    DrawOnBrushTexture(*mesh->meshRenderer, *mesh->GetMesh(), node->entity()->transform().localToWorldMatrix(), *camera,
                       engine::Vector2(brushPoint.x, brushPoint.y), event.position);
    // Each drag continues where the last event ended: a press at (10,10) and drags to (14,12) and
    // (20,12) paint (10,10)-(14,12), then (14,12)-(20,12).
    brushPoint = engine::Vector3(event.position.x, event.position.y, 0);
}

void ColoringAction::DrawOnBrushTexture(engine::Renderer& renderer, const engine::Mesh& mesh,
                                        const engine::Matrix4x4& localToWorld, const engine::Camera& camera,
                                        engine::Vector2 from, engine::Vector2 to) {
    if (SetBrushAction::Radius < 1.0f) return;
    const std::vector<engine::Vector3>& vertices = mesh.vertices();
    screen_.resize(vertices.size());
    // Projected again for every segment, since the node or camera may have moved since the last
    // one. Triangle indices refer to this array and the UVs alike, so it keeps the vertex order.
    for (size_t i = 0; i < vertices.size(); ++i)
        screen_[i] = camera.WorldToScreenPoint(localToWorld.MultiplyPoint3x4(vertices[i]));
    const std::vector<engine::Vector2>& uv = mesh.uv(0);
    const std::vector<engine::Material*> shared = renderer.sharedMaterials();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        // Submesh s is drawn with material s; a submesh beyond the end of the material list is
        // skipped.
        engine::Material* material = static_cast<size_t>(s) < shared.size() ? shared[static_cast<size_t>(s)] : nullptr;
        engine::Texture* picture = material ? material->mainTexture() : nullptr;
        PaintLayer* layer = picture ? Layer(scene, picture->GetInstanceID()) : nullptr;
        // A picture that arrived after the page was entered gets its layer at the first stroke.
        if (!layer && picture && material->IsKeywordEnabled("BRUSH") &&
            std::any_of(materials.begin(), materials.end(), [material](const auto& h) { return h.get() == material; })) {
            // Reached only for a brush material in this action's own list, so strokes create no
            // layers for materials that others prepared.
            layer = MakeLayer(picture);
            if (layer) material->SetTexture("_AnimationTex", layer->texture.get());
        }
        if (!layer || !layer->texture) continue;
        painter.Paint(screen_, uv, mesh.GetTriangles(s), layer->texture->width(), layer->texture->height(), layer->pixels,
                      from, to, SetBrushAction::Radius, SetBrushAction::Hardness, SetColorAction::selectedColor);
        // Uploads after each submesh. Submeshes with the same picture share the buffer, so a later
        // upload includes the earlier paint.
        layer->texture->SetPixels32(layer->pixels);
        layer->texture->Apply(false);
    }
}

}  // namespace ViziVuzuza::Actions
