#include "player/flipbook/Cover.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/math/Mathf.h"

namespace FlipBook {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kBoardOuterMin = 0.25f, kBoardOuterMax = 3.4f, kBoardOuterY = 2.3625f;
constexpr float kBoardInnerMin = 0.2815f, kBoardInnerMax = 3.3685f, kBoardInnerY = 2.331f;
constexpr float kSpineInset = 0.015f;
constexpr int kSpineStations = 6;
constexpr int kSpineBase = 32;
constexpr int kStation = 8;

// Turns p by degrees about pivot in the x-z plane (x = cos, z = sin).
Vector3 Turn(const Vector3& p, const Vector3& pivot, float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    float c = std::cos(a), s = std::sin(a);
    float dx = p.x - pivot.x, dz = p.z - pivot.z;
    return {pivot.x + dx * c - dz * s, p.y, pivot.z + dx * s + dz * c};
}

Vector3 Direction(float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    return {std::cos(a), 0.0f, std::sin(a)};
}

void Quad(std::vector<int32_t>& t, int a, int b, int c, int d, bool flip) {
    if (flip) std::swap(b, d);
    t.insert(t.end(), {a, b, c, a, c, d});
}

// The y of each grid row, from the lower edge up.
constexpr std::array<float, Cover::ROWS + 1> RowHeights() {
    std::array<float, Cover::ROWS + 1> y{};
    for (int j = 0; j <= Cover::ROWS; ++j)
        y[j] = static_cast<float>(j) * (2.0f * Cover::PAGE_HALF_HEIGHT / Cover::ROWS) - Cover::PAGE_HALF_HEIGHT;
    return y;
}
constexpr std::array<float, Cover::ROWS + 1> kRowY = RowHeights();

// atan t for |t| <= 1: a series within tan(pi / 8), beyond it pi / 4 less the angle to the
// diagonal (terms left out are below 2e-8).
float AtanUpTo45(float t) {
    constexpr float kTanEighth = 0.41421356f;
    const float a = std::fabs(t);
    const bool far = a > kTanEighth;
    const float r = far ? (a - 1.0f) / (a + 1.0f) : a;
    const float r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const float series = r * (((1.0f - r2 * (1.0f / 3.0f)) + r4 * (1.0f / 5.0f - r2 * (1.0f / 7.0f))) +
                              r8 * ((1.0f / 9.0f - r2 * (1.0f / 11.0f)) + r4 * (1.0f / 13.0f - r2 * (1.0f / 15.0f))));
    const float angle = far ? Mathf::PI * 0.25f + series : series;
    return t < 0.0f ? -angle : angle;
}

// Sine and cosine of |x| <= 0.32 (a turn of 0.4 of at most 45 degrees) by their series; the
// terms left out are below 1e-12.
void SinCosSmall(float x, float& sine, float& cosine) {
    const float x2 = x * x, x4 = x2 * x2;
    sine = x * ((1.0f - x2 * (1.0f / 6.0f)) + x4 * ((1.0f / 120.0f - x2 * (1.0f / 5040.0f)) + x4 * (1.0f / 362880.0f)));
    cosine = (1.0f - x2 * 0.5f) + x4 * ((1.0f / 24.0f - x2 * (1.0f / 720.0f)) + x4 * (1.0f / 40320.0f - x2 * (1.0f / 3628800.0f)));
}

// One page curve being traced: its point, its direction as an angle and as a unit vector.
struct Tracer {
    Vector3 p, target;
    float dir, c, s;
    Vector3* out;

    Tracer(const Vector3& start, float startDegrees, const Vector3& towards, Vector3* points)
        : p(start), target(towards), dir(startDegrees * Mathf::Deg2Rad), out(points) {
        c = std::cos(dir);
        s = std::sin(dir);
        out[0] = p;
    }
    // Point k: a step along the direction, then the direction turns 40 % of the way towards the
    // target, whose angle is taken in (0.1 - 2 pi, 0.1] (the long way round when it lies there).
    void Step(int k) {
        p.x += c * (Cover::PAGE_WIDTH / Cover::COLUMNS);
        p.z += s * (Cover::PAGE_WIDTH / Cover::COLUMNS);
        out[k] = p;
        const float vx = target.x - p.x, vz = target.z - p.z;
        const float along = c * vx + s * vz;   // the target as seen along the direction
        const float across = c * vz - s * vx;  // and to its side
        // The curves bend gently: the target lies within 45 degrees of the direction and the turn
        // goes the short way, all but always. Then the angle and the turn's sine and cosine come
        // from series, exact to float precision, instead of atan2, sine and cosine.
        if (along > 0.0f && std::fabs(across) <= along) {
            const float t = across / along;
            const float angle = AtanUpTo45(t);
            const float towards = dir + angle;
            if (towards <= 0.1f && towards > 0.1f - 2.0f * Mathf::PI) {
                float sinTurn, cosTurn;
                if (std::fabs(t) <= 0.25f) {
                    // Within 14 degrees, the sine and cosine of 0.4 atan t straight from t: the
                    // next step need not wait for the angle (terms left out are below 2e-8).
                    const float t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
                    sinTurn = t * ((0.4f - t2 * 0.144f) + t4 * (0.090752f - t2 * 0.06724096f) +
                                   t8 * (0.0538585088f - t2 * 0.04516547297f));
                    cosTurn = (1.0f - t2 * 0.08f) + t4 * (0.0544f - t2 * 0.0423168f) +
                              t8 * (0.035099648f - t2 * 0.03023405875f);
                } else {
                    SinCosSmall(angle * 0.4f, sinTurn, cosTurn);
                }
                const float nc = c * cosTurn - s * sinTurn;
                s = s * cosTurn + c * sinTurn;
                c = nc;
                dir += angle * 0.4f;
                return;
            }
        }
        float towards = dir + std::atan2(across, along);
        while (towards > 0.1f) towards -= 2.0f * Mathf::PI;
        while (towards <= 0.1f - 2.0f * Mathf::PI) towards += 2.0f * Mathf::PI;
        dir += (towards - dir) * 0.4f;
        c = std::cos(dir);
        s = std::sin(dir);
    }
};

}  // namespace

void Cover::TraceCurve(const Vector3& start, float startDegrees, const Vector3& target, Vector3* out) {
    Tracer curve(start, startDegrees, target, out);
    for (int k = 1; k <= COLUMNS; ++k) curve.Step(k);
}

void Cover::TraceCurves(const Vector3& startA, float degreesA, const Vector3& targetA, Vector3* outA,
                        const Vector3& startB, float degreesB, const Vector3& targetB, Vector3* outB) {
    // Each step waits on the one before; two curves stepped side by side wait at the same time.
    Tracer a(startA, degreesA, targetA, outA), b(startB, degreesB, targetB, outB);
    for (int k = 1; k <= COLUMNS; ++k) {
        a.Step(k);
        b.Step(k);
    }
}

void Cover::BuildBoardFace(int base, bool left, bool outside, std::vector<int32_t>* triangles) {
    const float sign = left ? -1.0f : 1.0f;
    const float zFace = outside ? 0.0f : -0.03f;
    // The picture reads from its own side: u runs from the spine outwards on a face that is seen
    // with the spine on its left (left outside, right inside) and the other way on the others.
    const bool uFromSpine = left == outside;
    auto put = [&](int i, float ax, float y, float z, float s, float v) {
        coverVertices[base + i] = {sign * ax, y, z};
        coverUVs[base + i] = {uFromSpine ? s : 1.0f - s, v};
    };
    put(0, kBoardOuterMin, -kBoardOuterY, -0.015f, 0.0f, 0.0f);
    put(1, kBoardOuterMax, -kBoardOuterY, -0.015f, 1.0f, 0.0f);
    put(2, kBoardOuterMax, kBoardOuterY, -0.015f, 1.0f, 1.0f);
    put(3, kBoardOuterMin, kBoardOuterY, -0.015f, 0.0f, 1.0f);
    put(4, kBoardInnerMin, -kBoardInnerY, zFace, 0.01f, 0.01f);
    put(5, kBoardInnerMax, -kBoardInnerY, zFace, 0.99f, 0.01f);
    put(6, kBoardInnerMax, kBoardInnerY, zFace, 0.99f, 0.99f);
    put(7, kBoardInnerMin, kBoardInnerY, zFace, 0.01f, 0.99f);
    if (triangles) {
        // Mirrored in x and facing the other way: the winding flips once for each.
        bool flip = left != outside;
        auto& t = *triangles;
        Quad(t, base + 4, base + 5, base + 6, base + 7, flip);
        Quad(t, base + 0, base + 1, base + 5, base + 4, flip);
        Quad(t, base + 1, base + 2, base + 6, base + 5, flip);
        Quad(t, base + 2, base + 3, base + 7, base + 6, flip);
        Quad(t, base + 3, base + 0, base + 4, base + 7, flip);
    }
}

void Cover::BuildCover() {
    float p = Mathf::Clamp(progress, -1.0f, 1.0f);
    progress = prevProgress_ = p;
    const float a = p * 90.0f;
    const float s = std::sin(a * Mathf::Deg2Rad);

    float k = Mathf::Clamp(1.09f * s, -1.0f, 1.0f);
    coverShadowScale = {Mathf::Lerp(1.0f, 0.5f, std::fabs(k)), 0.73f, 1.0f};
    coverShadowPosition = {1.75f * k, 0.0f, 0.02f};

    left0_ = {-3.25f, 0.0f, -0.03f};
    left1_ = {-0.25f, 0.0f, -0.03f};
    left2_ = {-0.25f, 0.0f, -0.015f};
    right0_ = {3.25f, 0.0f, -0.03f};
    right1_ = {0.25f, 0.0f, -0.03f};
    right2_ = {0.25f, 0.0f, -0.015f};

    const bool collect = firstTime_;
    if (collect) coverSubmeshes.assign(COVER_SUBMESHES, {});
    auto sub = [&](int i) { return collect ? &coverSubmeshes[i] : nullptr; };
    BuildBoardFace(0, true, true, sub(0));
    BuildBoardFace(8, false, true, sub(1));
    BuildBoardFace(16, true, false, sub(2));
    BuildBoardFace(24, false, false, sub(3));

    // The folding board turns about the other board's hinge, then again about its own moved hinge:
    // at |p| = 1 it has turned over and lies on the other half, a page-block thickness higher.
    Vector3 pivotA, pivotB;
    if (p != 0.0f) {
        const bool leftFolds = p > 0.0f;
        pivotA = leftFolds ? Vector3(0.25f, 0.0f, -0.03f) : Vector3(-0.25f, 0.0f, -0.03f);
        Vector3& hinge = leftFolds ? left1_ : right1_;
        pivotB = Turn(hinge, pivotA, a);
        auto fold = [&](Vector3& v) { v = Turn(Turn(v, pivotA, a), pivotB, a); };
        for (int face : {leftFolds ? 0 : 8, leftFolds ? 16 : 24})
            for (int i = 0; i < 8; ++i) fold(coverVertices[face + i]);
        if (leftFolds) {
            fold(left0_), fold(left1_), fold(left2_);
        } else {
            fold(right0_), fold(right1_), fold(right2_);
        }
    }

    // The spine: an arc from the left spine edge to the right one, almost flat on an open book and
    // a tight curve on a closed one.
    Vector3 middle = p == 0.0f ? Vector3() : Vector3::LerpUnclamped(pivotA, pivotB, 0.5f);
    float oneMinus = 1.0f - std::fabs(p);
    float r = Mathf::Lerp(0.3f, 5.0f, oneMinus * oneMinus);
    Vector3 d = Direction(a - 90.0f);
    Vector3 centre{middle.x + d.x * r, 0.0f, middle.z + d.z * r};
    float radius = std::hypot(left2_.x - centre.x, left2_.z - centre.z);
    float angL = std::atan2(left2_.z - centre.z, left2_.x - centre.x);
    float angR = std::atan2(right2_.z - centre.z, right2_.x - centre.x);
    if (std::fabs(angL - angR) > Mathf::PI * 0.5f) {
        if (angL < 0.0f) angL += 2.0f * Mathf::PI;
        if (angR < 0.0f) angR += 2.0f * Mathf::PI;
    }
    for (int st = 0; st < kSpineStations; ++st) {
        float ang = angL + (angR - angL) * static_cast<float>(st) / (kSpineStations - 1);
        Vector3 point{centre.x + std::cos(ang) * radius, 0.0f, centre.z + std::sin(ang) * radius};
        float inset = (st == 0 || st == kSpineStations - 1) ? 0.0f : kSpineInset;
        Vector3 toCentre{std::cos(ang) * -inset, 0.0f, std::sin(ang) * -inset};
        int b = kSpineBase + st * kStation;
        float u = static_cast<float>(st) / 10.0f;
        auto put = [&](int i, Vector3 v, float y, float uu, float vv) {
            coverVertices[b + i] = {v.x, y, v.z};
            coverUVs[b + i] = {uu, vv};
        };
        Vector3 inner{point.x + toCentre.x, 0.0f, point.z + toCentre.z};
        Vector3 outer{point.x - toCentre.x, 0.0f, point.z - toCentre.z};
        put(0, point, -kBoardOuterY, u, 0.0f);
        put(1, point, kBoardOuterY, u, 1.0f);
        put(2, point, -kBoardOuterY, u + 0.5f, 0.0f);
        put(3, point, kBoardOuterY, u + 0.5f, 1.0f);
        put(4, inner, -kBoardInnerY, u, 0.01f);
        put(5, inner, kBoardInnerY, u, 0.99f);
        put(6, outer, -kBoardInnerY, u + 0.5f, 0.01f);
        put(7, outer, kBoardInnerY, u + 0.5f, 0.99f);
        if (collect && st > 0) {
            auto& t = coverSubmeshes[4];
            int q = b - kStation;
            for (auto [lo, hi, flip] : {std::tuple{4, 5, false}, std::tuple{6, 7, true}, std::tuple{0, 4, false},
                                        std::tuple{5, 1, false}, std::tuple{2, 6, true}, std::tuple{7, 3, true}})
                Quad(t, q + lo, b + lo, b + hi, q + hi, flip);
        }
    }
    firstTime_ = false;
}

void Cover::BuildPageBlock() {
    const float p = progress;
    const float b = Mathf::Clamp01(bookProgress);
    float aL = -180.0f, aR = 0.0f;
    if (p > 0.0f) aL = p * 180.0f - 180.0f;
    if (p < 0.0f) aR = p * 180.0f;
    const float span = aR - aL;
    const float f = Mathf::Lerp(0.5f, 1.0f, std::fabs(p));

    // The stacks' bottom pages lie on the boards: they move only with the cover.
    const bool bottomsMove = p != bottomsProgress_;
    if (bottomsMove) {
        TraceCurves(left1_, std::min(aL + 0.1f * span, aR), left0_, leftBottom_.data(), right1_,
                    std::max(aR - 0.1f * span, aL), right0_, rightBottom_.data());
        bottomsProgress_ = p;
    }

    Vector3 start = Vector3::Lerp(left1_, right1_, b);
    Vector3 up = Direction(p > 0.0f ? p * 180.0f - 90.0f : -90.0f);
    float lift = 0.5f * b * f;
    Vector3 leftTarget{left0_.x + up.x * lift, 0.0f, left0_.z + up.z * lift};
    up = Direction(p < 0.0f ? p * 180.0f - 90.0f : -90.0f);
    const float rightLift = 0.5f * (1.0f - b) * f;
    Vector3 rightTarget{right0_.x + up.x * rightLift, 0.0f, right0_.z + up.z * rightLift};
    TraceCurves(start, Mathf::Lerp(aL + 0.1f * span, std::min(aL + 0.3f * span, aR), b), leftTarget,
                leftPagePoints.data(), start, Mathf::Lerp(std::max(aL, aR - 0.3f * span), aR - 0.1f * span, b),
                rightTarget, rightPagePoints.data());

    const bool collect = pagesFirstTime_;
    if (collect) pageSubmeshes.assign(PAGE_BLOCK_SUBMESHES, {});

    // The stack edges: bottom and top curve of each stack, the edge picture shared in proportion
    // to the pages each stack holds.
    const std::array<const Vector3*, 4> curves{leftBottom_.data(), leftPagePoints.data(), rightBottom_.data(),
                                                rightPagePoints.data()};
    const std::array<float, 4> edgeV{1.0f, 1.0f - b, 0.0f, 1.0f - b};
    for (int c = 0; c < 4; ++c) {
        if ((c == 0 || c == 2) && !bottomsMove) continue;
        int base = c * STACK_EDGE_POINTS;
        for (int k = 0; k <= COLUMNS; ++k) {
            const Vector3& pt = curves[c][k];
            float u = 1.0f - static_cast<float>(k) / COLUMNS;
            pageVertices[base + k] = {pt.x, PAGE_HALF_HEIGHT, pt.z};
            pageVertices[base + 21 + k] = {pt.x, -PAGE_HALF_HEIGHT, pt.z};
            pageUVs[base + k] = pageUVs[base + 21 + k] = {u, edgeV[c]};
        }
        const Vector3& end = curves[c][COLUMNS];
        pageVertices[base + 42] = {end.x, PAGE_HALF_HEIGHT, end.z};
        pageVertices[base + 43] = {end.x, -PAGE_HALF_HEIGHT, end.z};
        pageUVs[base + 42] = {1.0f, edgeV[c]};
        pageUVs[base + 43] = {0.0f, edgeV[c]};
    }
    if (collect) {
        auto& t = pageSubmeshes[0];
        for (int stack = 0; stack < 2; ++stack) {
            int bot = stack * 2 * STACK_EDGE_POINTS, top = bot + STACK_EDGE_POINTS;
            bool flip = stack == 1;
            for (int k = 0; k < COLUMNS; ++k) {
                Quad(t, bot + k, bot + k + 1, top + k + 1, top + k, flip);
                Quad(t, bot + 21 + k, top + 21 + k, top + 22 + k, bot + 22 + k, flip);
            }
            Quad(t, bot + 42, bot + 43, top + 43, top + 42, flip);
        }
    }

    // The two visible pages as 21 x 21 surfaces: every row is the page curve at its height. The
    // first row is written point by point, the others copy it and take their own height.
    const int leftBase = LEFT_PAGE_BASE, rightBase = RIGHT_PAGE_BASE;
    for (const auto& [base, points] : {std::pair{leftBase, leftPagePoints.data()}, std::pair{rightBase, rightPagePoints.data()}}) {
        Vector3* rows = pageVertices.data() + base;
        for (int i = 0; i <= COLUMNS; ++i) rows[i] = {points[i].x, kRowY[0], points[i].z};
        for (int j = 1; j <= ROWS; ++j) {
            Vector3* row = rows + GridIndex(0, j);
            std::copy(rows, rows + COLUMNS + 1, row);
            for (int i = 0; i <= COLUMNS; ++i) row[i].y = kRowY[j];
        }
    }
    if (collect) {
        for (int j = 0; j <= ROWS; ++j)
            for (int i = 0; i <= COLUMNS; ++i) {
                const int g = GridIndex(i, j);
                const float u = static_cast<float>(i) / COLUMNS, v = static_cast<float>(j) / ROWS;
                pageUVs[leftBase + g] = {1.0f - u, v};
                pageUVs[rightBase + g] = {u, v};
            }
        for (int side = 0; side < 2; ++side) {
            auto& t = pageSubmeshes[1 + side];
            int base = side == 0 ? leftBase : rightBase;
            for (int j = 0; j < ROWS; ++j)
                for (int i = 0; i < COLUMNS; ++i)
                    Quad(t, base + GridIndex(i, j), base + GridIndex(i + 1, j), base + GridIndex(i + 1, j + 1),
                         base + GridIndex(i, j + 1), side == 0);
        }
    }
}

void Cover::BuildFlippingPage() {
    const bool forward = flipSide == FlipSide::right2left;
    // The page curves of the page it leaves and of the one it lands on (every row of a page is its
    // curve at the row's height).
    const Vector3* leaving = forward ? rightPagePoints.data() : leftPagePoints.data();
    const Vector3* landing = forward ? leftPagePoints.data() : rightPagePoints.data();
    const float q = Mathf::Clamp01(pagesProgress), t = 1.0f - q;

    float theta = forward ? Mathf::Lerp(180.0f, flipAngle, t - 0.3f) : Mathf::Lerp(180.0f, 360.0f - flipAngle, t - 0.3f);
    float x0 = forward ? Mathf::Lerp(-3.0f, 3.5f, t) : Mathf::Lerp(-3.5f, 3.0f, q);
    float th = theta * Mathf::Deg2Rad;
    // Fold line through (x0, -2.25) along (sin, cos); n points to the free edge's side.
    const Vector2 n = forward ? Vector2(-std::cos(th), std::sin(th)) : Vector2(std::cos(th), -std::sin(th));
    const float zS = leaving[COLUMNS].z, zD = landing[COLUMNS].z;
    const float R = Mathf::Lerp(1.0f - zD, 1.0f - zS, t);
    const float settle = Mathf::Clamp01(4.0f * t);

    // A point at distance d from the fold line, on the free edge's side, wraps round a cylinder of
    // radius R lying on the fold line: up to half a turn (d = pi R) on the cylinder, past it flat 2R
    // above the page, laid back towards the spine; a point behind the line stays. Every column of
    // the page is one x at every height, so d / R grows by the same step from row to row: the arc's
    // sine and cosine come from the column's foot and the row's step by the angle-sum rule, one
    // sine and cosine per column and per row rather than per point. A row is worked as plain
    // arrays without branches, which the compiler runs four points at a time.
    constexpr int N = COLUMNS + 1;
    const float stepPhi = (kRowY[1] - kRowY[0]) * n.y / R;
    const float halfTurn = Mathf::PI * R;
    alignas(16) float px[N], pz[N], across[N], sin0[N], cos0[N], rSin0[N], rCos0[N], lx[N], lz[N];
    for (int i = 0; i < N; ++i) {
        px[i] = leaving[i].x;
        pz[i] = leaving[i].z;
        lx[i] = landing[i].x;
        lz[i] = landing[i].z;
        across[i] = (px[i] - x0) * n.x;
    }
    // The arc at each column's foot. Neighbouring columns lie a step of the page (0.15) apart, so
    // the arc changes by at most 0.15 / R between them: the next sine and cosine follow from the
    // last by the angle-sum rule with that small change's, which a short series gives to float
    // precision; a column after a larger change starts afresh.
    {
        const float foot = (kRowY[0] + PAGE_HALF_HEIGHT) * n.y;
        float phi = (across[0] + foot) / R;
        sin0[0] = std::sin(phi);
        cos0[0] = std::cos(phi);
        for (int i = 1; i < N; ++i) {
            const float next = (across[i] + foot) / R;
            const float h = next - phi;
            if (std::fabs(h) <= 0.25f) {
                const float h2 = h * h;
                const float sh = h * (1.0f - h2 * (1.0f / 6.0f - h2 * (1.0f / 120.0f - h2 * (1.0f / 5040.0f))));
                const float ch = 1.0f - h2 * (0.5f - h2 * (1.0f / 24.0f - h2 * (1.0f / 720.0f - h2 * (1.0f / 40320.0f))));
                sin0[i] = sin0[i - 1] * ch + cos0[i - 1] * sh;
                cos0[i] = cos0[i - 1] * ch - sin0[i - 1] * sh;
            } else {
                sin0[i] = std::sin(next);
                cos0[i] = std::cos(next);
            }
            phi = next;
        }
    }
    for (int i = 0; i < N; ++i) {
        rSin0[i] = R * sin0[i];
        rCos0[i] = R * cos0[i];
    }
    Vector3* turning = flippingVertices.data();
    alignas(16) float rx[N], ry[N], rz[N];
    const float stepSin = std::sin(stepPhi), stepCos = std::cos(stepPhi);
    float rowSin = 0.0f, rowCos = 1.0f;  // of the arc a row adds to its column's foot
    for (int j = 0; j <= ROWS; ++j) {
        const float py = kRowY[j];
        const float up = (py + PAGE_HALF_HEIGHT) * n.y;
        for (int i = 0; i < N; ++i) {
            // How far the point slides across the fold line (back towards the spine past half a
            // turn) and rises from the page; nothing where the roll does not reach it. The choices
            // are factors of 0 or 1, so the compiler works four points at a time.
            const float d = across[i] + up;
            const float out = rSin0[i] * rowCos + rCos0[i] * rowSin;     // R sin(phi)
            const float rCosPhi = rCos0[i] * rowCos - rSin0[i] * rowSin;  // R cos(phi)
            const float onCylinder = d < halfTurn ? 1.0f : 0.0f;
            const float rolls = d >= 0.0f ? 1.0f : 0.0f;
            const float flatSlide = halfTurn - 2.0f * d;
            const float moved = rolls * (flatSlide + onCylinder * ((out - d) - flatSlide));
            rx[i] = px[i] + n.x * moved;
            ry[i] = py + n.y * moved;
            rz[i] = pz[i] - rolls * (2.0f * R + onCylinder * (-R - rCosPhi));
        }
        // The page stays bound at the spine: what the roll moved the row's spine point by comes
        // off the whole row (nothing when the roll did not reach it). In the last quarter of the
        // turn the page settles onto the page it lands on.
        const float sx = rx[0] - px[0], sy = ry[0] - py, sz = rz[0] - pz[0];
        Vector3* row = turning + GridIndex(0, j);
        if (settle < 1.0f) {
            auto onto = [&](int i, float x, float y, float z) {
                row[i] = {lx[i] + (x - lx[i]) * settle, py + (y - py) * settle, lz[i] + (z - lz[i]) * settle};
            };
            onto(0, px[0], py, pz[0]);
            for (int i = 1; i < N; ++i) onto(i, rx[i] - sx, ry[i] - sy, rz[i] - sz);
        } else {
            row[0] = {px[0], py, pz[0]};
            for (int i = 1; i < N; ++i) row[i] = {rx[i] - sx, ry[i] - sy, rz[i] - sz};
        }
        const float nextSin = rowSin * stepCos + rowCos * stepSin;
        rowCos = rowCos * stepCos - rowSin * stepSin;
        rowSin = nextSin;
    }

    flipPageCornerCenter = turning[GridIndex(COLUMNS, ROWS / 2)];
    const Vector3& c0 = turning[GridIndex(COLUMNS, 0)];
    const Vector3& c1 = turning[GridIndex(COLUMNS, ROWS)];
    flipPageAngle = std::atan2(c0.y - c1.y, c0.x - c1.x) * Mathf::Rad2Deg + 90.0f;

    float minX = std::min(turning[GridIndex(2, 10)].x, turning[GridIndex(20, 10)].x);
    float maxX = std::max(turning[GridIndex(2, 10)].x, turning[GridIndex(20, 10)].x);
    for (int k = 2; k <= COLUMNS; ++k) {
        minX = std::min(minX, turning[GridIndex(k, ROWS)].x);
        maxX = std::max(maxX, turning[GridIndex(k, ROWS)].x);
    }
    float g = Mathf::Clamp(10.0f * (1.0f - 2.0f * std::fabs(q - 0.5f)), 0.75f, 1.0f);
    float h = 1.0f + 0.5f * q * (1.0f - std::fabs(2.0f * q - 1.0f));
    shadowScale = {0.4305f * g * Mathf::Clamp01((maxX - minX) * h / 3.0f), 0.57f, 1.0f};
    shadowPosition = {0.5f * (minX + maxX) * 0.99f * g * h,
                      Mathf::Lerp(0.0f, -0.03f, 2.0f * ((forward ? q : t) - 0.3f)), shadowPosition.z};

    std::copy(flippingVertices.begin(), flippingVertices.begin() + GRID, flippingVertices.begin() + GRID);
    if (pagesFirstTime_) {
        for (int j = 0; j <= ROWS; ++j)
            for (int i = 0; i <= COLUMNS; ++i) {
                float u = static_cast<float>(i) / COLUMNS, v = static_cast<float>(j) / ROWS;
                flippingUVs[GridIndex(i, j)] = {u, v};
                flippingUVs[GRID + GridIndex(i, j)] = {1.0f - u, v};
            }
        flippingSubmeshes.assign(FLIPPING_SUBMESHES, {});
        for (int j = 0; j < ROWS; ++j)
            for (int i = 0; i < COLUMNS; ++i) {
                int a = GridIndex(i, j), b = GridIndex(i + 1, j), c = GridIndex(i + 1, j + 1), d = GridIndex(i, j + 1);
                Quad(flippingSubmeshes[1], a, b, c, d, false);
                Quad(flippingSubmeshes[0], GRID + a, GRID + b, GRID + c, GRID + d, true);
            }
    }
}

void Cover::BuildColliders() {
    for (int i = 0; i <= COLUMNS; ++i) {
        leftStrip[2 * i] = {leftPagePoints[i].x, PAGE_HALF_HEIGHT, leftPagePoints[i].z};
        leftStrip[2 * i + 1] = {leftPagePoints[i].x, -PAGE_HALF_HEIGHT, leftPagePoints[i].z};
        rightStrip[2 * i] = {rightPagePoints[i].x, PAGE_HALF_HEIGHT, rightPagePoints[i].z};
        rightStrip[2 * i + 1] = {rightPagePoints[i].x, -PAGE_HALF_HEIGHT, rightPagePoints[i].z};
    }
    if (leftStripTriangles.empty()) {
        for (int i = 0; i < COLUMNS; ++i) {
            int a = 2 * i;
            Quad(leftStripTriangles, a, a + 2, a + 3, a + 1, false);
            Quad(rightStripTriangles, a, a + 2, a + 3, a + 1, true);
        }
    }
}

Cover::Rebuilt Cover::Update() {
    Rebuilt rebuilt;
    if (progress != prevProgress_ || changed) {
        BuildCover();
        rebuilt.cover = true;
    }
    if (progress == prevCoverProgress_ && bookProgress == prevBookProgress_ && pagesProgress == prevPagesProgress_ &&
        !changed && !materialsChanged)
        return rebuilt;
    prevCoverProgress_ = progress;
    prevBookProgress_ = bookProgress;
    prevPagesProgress_ = pagesProgress;

    BuildPageBlock();
    rebuilt.pages = true;
    flippingPageVisible = pagesProgress > 0.0f && pagesProgress < 1.0f;
    if (flippingPageVisible || pagesFirstTime_) {
        BuildFlippingPage();
        rebuilt.flipping = true;
    }
    if (pagesProgress == 0.0f || pagesProgress == 1.0f || pagesFirstTime_) {
        BuildColliders();
        rebuilt.colliders = true;
    }
    materialsChanged = false;
    bookCenter = {(leftPagePoints[0].x + leftPagePoints[COLUMNS].x + rightPagePoints[0].x +
                   rightPagePoints[COLUMNS].x) * 0.25f,
                  0.0f,
                  (leftPagePoints[0].z + leftPagePoints[COLUMNS].z + rightPagePoints[0].z +
                   rightPagePoints[COLUMNS].z) * 0.25f};
    pagesFirstTime_ = false;
    changed = false;
    return rebuilt;
}

}  // namespace FlipBook
