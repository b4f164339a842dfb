#pragma once

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "player/components/BaseComponent.h"

namespace ViziVuzuza::Components {

// A smooth path through the record's control points ("spline"): sampled once at load with uniform
// Catmull-Rom (Hermite) segments, then asked for points, directions, lengths and the closest point
// by the path-following and drag actions.
//
// Index convention: with n samples an index x in 0..1 stands for the sample position x * n; its
// integer part is a sample number (modulo n), its fraction the way on to the next sample. The last
// sample sits at (n - 1) / n and index 1 is sample 0 again. Segments of zero length (repeated
// points, the closing segment of a closed path) are stepped over, so no lookup divides by zero.
class SplineComponent : public BaseComponent {
public:
    static constexpr int MaxSmooth = 50;

    std::vector<engine::Vector3> points;  // samples, in the node's local space
    std::vector<float> length;            // length[i]: sample i to i + 1; the last is 0
    float totalLength = 0.0f;
    bool closed = false;

    // "points" (a list of 3-vectors, at least one), "smooth" (1..50, default 1), "closed".
    void Initialize(const TablePtr& data) override;
    // Samples the control points; what Initialize does once it has read the record.
    void Build(const std::vector<engine::Vector3>& controlPoints, int smooth, bool isClosed);

    engine::Vector3 GetPointAt(float index) const;  // world space
    engine::Quaternion GetRotationAt(float index, const engine::Vector3& dir) const;
    // The nearest point of the path to a world point (world space); outIndex, outLength (along the
    // path) and outDistance describe it.
    engine::Vector3 GetClosestPoint(const engine::Vector3& point, float& outIndex, float& outLength,
                                    float& outDistance) const;
    float LengthToIndex(float len) const;
    float IndexToLength(float index) const;

    static engine::Vector3 GetInterpolatedPoint(const std::vector<engine::Vector3>& controlPoints, float t, bool closed);
    static float Interpolate(float p0, float p1, float p2, float p3, float t);

private:
    int SampleAt(float index) const;
    engine::Vector3 ToWorld(const engine::Vector3& local) const;
};

}  // namespace ViziVuzuza::Components
