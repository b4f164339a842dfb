#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color32.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "player/actions/BaseAction.h"
#include "player/actions/BrushPainter.h"

namespace engine {
class Camera;
class Material;
class Mesh;
class PointerEventData;
class Renderer;
class Texture;
class Texture2D;
}  // namespace engine
namespace ViziVuzuza::Components {
class MeshComponent;
}

namespace ViziVuzuza::Actions {

// Makes its nodes ("objects") colourable with the colour of the colour actions. Tap mode: a tap
// gives the tapped node ("unique") or all of them the colour, with a short animated change.
// Brush mode ("brush"): pressing and dragging paints soft strokes into a paint layer of half the
// picture's resolution, which the node's material shows over the picture.
//
// Paint layers are kept per scene and keyed by picture, so every target of a page that shows one
// picture shares its layer; entering the page again starts white. A popup's colouring leaves the
// page's painting alone.
class ColoringAction : public BaseAction {
public:
    static constexpr const char* kShader = "ViziVuzuza/Coloring";
    static constexpr const char* kAnimationTexture = "Textures/coloring_animation";
    static constexpr float kTransitionTime = 0.25f;

    // One picture's paint: the layer texture and the pixels behind it (row 0 first).
    struct PaintLayer {
        std::unique_ptr<engine::Texture2D> texture;
        std::vector<engine::Color32> pixels;
    };
    using PaintLayers = std::unordered_map<int32_t, PaintLayer>;  // by picture texture instance id

    // The transition pattern of tap mode, made once for the run.
    static engine::Texture2D* AnimationTexture();
    // A scene's paint layers; null while it has none (a missing map is no layer).
    static PaintLayers* Layers(const Scene* scene);
    // A scene's paint layer for a picture, or null.
    static PaintLayer* Layer(const Scene* scene, int32_t pictureId);

    ~ColoringAction() override;

    bool eventAssigned = false;
    bool unique = false;
    bool brush = false;
    std::vector<engine::Handle<engine::Material>> materials;
    engine::Handle<Node> brushingNode;
    engine::Vector3 brushPoint;

    void Initialize(const Hashtable& data) override;
    void Awake() override;
    void StopPlaying() override;
    void Start() override;
    void ResetAction() override;

    void TapEvent(engine::PointerEventData& event);
    void PointerDownEvent(engine::PointerEventData& event);
    void DragEvent(engine::PointerEventData& event);

    // Paints the segment from..to (screen pixels) onto the node's paint layers.
    void DrawOnBrushTexture(engine::Renderer& renderer, const engine::Mesh& mesh, const engine::Matrix4x4& localToWorld,
                            const engine::Camera& camera, engine::Vector2 from, engine::Vector2 to);

    BrushPainter painter;

private:
    // The paint layer for a picture, made white on first use.
    PaintLayer* MakeLayer(engine::Texture* picture);
    void Attach();
    void Detach();
    void Transition(std::vector<engine::Material*> driven);
    void ScreenUVs(Node& node);

    static std::map<int32_t, PaintLayers>& AllLayers();
    std::vector<engine::Handle<Components::MeshComponent>> attached_;
    std::vector<engine::Vector3> screen_;  // reused per stroke
};

}  // namespace ViziVuzuza::Actions
