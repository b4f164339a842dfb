#include "engine/physics/Gjk.h"

#include <cmath>

namespace engine {

namespace {

// Up to four points, kept in step with a parallel array of whatever produced them.
struct Simplex {
    Vector3 p[4];
    Vector3 tag[4];
    int count = 0;

    void Keep(int i0) { Keep(&i0, 1); }
    void Keep(const int* indices, int n) {
        Vector3 np[4], nt[4];
        for (int i = 0; i < n; ++i) {
            np[i] = p[indices[i]];
            nt[i] = tag[indices[i]];
        }
        for (int i = 0; i < n; ++i) {
            p[i] = np[i];
            tag[i] = nt[i];
        }
        count = n;
    }
};

Vector3 ClosestOnSegment(Simplex& s, int ia, int ib) {
    const Vector3& a = s.p[ia];
    const Vector3& b = s.p[ib];
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    float t = len2 > 0.0f ? -Vector3::Dot(a, ab) / len2 : 0.0f;
    if (t <= 0.0f) {
        s.Keep(ia);
        return s.p[0];
    }
    if (t >= 1.0f) {
        s.Keep(ib);
        return s.p[0];
    }
    int keep[2] = {ia, ib};
    s.Keep(keep, 2);
    return a + ab * t;
}

// Closest point of triangle (ia, ib, ic) to the origin, by Voronoi regions; reduces the simplex to
// the feature it lies on.
Vector3 ClosestOnTriangle(Simplex& s, int ia, int ib, int ic) {
    const Vector3 a = s.p[ia], b = s.p[ib], c = s.p[ic];
    Vector3 ab = b - a, ac = c - a;
    Vector3 ap = -a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        s.Keep(ia);
        return a;
    }
    Vector3 bp = -b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) {
        s.Keep(ib);
        return b;
    }
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        float v = d1 / (d1 - d3);
        int keep[2] = {ia, ib};
        s.Keep(keep, 2);
        return a + ab * v;
    }
    Vector3 cp = -c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) {
        s.Keep(ic);
        return c;
    }
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        float w = d2 / (d2 - d6);
        int keep[2] = {ia, ic};
        s.Keep(keep, 2);
        return a + ac * w;
    }
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        int keep[2] = {ib, ic};
        s.Keep(keep, 2);
        return b + (c - b) * w;
    }
    float sum = va + vb + vc;
    if (!(std::fabs(sum) > 1e-30f)) {
        // A triangle with no area: the best of its edges.
        Simplex best = s, trial = s;
        Vector3 q = ClosestOnSegment(best, ia, ib);
        trial = s;
        Vector3 q2 = ClosestOnSegment(trial, ib, ic);
        if (q2.SqrMagnitude() < q.SqrMagnitude()) {
            q = q2;
            best = trial;
        }
        trial = s;
        Vector3 q3 = ClosestOnSegment(trial, ia, ic);
        if (q3.SqrMagnitude() < q.SqrMagnitude()) {
            q = q3;
            best = trial;
        }
        s = best;
        return q;
    }
    float denom = 1.0f / sum;
    float v = vb * denom, w = vc * denom;
    int keep[3] = {ia, ib, ic};
    s.Keep(keep, 3);
    return a + ab * v + ac * w;
}

// True when the origin lies on the other side of plane (a, b, c) from d; a flat tetrahedron
// counts every face as a candidate.
bool OriginOutside(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    float signOrigin = Vector3::Dot(-a, n);
    float signD = Vector3::Dot(d - a, n);
    if (std::fabs(signD) <= 1e-12f * (n.Magnitude() + 1e-30f)) return true;
    return signOrigin * signD < 0.0f;
}

// Closest point of the simplex to the origin; the simplex keeps only the points that support it.
// A full tetrahedron around the origin stays whole and returns zero.
Vector3 Closest(Simplex& s) {
    switch (s.count) {
        case 1:
            return s.p[0];
        case 2:
            return ClosestOnSegment(s, 0, 1);
        case 3:
            return ClosestOnTriangle(s, 0, 1, 2);
        default: {
            static constexpr int faces[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
            bool any = false;
            Simplex best;
            Vector3 bestPoint;
            float bestDist = 0.0f;
            for (const auto& f : faces) {
                if (!OriginOutside(s.p[f[0]], s.p[f[1]], s.p[f[2]], s.p[f[3]])) continue;
                Simplex trial = s;
                Vector3 q = ClosestOnTriangle(trial, f[0], f[1], f[2]);
                float d = q.SqrMagnitude();
                if (!any || d < bestDist) {
                    any = true;
                    bestDist = d;
                    best = trial;
                    bestPoint = q;
                }
            }
            if (!any) return Vector3::zero();
            s = best;
            return bestPoint;
        }
    }
}

bool Contains(const Simplex& s, const Vector3& tag, float tol2) {
    for (int i = 0; i < s.count; ++i)
        if ((s.tag[i] - tag).SqrMagnitude() <= tol2) return true;
    return false;
}

constexpr int kMaxIterations = 64;

}  // namespace

bool Gjk::Intersect(const ConvexShape& a, const ConvexShape& b, float scale) {
    const float tol = 1e-5f * (scale > 0.0f ? scale : 1.0f);
    const float tol2 = tol * tol;
    Simplex s;
    Vector3 v = a.Support(Vector3::right()) - b.Support(Vector3::left());
    for (int it = 0; it < kMaxIterations; ++it) {
        if (v.SqrMagnitude() <= tol2) return true;
        Vector3 w = a.Support(-v) - b.Support(v);
        float vw = Vector3::Dot(v, w);
        // Every point of the difference lies at least vw along v: the origin is outside.
        if (vw > tol * v.Magnitude()) return false;
        // No further progress: the distance is |v|.
        if (Contains(s, w, tol2) || v.SqrMagnitude() - vw <= tol * v.Magnitude()) return v.SqrMagnitude() <= tol2;
        s.p[s.count] = w;
        s.tag[s.count] = w;
        ++s.count;
        v = Closest(s);
        if (s.count == 4) return true;
    }
    return v.SqrMagnitude() <= tol2 * 100.0f;
}

bool Gjk::Raycast(const ConvexShape& shape, const Ray& ray, float maxDistance, float scale, float& distance,
                  Vector3& normal) {
    const float tol = 1e-5f * (scale > 0.0f ? scale : 1.0f);
    const float tol2 = tol * tol;
    const Vector3 r = ray.direction;
    float lambda = 0.0f;
    Vector3 x = ray.origin;
    Vector3 n = Vector3::zero();
    Vector3 v = x - shape.Support(r);
    Simplex s;  // p: x - support point, tag: the support point itself
    for (int it = 0; it < kMaxIterations; ++it) {
        if (v.SqrMagnitude() <= tol2) break;
        Vector3 p = shape.Support(v);
        Vector3 w = x - p;
        float vw = Vector3::Dot(v, w);
        if (vw > 0.0f) {
            float vr = Vector3::Dot(v, r);
            if (vr >= 0.0f) return false;
            lambda -= vw / vr;
            if (lambda > maxDistance) return false;
            x = ray.origin + r * lambda;
            n = v;
            for (int i = 0; i < s.count; ++i) s.p[i] = x - s.tag[i];
        } else if (v.SqrMagnitude() - vw <= tol * v.Magnitude() || Contains(s, p, tol2)) {
            break;  // x lies on the surface within tolerance
        }
        if (!Contains(s, p, tol2)) {
            s.p[s.count] = x - p;
            s.tag[s.count] = p;
            ++s.count;
        }
        v = Closest(s);
        if (s.count == 4) break;
    }
    // The origin itself was inside: no surface was crossed.
    if (n.SqrMagnitude() <= 0.0f) return false;
    distance = lambda;
    normal = n.Normalized();
    return true;
}

}  // namespace engine
