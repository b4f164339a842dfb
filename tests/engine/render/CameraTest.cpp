/*
 * Compares the engine's conversions between world, screen and viewport points with glm's
 * left-handed projections over a table of camera poses. Make builds an engine camera from a pose,
 * and Reference derives the matching glm matrices and viewport from that same camera. The fixture
 * installs a NullBackend and a 320 by 200 frame, and the pixel numbers in the tests depend on that
 * size. Other tests cover rays, the aspect ratio, target textures and the choice of the main
 * camera.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {

// The engine's conventions checked against glm's left-handed projections: a camera at `eye` looking
// along its +Z, with the engine's Euler angles.
struct Pose {
    const char* what;
    Vector3 eye;
    Vector3 euler;
    bool orthographic;
    // Holds the vertical field of view in degrees for a perspective pose and half the view height
    // in world units for an orthographic one.
    float fovOrSize;
    // Fractions of the frame, not pixels.
    Rect rect;
};

// Some tests pick poses by index: 0, 1, 2 for the corner rect and 3 for the plain orthographic
// view. Add new poses at the end, or those tests will use the wrong camera.
const Pose kPoses[] = {
    {"perspective, straight ahead", {0, 0, -10}, {0, 0, 0}, false, 60, {0, 0, 1, 1}},
    {"perspective, turned and tilted", {3, 2, -8}, {15, -30, 5}, false, 45, {0, 0, 1, 1}},
    {"perspective in a corner of the screen", {0, 1, -5}, {20, 0, 0}, false, 50, {0.5f, 0.25f, 0.5f, 0.5f}},
    {"orthographic, straight ahead", {0, 0, -10}, {0, 0, 0}, true, 5, {0, 0, 1, 1}},
    {"orthographic, rolled", {2, -1, -10}, {0, 10, 30}, true, 14.5f, {0, 0, 1, 1}},
};

// The points lie in front of the cameras in kPoses, which keeps the perspective division away from
// zero and negative depths. A new pose or point should keep to that.
const Vector3 kPoints[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 2.5f, 10}, {0.25f, 0.75f, -2}};

class CameraTest : public testing::Test {
protected:
    // The reset comes first, so a camera left over from an earlier test cannot affect this one,
    // for example as Camera::main.
    void SetUp() override {
        Engine::Instance().Reset();
        RenderSystem::Instance().SetBackend(std::make_unique<NullBackend>());
        RenderSystem::Instance().SetFrameSize(320, 200);
    }
    void TearDown() override { Engine::Instance().Reset(); }

    Camera* Make(const Pose& p) {
        Entity* e = Entity::Create(p.what);
        e->transform().SetLocalPosition(p.eye);
        e->transform().SetLocalEulerAngles(p.euler);
        Camera* c = e->AddBehaviour<Camera>();
        c->orthographic = p.orthographic;
        // Both settings take the same number, since the orthographic flag decides which of them
        // the projection uses.
        c->fieldOfView = p.fovOrSize;
        c->orthographicSize = p.fovOrSize;
        c->nearClipPlane = 0.3f;
        c->farClipPlane = 100;
        c->rect = p.rect;
        return c;
    }

    static glm::vec3 G(const Vector3& v) { return {v.x, v.y, v.z}; }

    // glm's view and projection for the same camera.
    static void Reference(const Camera& c, glm::mat4& view, glm::mat4& projection, glm::vec4& viewport) {
        // Position and axes come from the engine's own Transform, so these tests compare the
        // projection and not the conversion of Euler angles.
        const Transform& t = c.transform();
        const Vector3 eye = t.position(), forward = t.forward(), up = t.up();
        view = glm::lookAtLH(G(eye), G(eye + forward), G(up));
        const Rect r = c.pixelRect();
        viewport = {r.x, r.y, r.width, r.height};
        const float aspect = r.width / r.height;
        // The _NO variants use a clip depth from -1 to 1 and must be paired with projectNO and
        // unProjectNO. Mixing in a zero-to-one variant would shift the depths and so the
        // unprojected points.
        if (c.orthographic)
            projection = glm::orthoLH_NO(-c.orthographicSize * aspect, c.orthographicSize * aspect, -c.orthographicSize,
                                         c.orthographicSize, c.nearClipPlane, c.farClipPlane);
        else
            projection = glm::perspectiveLH_NO(glm::radians(c.fieldOfView), aspect, c.nearClipPlane, c.farClipPlane);
    }
};

TEST_F(CameraTest, WorldToScreenPointMatchesGlmProject) {
    for (const Pose& p : kPoses) {
        Camera* c = Make(p);
        glm::mat4 view, projection;
        glm::vec4 viewport;
        Reference(*c, view, projection, viewport);
        for (const Vector3& point : kPoints) {
            const glm::vec3 expected = glm::projectNO(G(point), view, projection, viewport);
            const Vector3 actual = c->WorldToScreenPoint(point);
            EXPECT_NEAR(actual.x, expected.x, 1e-2f) << p.what;
            EXPECT_NEAR(actual.y, expected.y, 1e-2f) << p.what;
            // z is the distance in front of the camera along its view axis.
            EXPECT_NEAR(actual.z, Vector3::Dot(point - p.eye, c->transform().forward()), 1e-3f) << p.what;
        }
        // The loop makes a new camera for the next pose, so c must not be used after this reset.
        Engine::Instance().Reset();
    }
}

TEST_F(CameraTest, ScreenToWorldPointMatchesGlmUnProject) {
    for (const Pose& p : kPoses) {
        Camera* c = Make(p);
        glm::mat4 view, projection;
        glm::vec4 viewport;
        Reference(*c, view, projection, viewport);
        const Vector3 forward = c->transform().forward();
        for (const Vector3& screen : {Vector3(10, 20, 5), Vector3(160, 100, 1), Vector3(300, 180, 42)}) {
            // The window depth glm wants is where a point at that distance ahead projects.
            const float depth = glm::projectNO(G(p.eye + forward * screen.z), view, projection, viewport).z;
            const glm::vec3 expected = glm::unProjectNO(glm::vec3(screen.x, screen.y, depth), view, projection, viewport);
            const Vector3 actual = c->ScreenToWorldPoint(screen);
            // World error grows with distance, so the tolerance does too: 0.004 at distance 1,
            // 0.012 at 5 and 0.086 at 42.
            const float tolerance = 2e-3f * (1 + screen.z);
            EXPECT_NEAR(actual.x, expected.x, tolerance) << p.what;
            EXPECT_NEAR(actual.y, expected.y, tolerance) << p.what;
            EXPECT_NEAR(actual.z, expected.z, tolerance) << p.what;
            // And back again.
            const Vector3 again = c->WorldToScreenPoint(actual);
            EXPECT_NEAR(again.x, screen.x, 1e-2f) << p.what;
            EXPECT_NEAR(again.y, screen.y, 1e-2f) << p.what;
            EXPECT_NEAR(again.z, screen.z, 1e-2f) << p.what;
        }
        Engine::Instance().Reset();
    }
}

TEST_F(CameraTest, ViewportPointsSpanTheCameraRect) {
    const Pose corner = kPoses[2];
    Camera* c = Make(corner);
    // In a 320 by 200 frame the rect {0.5, 0.25, 0.5, 0.5} starts at 160, 50 and measures 160 by
    // 100.
    EXPECT_EQ(c->pixelRect(), Rect(160, 50, 160, 100));
    const Vector3 world(0.7f, 1.3f, 4);
    const Vector3 viewport = c->WorldToViewportPoint(world);
    const Vector3 screen = c->WorldToScreenPoint(world);
    // Viewport coordinates run from 0 to 1 across the camera's own rect, not across the whole
    // frame, so the rect's offset has to be added to reach screen pixels.
    EXPECT_NEAR(screen.x, 160 + viewport.x * 160, 1e-3f);
    EXPECT_NEAR(screen.y, 50 + viewport.y * 100, 1e-3f);
    const Vector3 back = c->ViewportToWorldPoint(viewport);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
}

TEST_F(CameraTest, RaysLeaveTheNearPlaneThroughTheScreenPoint) {
    for (const Pose& p : kPoses) {
        Camera* c = Make(p);
        const Vector3 target(1, -0.5f, 6);
        const Vector3 screen = c->WorldToScreenPoint(target);
        const Ray ray = c->ScreenPointToRay(screen);
        const Vector3 forward = c->transform().forward();
        // The origin lies on the near plane, 0.3 ahead of the eye along the view axis, not at the
        // eye itself.
        EXPECT_NEAR(Vector3::Dot(ray.origin - p.eye, forward), c->nearClipPlane, 1e-3f) << p.what;
        // Orthographic rays are parallel, so their direction is the view direction wherever they
        // start.
        if (p.orthographic) {
            EXPECT_EQ(ray.direction, forward) << p.what;
        }
        // The ray passes through the target.
        const float along = Vector3::Dot(target - ray.origin, ray.direction);
        // The dot product is a distance along the ray only if the direction has length 1, so this
        // also fails for a direction that is not normalised.
        EXPECT_LT((ray.GetPoint(along) - target).Magnitude(), 1e-3f) << p.what;
        Engine::Instance().Reset();
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    Camera* c = Make(kPoses[3]);
    // Half-height 5 over 200 pixels: the top edge of the screen is 5 units above the camera.
    EXPECT_NEAR(c->ScreenToWorldPoint({160, 200, 10}).y, 5, 1e-4f);
    // The right edge is 5 * 320 / 200 = 8 units from the centre.
    EXPECT_NEAR(c->ScreenToWorldPoint({320, 100, 10}).x, 5 * 1.6f, 1e-4f);
    EXPECT_NEAR(c->aspect(), 1.6f, 1e-6f);
    c->SetAspect(1);
    // SetAspect overrides the ratio taken from the pixels, so the same screen column is now 5 * 1
    // = 5 units out.
    EXPECT_NEAR(c->ScreenToWorldPoint({320, 100, 10}).x, 5, 1e-4f);
}

TEST_F(CameraTest, TargetTexturesSetThePixelSize) {
    Camera* c = Make(kPoses[0]);
    RenderTexture target(64, 32, 0);
    c->SetTargetTexture(&target);
    EXPECT_EQ(c->pixelWidth(), 64);
    EXPECT_EQ(c->pixelHeight(), 32);
    EXPECT_NEAR(c->aspect(), 2, 1e-6f);
    // Detaching the texture brings back the frame's width. It also leaves the camera without a
    // pointer to a local object that is about to be destroyed.
    c->SetTargetTexture(nullptr);
    EXPECT_EQ(c->pixelWidth(), 320);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // An enabled camera without the tag is present throughout, which shows that main does not fall
    // back to it when the tagged one is disabled.
    Camera* other = Make(kPoses[0]);
    Camera* tagged = Make(kPoses[1]);
    tagged->entity()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

}  // namespace
}  // namespace engine
