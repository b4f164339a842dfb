/*
 * Computes a page curl on the CPU and feeds it to the UI mesh. Setters only store a value and mark
 * the graphic dirty; the rebuild then runs Curl with the current rectangle, places the shadow from
 * its result and emits the quads from the two grids it filled. Curl must therefore run before any
 * vertex is read.
 */
#include "player/effects/PageFlip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"
#include "engine/text/UIVertex.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace ViziVuzuza {

using engine::Vector3;

namespace {

constexpr float RadToDeg = 57.29578f;
constexpr float Pi = 3.14159265358979f;

// The curl line's direction in radians at progress t.
float CurlAngle(float t) { return engine::Mathf::Lerp(-6.25f, -4.5f, t); }

}  // namespace

// Each grid point is projected onto the curl line. Points on the rolling side are wound about a
// cylinder by their distance from the line, and the others keep their flat place. Both grids are
// overwritten completely.
PageFlip::Shadow PageFlip::Curl(float t, float width, float height, engine::Vector2 pivot, Grid& vertices, Grid& normals) {
    const float x0 = -pivot.x * width, y0 = -pivot.y * height;
    const float dx = width / static_cast<float>(COLUMNS - 1), dy = height / static_cast<float>(ROWS - 1);

    // The line the page rolls about, and the point it turns around: farther left as t grows.
    const float a = CurlAngle(t);
    // The angle runs from -6.25 rad, about 2 degrees past a full turn and so almost along +x, to
    // -4.5 rad, about 102 degrees. The line thus swings from nearly level to just past upright.
    const Vector3 u = Vector3(std::cos(a), std::sin(a), 0).normalized();
    // At t = 0 with a centred pivot the anchor lies a quarter of the height below the page, so at
    // ordinary proportions no point is on the rolling side and the page is flat.
    const Vector3 p(engine::Mathf::Lerp(0, -500, t) - 0.6f * width, -0.75f * height, 0);

    Vector3 feet(0, 0, 0);
    int curled = 0;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            const size_t i = static_cast<size_t>(r * COLUMNS + c);
            const Vector3 v(x0 + dx * static_cast<float>(c), y0 + dy * static_cast<float>(r), 0);
            vertices[i] = v;
            normals[i] = Vector3(0, 0, -1);

            const float s = Vector3::Dot(u, v - p);
            const Vector3 q = p + u * s;  // the foot of the point on the curl line
            const Vector3 d = q - v;
            // Points on the line itself, and on its other side, stay flat.
            if (!(d.x < 0)) continue;

            // The page rolls more loosely farther from the anchor.
            const float radius = (q - p).magnitude() / 10 + 10;
            const float dist = d.magnitude();
            // At most half a turn is wound. With the foot 100 units from the anchor the radius is
            // 20 and half a turn is 62.8 long: a point 100 from the line uses 62.8 of that on the
            // cylinder and lies the other 37.2 beyond the line, lifted to z = -40.
            const float arc = std::min(dist, Pi * radius);
            const float theta = -arc / radius;
            const Vector3 w = d / dist;
            const float lift = radius * std::cos(theta) - radius;
            const float rolled = radius * std::sin(theta);
            // The first arc length is wound about the cylinder; past half a turn the rest lies flat
            // again, turned back over the page.
            const float x = q.x + w.x * rolled + (dist - arc) * w.x;
            const float y = q.y + w.y * rolled + (dist - arc) * w.y;
            const float z = q.z + lift + (dist - arc) * w.z;
            // What is lifted towards the viewer spreads a little, as if nearer.
            vertices[i] = Vector3(x - lift * x / 3000, y - lift * y / 3000, z);
            normals[i] = Vector3(w.x * rolled, w.y * rolled, radius * std::cos(theta)).normalized() * -1.0f;
            feet = feet + q;
            ++curled;
        }
    }

    Shadow shadow;
    // With no curled point the sum is still zero and is used as it is, which avoids dividing by
    // zero.
    const Vector3 mean = curled > 0 ? feet / static_cast<float>(curled) : feet;
    shadow.angle = a * RadToDeg - 90 - 7;
    // The offset is 200 units at right angles to the line, towards the side that rolls.
    shadow.position = Vector3(mean.x + 200 * u.y, mean.y - 200 * u.x, 1);
    return shadow;
}

void PageFlip::SetTime(float value) {
    // Clamping comes before the comparison, so writing 1.3 to a page already at 1 changes nothing.
    value = engine::Mathf::Clamp01(value);
    if (value == time_) return;
    time_ = value;
    // A first placement for this frame; the mesh rebuild puts the shadow on the curl itself.
    if (engine::Transform* shadow = shadowTransform()) {
        shadow->SetLocalEulerAngles(Vector3(0, 0, CurlAngle(value) * RadToDeg - 90 - 5));
        shadow->SetLocalPosition(
            Vector3(engine::Mathf::Lerp(1000, -1700, value), engine::Mathf::Lerp(-1000, 900, value), 1));
    }
    SetVerticesDirty();
}

void PageFlip::SetTexture(engine::Texture* texture) {
    if (texture_.get() == texture) return;
    texture_ = engine::Handle<engine::Texture>(texture);
    SetVerticesDirty();
    SetMaterialDirty();
}

void PageFlip::SetUVRect(const engine::Rect& r) {
    if (uvRect_ == r) return;
    uvRect_ = r;
    SetVerticesDirty();
}

engine::Texture* PageFlip::mainTexture() const {
    if (engine::Texture* t = texture_.get()) return t;
    return Graphic::mainTexture();
}

void PageFlip::SetNativeSize() {
    engine::RectTransform* rt = rectTransform();
    engine::Texture* t = texture_.get();
    if (!rt || !t) return;
    // With both anchors at one point the size delta is the size itself. A texture 1024 wide with a
    // uvRect width of 0.5 gives 512.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(engine::Vector2(std::round(static_cast<float>(t->width()) * uvRect_.width),
                                     std::round(static_cast<float>(t->height()) * uvRect_.height)));
}

void PageFlip::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    engine::RectTransform* rt = rectTransform();
    const engine::Rect rect = rt->rect();
    const Shadow shadow = Curl(time_, rect.width, rect.height, rt->pivot(), vertices_, normals_);
    if (engine::Transform* shadowObject = shadowTransform()) {
        shadowObject->SetLocalEulerAngles(Vector3(0, 0, shadow.angle));
        shadowObject->SetLocalPosition(shadow.position);
    }

    // The same flat layout as in Curl; uv1 carries it because the grid now holds curled positions.
    const float x0 = -rt->pivot().x * rect.width, y0 = -rt->pivot().y * rect.height;
    const float dx = rect.width / static_cast<float>(COLUMNS - 1), dy = rect.height / static_cast<float>(ROWS - 1);
    const engine::Color32 front(255, 255, 0, 255), back(255, 255, 204, 51);
    const auto point = [&](int r, int c, bool backFace) {
        const size_t i = static_cast<size_t>(r * COLUMNS + c);
        engine::UIVertex v;
        v.position = vertices_[i];
        v.normal = backFace ? normals_[i] * -1.0f : normals_[i];
        v.color = backFace ? back : front;
        v.uv0 = engine::Vector4(static_cast<float>(c) / (COLUMNS - 1), static_cast<float>(r) / (ROWS - 1), 0, 0);
        v.uv1 = engine::Vector4(x0 + dx * static_cast<float>(c), y0 + dy * static_cast<float>(r), 0, 0);
        return v;
    };
    for (int r = ROWS - 2; r >= 0; --r) {
        for (int c = 0; c < COLUMNS - 1; ++c) {
            const engine::UIVertex frontQuad[4] = {point(r, c, false), point(r + 1, c, false),
                                                   point(r + 1, c + 1, false), point(r, c + 1, false)};
            vh.AddUIVertexQuad(frontQuad);
            // The same four corners in the opposite winding, with the normal negated, so the quad
            // faces the other way.
            const engine::UIVertex backQuad[4] = {point(r, c, true), point(r, c + 1, true),
                                                  point(r + 1, c + 1, true), point(r + 1, c, true)};
            vh.AddUIVertexQuad(backQuad);
        }
    }
}

}  // namespace ViziVuzuza
