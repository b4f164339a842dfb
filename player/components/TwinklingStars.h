#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "player/components/VelquinPrefab.h"

namespace engine {
class Entity;
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace ViziVuzuza::Components {

// A ready-made template ("sky/twinkling-stars"): a row of small yellow stars across a strip of
// the sky, each fading in and out on its own beat. It needs no picture: the star shape is made here,
// drawn with the book's default shader, whose unset picture is plain white. Its stars take the sorting
// numbers just below its node's.
class TwinklingStars : public VelquinPrefab {
public:
    static constexpr const char* kName = "sky/twinkling-stars";
    static constexpr int kStars = 9;

    // Builds the template's entity tree under parent and returns its root.
    static engine::Entity* Build(engine::Entity* parent);

    void SetRenderOrder(int32_t& renderOrder) override;
    void Update() override;

    // How bright star i is at time t (0.25 .. 1), for the tests and the update alike.
    static float Brightness(int star, float t);

private:
    std::unique_ptr<engine::Mesh> mesh_;
    std::vector<std::unique_ptr<engine::Material>> materials_;
    std::vector<engine::Handle<engine::MeshRenderer>> renderers_;
};

}  // namespace ViziVuzuza::Components
