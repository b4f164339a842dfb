#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class Material;
class Mesh;

// One submesh with one material, as a source hands it to the frame. The render system fills in
// `distance` and `sequence` and sorts.
struct DrawCommand {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    Matrix4x4 localToWorld;
    Vector3 sortCenter;      // world point the distance is measured to (usually the bounds centre)
    int sortingLayer = 0;    // layer value (SortingLayer::GetLayerValueFromID)
    int sortingOrder = 0;
    int renderQueue = 2000;  // the material's queue unless the source overrides it
    // Optional scissor in target pixels (xMin, yMin, xMax, yMax), for clipped UI.
    bool clip = false;
    float clipRect[4] = {0, 0, 0, 0};
    float distance = 0.0f;
    uint32_t sequence = 0;
    int sourceId = 0;  // instance id of the renderer or canvas that made it (for tests and tools)
};

// The draws of one pass. Kept by the render system and reused frame after frame.
class DrawList {
public:
    // A command with every field at its default (the matrix at identity).
    DrawCommand& Add() {
        if (count_ == commands_.size()) {
            commands_.emplace_back();
            return commands_[count_++];
        }
        DrawCommand& c = commands_[count_++];
        c.mesh = nullptr;
        c.submesh = 0;
        c.material = nullptr;
        c.localToWorld = Matrix4x4();
        c.sortCenter = Vector3();
        c.sortingLayer = 0;
        c.sortingOrder = 0;
        c.renderQueue = 2000;
        c.clip = false;
        c.distance = 0.0f;
        c.sequence = 0;
        c.sourceId = 0;
        return c;
    }
    void Clear() { count_ = 0; }
    size_t size() const { return count_; }
    DrawCommand& operator[](size_t i) { return commands_[i]; }
    const DrawCommand& operator[](size_t i) const { return commands_[i]; }

private:
    std::vector<DrawCommand> commands_;
    size_t count_ = 0;
};

}  // namespace engine
