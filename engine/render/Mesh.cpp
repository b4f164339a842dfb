/*
 * Holds triangle geometry on the CPU and guards it on the way in. The array setters check their
 * input before copying it, then call Touch() to mark the change. Positions come first, because
 * normals, texture coordinates, colours, triangles and blend-shape deltas are all checked against
 * the current vertex count. SetVertices() and SetTrianglesImpl() together keep every stored index
 * below that count, which the normal calculation and IsDrawable() rely on without checking again.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Shared empty arrays, so the accessors that return references have something valid to return for
// a channel or submesh out of range.
const std::vector<uint32_t> kNoIndices;
const std::vector<Vector2> kNoUVs;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Label(const std::string& name) { return name.empty() ? std::string("Mesh") : "Mesh '" + name + "'"; }

}  // namespace

const std::vector<Vector2>& Mesh::uv(int channel) const {
    return channel >= 0 && channel < kMaxUVChannels ? uvs_[channel] : kNoUVs;
}

// Shared by the setters of per-vertex data. Callers that accept an empty array as "remove this
// data" test for that first, because 0 entries would fail here on a mesh with vertices.
bool Mesh::CheckCount(const char* what, size_t count) const {
    if (count == vertices_.size()) return true;
    Log::Error(Label(name) + ": " + what + " has " + std::to_string(count) + " entries for " +
               std::to_string(vertices_.size()) + " vertices; refused");
    return false;
}

bool Mesh::SetVertices(std::span<const Vector3> vertices) {
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!Finite(vertices[i])) {
            Log::Error(Label(name) + ": vertex " + std::to_string(i) + " is not a finite position; refused");
            return false;
        }
    // Finds the largest index in use so that shrinking cannot strand a triangle: if index 3 is
    // used, at least 4 vertices are needed. The flag tells "no indices at all" from "highest index
    // is 0", so a mesh without triangles may go down to zero vertices.
    uint32_t highest = 0;
    bool any = false;
    for (const auto& indices : submeshes_)
        for (uint32_t i : indices) {
            highest = std::max(highest, i);
            any = true;
        }
    if (any && highest >= vertices.size()) {
        Log::Error(Label(name) + ": " + std::to_string(vertices.size()) +
                   " vertices are fewer than the triangles reference (index " + std::to_string(highest) +
                   "); refused");
        return false;
    }
    const size_t n = vertices.size();
    // Must run before vertices_ is replaced, as it compares against the old count. Each optional
    // array stays either empty or exactly one entry per vertex; ApplyBlendShapes() reads deltas by
    // vertex number and depends on this.
    if (n != vertices_.size()) {
        if (!normals_.empty()) normals_.resize(n);
        for (auto& uv : uvs_)
            if (!uv.empty()) uv.resize(n);
        if (!colors_.empty()) colors_.resize(n, Color32(255, 255, 255, 255));
        for (auto& shape : blendShapes_)
            for (auto& frame : shape.frames) {
                frame.deltaVertices.resize(n);
                if (!frame.deltaNormals.empty()) frame.deltaNormals.resize(n);
            }
    }
    // Bounds are not updated here. They keep their old value until RecalculateBounds(),
    // SetBounds() or a SetTriangles() call that asks for them.
    vertices_.assign(vertices.begin(), vertices.end());
    Touch();
    return true;
}

bool Mesh::SetNormals(std::span<const Vector3> normals) {
    if (!normals.empty() && !CheckCount("normals", normals.size())) return false;
    normals_.assign(normals.begin(), normals.end());
    Touch();
    return true;
}

bool Mesh::SetUVs(int channel, std::span<const Vector2> uvs) {
    if (channel < 0 || channel >= kMaxUVChannels) {
        Log::Error(Label(name) + ": no texture-coordinate set " + std::to_string(channel));
        return false;
    }
    if (!uvs.empty() && !CheckCount("texture coordinates", uvs.size())) return false;
    uvs_[channel].assign(uvs.begin(), uvs.end());
    Touch();
    return true;
}

bool Mesh::SetColors32(std::span<const Color32> colors) {
    if (!colors.empty() && !CheckCount("colours", colors.size())) return false;
    colors_.assign(colors.begin(), colors.end());
    Touch();
    return true;
}

bool Mesh::SetColors(std::span<const Color> colors) {
    if (!colors.empty() && !CheckCount("colours", colors.size())) return false;
    colors_.resize(colors.size());
    // Colours are stored only in 32-bit form, so what colors() returns later has been through that
    // conversion.
    for (size_t i = 0; i < colors.size(); ++i) colors_[i] = Color32(colors[i]);
    Touch();
    return true;
}

// Fills for the current vertex count only; vertices added later by SetVertices() come in white.
void Mesh::SetColor(Color32 color) {
    colors_.assign(vertices_.size(), color);
    Touch();
}

void Mesh::SetSubMeshCount(int count) {
    // A negative count is treated as 0.
    submeshes_.resize(static_cast<size_t>(std::max(count, 0)));
    Touch();
}

// One body for signed and unsigned indices. The template can stay in this source file because both
// SetTriangles() overloads that use it are defined here.
template <class Index>
bool Mesh::SetTrianglesImpl(std::span<const Index> indices, int submesh, bool calculateBounds) {
    if (submesh < 0 || submesh >= subMeshCount()) {
        // A first SetTriangles on a fresh mesh names submesh 0 before any count was set.
        if (submesh == 0 && submeshes_.empty()) {
            submeshes_.resize(1);
        } else {
            Log::Error(Label(name) + ": submesh " + std::to_string(submesh) + " of " +
                       std::to_string(subMeshCount()) + "; refused");
            return false;
        }
    }
    if (indices.size() % 3 != 0) {
        Log::Error(Label(name) + ": " + std::to_string(indices.size()) +
                   " triangle indices are not a whole number of triangles; refused");
        return false;
    }
    const int64_t count = static_cast<int64_t>(vertices_.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        // Widening to 64 bits lets one test serve both types: a signed -1 stays negative, while an
        // unsigned 4294967295 stays large and fails the upper limit.
        const int64_t v = static_cast<int64_t>(indices[i]);
        if (v < 0 || v >= count) {
            Log::Error(Label(name) + ": triangle index " + std::to_string(v) + " at " + std::to_string(i) +
                       " is outside the " + std::to_string(count) + " vertices; refused");
            return false;
        }
    }
    // Reached only once the whole list has passed, so a bad index near the end cannot leave a
    // half-written submesh. The new list replaces the old one.
    auto& target = submeshes_[static_cast<size_t>(submesh)];
    target.resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) target[i] = static_cast<uint32_t>(indices[i]);
    // Overwrites bounds given through SetBounds(); pass false to keep them or to save the pass
    // over all vertices.
    if (calculateBounds) RecalculateBounds();
    Touch();
    return true;
}

bool Mesh::SetTriangles(std::span<const int32_t> indices, int submesh, bool calculateBounds) {
    return SetTrianglesImpl(indices, submesh, calculateBounds);
}

bool Mesh::SetTriangles(std::span<const uint32_t> indices, int submesh, bool calculateBounds) {
    return SetTrianglesImpl(indices, submesh, calculateBounds);
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount()) return kNoIndices;
    return submeshes_[static_cast<size_t>(submesh)];
}

// Indices of every submesh refer to the same vertex array, so the lists can be joined without
// adding offsets.
std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    all.reserve(static_cast<size_t>(indexCount()));
    for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

int Mesh::indexCount() const {
    size_t n = 0;
    for (const auto& s : submeshes_) n += s.size();
    return static_cast<int>(n);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starts from the first vertex rather than zero so the origin is not pulled in: x values 2 and
    // 5 give 2 to 5, not 0 to 5. All vertices count, including ones no triangle uses.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

// Sums face normals per vertex across all submeshes, so shading is smooth wherever triangles share
// an index. Vertices duplicated at the same position stay separate and keep a hard edge.
void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3::zero());
    for (const auto& indices : submeshes_)
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const Vector3& a = vertices_[indices[t]];
            const Vector3& b = vertices_[indices[t + 1]];
            const Vector3& c = vertices_[indices[t + 2]];
            // Clockwise front faces in a left-handed space: (b - a) x (c - a) points to the viewer's side.
            const Vector3 n = Vector3::Cross(b - a, c - a);
            // The cross product is added unnormalised on purpose: its length is twice the
            // triangle's area, which gives larger faces more weight. For a (0,0,0), b (0,1,0), c
            // (1,0,0) it is (0,0,-1).
            normals_[indices[t]] += n;
            normals_[indices[t + 1]] += n;
            normals_[indices[t + 2]] += n;
        }
    for (Vector3& n : normals_) n = n.Normalized();
    Touch();
}

// Vertices and submeshes are emptied together, so no index outlives its vertex. Refill with
// SetVertices() before SetTriangles().
void Mesh::Clear(bool /*keepVertexLayout*/) {
    vertices_.clear();
    normals_.clear();
    for (auto& uv : uvs_) uv.clear();
    colors_.clear();
    submeshes_.clear();
    for (auto& shape : blendShapes_)
        for (auto& frame : shape.frames) {
            frame.deltaVertices.clear();
            frame.deltaNormals.clear();
        }
    blendShapes_.clear();
    bounds_ = Bounds();
    Touch();
}

bool Mesh::AddBlendShapeFrame(std::string_view shapeName, float frameWeight, std::span<const Vector3> deltaVertices,
                              std::span<const Vector3> deltaNormals) {
    if (!CheckCount("blend-shape deltas", deltaVertices.size())) return false;
    if (!deltaNormals.empty() && !CheckCount("blend-shape normal deltas", deltaNormals.size())) return false;
    for (const Vector3& d : deltaVertices)
        if (!Finite(d)) {
            Log::Error(Label(name) + ": blend shape '" + std::string(shapeName) + "' has a delta that is not finite; refused");
            return false;
        }
    // The shape is created only after the deltas have passed. A new shape has no frames, so the
    // weight test below cannot refuse its first one and leave an empty shape behind.
    int index = GetBlendShapeIndex(shapeName);
    if (index < 0) {
        blendShapes_.push_back({std::string(shapeName), {}});
        index = blendShapeCount() - 1;
    }
    auto& frames = blendShapes_[static_cast<size_t>(index)].frames;
    // Equal weights are refused too: ApplyBlendShapes() walks frames in rising order and divides
    // by the difference between neighbours.
    if (!frames.empty() && frameWeight <= frames.back().weight) {
        Log::Error(Label(name) + ": blend-shape frames of '" + std::string(shapeName) + "' must rise in weight; refused");
        return false;
    }
    frames.push_back({frameWeight, {deltaVertices.begin(), deltaVertices.end()}, {deltaNormals.begin(), deltaNormals.end()}});
    Touch();
    return true;
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

// The pointer refers into the shape list, so adding a new shape or clearing the shapes can
// invalidate it.
const Mesh::BlendShape* Mesh::GetBlendShape(int index) const {
    return index >= 0 && index < blendShapeCount() ? &blendShapes_[static_cast<size_t>(index)] : nullptr;
}

void Mesh::ClearBlendShapes() {
    blendShapes_.clear();
    Touch();
}

// Starts from the base positions and adds each shape's delta, leaving the mesh itself unchanged.
// Weights pair with shapes by index; extra weights are ignored and shapes without one stay at
// rest.
void Mesh::ApplyBlendShapes(std::span<const float> weights, std::vector<Vector3>& out) const {
    out.assign(vertices_.begin(), vertices_.end());
    const size_t shapes = std::min(weights.size(), blendShapes_.size());
    for (size_t s = 0; s < shapes; ++s) {
        const auto& frames = blendShapes_[s].frames;
        const float w = weights[s];
        if (frames.empty() || w == 0.0f) continue;
        // Below the first frame the delta scales from zero; between frames it interpolates.
        const BlendShapeFrame* lower = nullptr;
        const BlendShapeFrame* upper = &frames[0];
        // Leaves lower at the last frame whose weight is at most w and upper at the one after it.
        // With frames at 50 and 100, w = 25 has no lower frame, 75 lies between the two, and 100
        // or more has no upper frame.
        for (size_t f = 0; f < frames.size() && frames[f].weight <= w; ++f) {
            lower = &frames[f];
            upper = f + 1 < frames.size() ? &frames[f + 1] : nullptr;
        }
        for (size_t v = 0; v < out.size(); ++v) {
            Vector3 d;
            // Same frames: w = 25 applies half of the first delta, w = 75 blends the two with t =
            // 0.5, and w = 120 applies 1.2 times the last. Weights are not clamped, so values past
            // the last frame extrapolate.
            if (!lower) {
                d = upper->deltaVertices[v] * (w / upper->weight);
            } else if (!upper) {
                d = lower->deltaVertices[v] * (w / lower->weight);
            } else {
                const float t = (w - lower->weight) / (upper->weight - lower->weight);
                d = Vector3::LerpUnclamped(lower->deltaVertices[v], upper->deltaVertices[v], t);
            }
            out[v] += d;
        }
    }
}

// An out-of-range submesh number gives false rather than an error, so a caller may ask before
// looking at the mesh's counts.
bool Mesh::IsDrawable(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount() || vertices_.empty()) return false;
    // The setters keep every index inside the vertices, so only emptiness is left to check.
    return !submeshes_[static_cast<size_t>(submesh)].empty();
}

}  // namespace engine
