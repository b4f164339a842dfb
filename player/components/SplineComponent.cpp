/*
 * Samples a smooth curve once and answers position, direction and distance queries from the
 * samples. Initialize reads the control points and passes them to Build, which fills points,
 * length and totalLength together; the queries rely on these staying in step. Samples are in the
 * node's local space, and points are converted to world space on the way out, so moving the node
 * needs no rebuild. LengthToIndex and IndexToLength translate between distance along the path and
 * the normalised index.
 */
#include "player/components/SplineComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"

namespace ViziVuzuza::Components {

using engine::Vector3;

namespace {

// "points" as the book writes it: a typed array of 3-vectors or a list of them.
std::vector<Vector3> ReadPoints(const Hashtable& data) {
    std::vector<Vector3> out;
    const Value* v = data.Get("points");
    if (!v) return out;
    if (const Vector3ArrayPtr& typed = v->AsVector3s()) {
        for (const DataVector3& p : *typed) out.emplace_back(p.x, p.y, p.z);
    } else if (const ListPtr& list = v->AsList()) {
        // List elements that are not 3-vectors are skipped, so the result can be shorter than the
        // list.
        for (size_t i = 0; i < list->Count(); ++i)
            if (const DataVector3* p = (*list)[i].TryGet<DataVector3>()) out.emplace_back(p->x, p->y, p->z);
    }
    return out;
}

float Fraction(float x) { return x - std::floor(x); }

}  // namespace

void SplineComponent::Initialize(const TablePtr& data) {
    if (!data) return;
    const std::vector<Vector3> control = ReadPoints(*data);
    if (control.empty()) {
        engine::Log::Error("Spline of node " + std::to_string(node ? node->id : 0) +
                           " has no \"points\": give it at least one control point");
        return;
    }
    Build(control, HashtableExtensions::GetInt(*data, "smooth", 1), HashtableExtensions::GetBool(*data, "closed", false));
}

void SplineComponent::Build(const std::vector<Vector3>& controlPoints, int smooth, bool isClosed) {
    closed = isClosed;
    points.clear();
    length.clear();
    totalLength = 0.0f;
    if (controlPoints.empty()) return;
    // Four control points with a smooth of 10 make 40 steps and 41 samples. The extra sample at t
    // = 1 is the last control point of an open path, or the first one again on a closed path.
    const int count = std::clamp(smooth, 1, MaxSmooth) * static_cast<int>(controlPoints.size());
    points.reserve(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i)
        points.push_back(GetInterpolatedPoint(controlPoints, static_cast<float>(i) / static_cast<float>(count), closed));
    length.assign(points.size(), 0.0f);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        length[i] = Vector3::Distance(points[i + 1], points[i]);
        totalLength += length[i];
    }
}

float SplineComponent::Interpolate(float p0, float p1, float p2, float p3, float t) {
    // The tangent at each inner point is half the difference of its neighbours. The cubic gives p1
    // at t = 0 and p2 at t = 1, so adjoining segments meet; evenly spaced values such as 0, 1, 2,
    // 3 give a straight line.
    const float m1 = (p2 - p0) / 2.0f, m2 = (p3 - p1) / 2.0f;
    return p1 + m1 * t + (3 * p2 - 3 * p1 - 2 * m1 - m2) * t * t + (2 * p1 - 2 * p2 + m1 + m2) * t * t * t;
}

Vector3 SplineComponent::GetInterpolatedPoint(const std::vector<Vector3>& P, float t, bool closed) {
    const int L = static_cast<int>(P.size());
    if (L == 0) return Vector3();
    // A closed path has one more segment, from the last point back to the first. With four points,
    // t = 0.5 gives x = 2 when closed and 1.5 when open.
    const float x = static_cast<float>(closed ? L : L - 1) * t;
    int a = static_cast<int>(std::floor(x));
    const float f = x - static_cast<float>(a);
    int p0, p1, p2, p3;
    if (!closed) {
        // Past the ends of an open path the end point stands in for the missing neighbours. At t =
        // 1, a is the last point and f is 0, so the result is that point exactly.
        a = std::clamp(a, 0, L - 1);
        p1 = a;
        p2 = std::min(a + 1, L - 1);
        p3 = std::min(a + 2, L - 1);
        p0 = a == 0 ? 0 : a - 1;
    } else {
        // The % operator keeps the sign in C++: with L = 4, -1 % 4 is -1, and adding L before the
        // second % gives 3.
        auto wrap = [L](int i) { return ((i % L) + L) % L; };
        p1 = wrap(a);
        p2 = wrap(a + 1);
        p3 = wrap(a + 2);
        p0 = wrap(a - 1);
    }
    return Vector3(Interpolate(P[p0].x, P[p1].x, P[p2].x, P[p3].x, f), Interpolate(P[p0].y, P[p1].y, P[p2].y, P[p3].y, f),
                   Interpolate(P[p0].z, P[p1].z, P[p2].z, P[p3].z, f));
}

Vector3 SplineComponent::ToWorld(const Vector3& local) const {
    return entity() ? transform().TransformPoint(local) : local;
}

int SplineComponent::SampleAt(float index) const {
    const int n = static_cast<int>(points.size());
    // With 5 samples, 0.5 gives 2.5 and so sample 2, while index 1 gives 5 and wraps to 0. The
    // callers rule out n = 0 first, as the modulo would divide by it.
    const int c = static_cast<int>(std::floor(std::clamp(index, 0.0f, 1.0f) * static_cast<float>(n)));
    return ((c % n) + n) % n;
}

Vector3 SplineComponent::GetPointAt(float index) const {
    const int n = static_cast<int>(points.size());
    if (n == 0) return Vector3();
    if (n == 1) return ToWorld(points[0]);
    // Clamping leaves NaN as it is, and converting NaN to an integer is undefined behaviour, so it
    // is replaced before SampleAt.
    if (std::isnan(index)) index = 0.0f;
    const int c = SampleAt(index);
    // There is no next sample to blend with here. With 5 samples, an index from 0.8 to just below
    // 1 stays on the last one.
    if (c == n - 1) return ToWorld(points[static_cast<size_t>(c)]);
    const float f = std::clamp(Fraction(std::clamp(index, 0.0f, 1.0f) * static_cast<float>(n)), 0.0f, 1.0f);
    return ToWorld(Vector3::Lerp(points[static_cast<size_t>(c)], points[static_cast<size_t>(c) + 1], f));
}

engine::Quaternion SplineComponent::GetRotationAt(float index, const Vector3& dir) const {
    const int n = static_cast<int>(points.size());
    if (n < 2) return engine::Quaternion::identity();
    if (std::isnan(index)) index = 0.0f;
    const size_t c = static_cast<size_t>(SampleAt(index));
    // The difference is taken in local space, so the returned rotation does not include the node's
    // own rotation.
    const Vector3 direction = c == static_cast<size_t>(n - 1) ? points[c - 1] - points[c] : points[c + 1] - points[c];
    // Repeated points give no direction to turn to.
    if (direction.SqrMagnitude() <= 0.0f || dir.SqrMagnitude() <= 0.0f) return engine::Quaternion::identity();
    return engine::Quaternion::FromToRotation(dir, direction);
}

Vector3 SplineComponent::GetClosestPoint(const Vector3& point, float& outIndex, float& outLength,
                                         float& outDistance) const {
    const int n = static_cast<int>(points.size());
    // The search runs in local space, where the samples are, so outDistance and outLength are in
    // local units and do not follow the node's scale.
    const Vector3 p = entity() ? transform().InverseTransformPoint(point) : point;
    const int segments = closed ? n : n - 1;
    int best = -1;
    float bestS = 0.0f, bestDistance = std::numeric_limits<float>::max(), before = 0.0f, bestBefore = 0.0f;
    Vector3 bestPoint;
    for (int i = 0; i < segments; ++i) {
        const float len = length[static_cast<size_t>(i)];
        if (len > 0.0f) {
            const Vector3& a = points[static_cast<size_t>(i)];
            const Vector3 direction = (points[static_cast<size_t>((i + 1) % n)] - a) / len;
            // The projection onto the segment is limited to its two ends. For a segment of length
            // 4, a projection of 6 becomes 4 and the candidate is the end sample.
            const float s = std::clamp(Vector3::Dot(p - a, direction), 0.0f, len);
            const Vector3 candidate = a + direction * s;
            const float d = Vector3::Distance(candidate, p);
            // On a tie the earlier segment is kept, because a later one must be strictly closer.
            if (d < bestDistance) {
                best = i;
                bestS = s;
                bestDistance = d;
                bestPoint = candidate;
                bestBefore = before;
            }
        }
        before += len;
    }
    outDistance = bestDistance;
    // No segment has any length, for example with a single sample. The caller gets a negative
    // outIndex, the largest float as the distance and the node's position, or the origin without
    // an entity.
    if (best < 0) {
        outIndex = n > 0 ? -1.0f / static_cast<float>(n) : -1.0f;
        outLength = 0.0f;
        return entity() ? transform().position() : Vector3();
    }
    outIndex = Fraction((static_cast<float>(best) + bestS / length[static_cast<size_t>(best)]) / static_cast<float>(n));
    outLength = bestBefore + bestS;
    return ToWorld(bestPoint);
}

// Walks the segments and subtracts their lengths until the rest fits. With 3 samples and lengths 2
// and 3, a length of 3 leaves 1 in the second segment, giving (1 + 1/3) / 3, about 0.44. A length
// beyond the path gives 1.
float SplineComponent::LengthToIndex(float len) const {
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
        const float segment = length[static_cast<size_t>(i)];
        if (segment <= 0.0f) {
            // Nothing to walk along here; a length of 0 still stands at this sample.
            if (len <= 0.0f) return static_cast<float>(i) / static_cast<float>(n);
            continue;
        }
        if (len <= segment) return (static_cast<float>(i) + len / segment) / static_cast<float>(n);
        len -= segment;
    }
    return 1.0f;
}

float SplineComponent::IndexToLength(float index) const {
    const int n = static_cast<int>(points.size());
    if (n == 0) return totalLength;
    const float p = index * static_cast<float>(n);
    const float whole = std::floor(p);
    // The negated comparison also catches NaN, which then gets the total length just as an index
    // below 0 or from 1 upwards does.
    if (!(whole >= 0.0f) || whole >= static_cast<float>(n)) return totalLength;
    const size_t k = static_cast<size_t>(whole);
    float sum = 0.0f;
    for (size_t i = 0; i < k; ++i) sum += length[i];
    // With 3 samples and lengths 2 and 3, index 0.5 is position 1.5: the whole first segment plus
    // half the second, 3.5.
    return sum + length[k] * (p - whole);
}

}  // namespace ViziVuzuza::Components
