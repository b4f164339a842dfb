#pragma once

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Mesh.h"
#include "engine/ui/RawImage.h"

// A raw image that draws a mesh stretched over its rectangle, deformed by named blend-shape
// weights. Changing a weight shows at the next vertex rebuild, so callers mark the vertices dirty.
class AnimatedRawImage : public engine::RawImage {
public:
    struct ShapeValue {
        std::string name;
        float value = 0;
    };

    AnimatedRawImage() = default;

    // The source mesh (not owned).
    engine::Mesh* mesh() const { return mesh_.get(); }
    void SetMesh(engine::Mesh* m);
    std::vector<ShapeValue> shapes;

    std::unique_ptr<engine::Behaviour> Clone() const override {
        return std::unique_ptr<engine::Behaviour>(new AnimatedRawImage(*this));
    }

protected:
    AnimatedRawImage(const AnimatedRawImage& other) = default;
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    engine::Handle<engine::Mesh> mesh_;
    std::vector<engine::Vector3> dv_;
    std::vector<engine::Vector3> positions_;
};
