/*
 * Casts rays at box and mesh colliders and checks hit distance, point, normal, triangle data and
 * the filters on queries. The fixture resets the engine around each test and offers small
 * builders, whose shapes are unit sized unless told otherwise, so a box face lies 0.5 from its
 * centre and expected distances can be worked out by hand. Colliders are changed and queried
 * directly, without an engine step in between, so queries have to see a changed pose, size or
 * enabled state at once. Several tests compare two routes to one answer, such as a convex hull
 * against a box.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

class RaycastTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Instance().Reset(); }
    void TearDown() override { Engine::Instance().Reset(); }

    // The box is centred on the given position, so a unit box at the origin meets a ray along z at
    // z = -0.5. The entity owns the collider; callers just borrow the pointer.
    static BoxCollider* Box(const Vector3& position, const Vector3& size = Vector3::one(), int layer = 0) {
        Entity* e = Entity::Create("box");
        e->layer = layer;
        e->transform().SetPosition(position);
        auto* box = e->AddBehaviour<BoxCollider>();
        box->SetSize(size);
        return box;
    }

    // A unit square in the z = 0 plane whose front faces -z (towards a camera behind it).
    static MeshCollider* Quad(const Vector3& position, bool bothSides = false) {
        Entity* e = Entity::Create("quad");
        e->transform().SetPosition(position);
        auto* mesh = e->AddBehaviour<MeshCollider>();
        const Vector3 v[] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        const Vector2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // The winding decides which way a triangle faces: these corners run clockwise when seen
        // from -z, and that side is the front.
        std::vector<int32_t> tris = {0, 1, 2, 0, 2, 3};
        // The same two triangles with their winding reversed, so that the quad also has a front
        // towards +z.
        if (bothSides) tris.insert(tris.end(), {1, 0, 2, 2, 0, 3});
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(mesh->SetMesh(v, tris, uv));
        return mesh;
    }

    // Corners of the unit cube that Box builds by default, so a hull made from them must answer
    // rays just as that box does.
    static const std::array<Vector3, 8>& CubeCorners() {
        static const std::array<Vector3, 8> c = {{{-0.5f, -0.5f, -0.5f},
                                                  {0.5f, -0.5f, -0.5f},
                                                  {0.5f, 0.5f, -0.5f},
                                                  {-0.5f, 0.5f, -0.5f},
                                                  {-0.5f, -0.5f, 0.5f},
                                                  {0.5f, -0.5f, 0.5f},
                                                  {0.5f, 0.5f, 0.5f},
                                                  {-0.5f, 0.5f, 0.5f}}};
        return c;
    }
};

constexpr float kEps = 1e-4f;

// Compares by component, so a failure names the axis that is off; what is printed to identify the
// case.
void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, kEps) << what;
    EXPECT_NEAR(a.y, b.y, kEps) << what;
    EXPECT_NEAR(a.z, b.z, kEps) << what;
}

TEST_F(RaycastTest, BoxHitsGiveEntryPointNormalAndDistance) {
    struct Case {
        const char* name;
        Vector3 origin, direction;
        bool hits;
        float distance;
        Vector3 normal;
    };
    // The slanted ray drops 4.5 to reach the top at y = 0.5 and moves 4.5 forward meanwhile, so
    // its length is 4.5 * sqrt(2) = 6.363961. Its direction is not of unit length, yet the
    // distance must come out in world units. A ray starting inside finds no entry point and counts
    // as a miss.
    const Case cases[] = {
        {"front face", {0, 0, -10}, {0, 0, 1}, true, 9.5f, {0, 0, -1}},
        {"back face", {0, 0, 10}, {0, 0, -1}, true, 9.5f, {0, 0, 1}},
        {"from the right", {10, 0.2f, 0}, {-1, 0, 0}, true, 9.5f, {1, 0, 0}},
        {"slanted onto the top", {0, 5, -4.5f}, {0, -1, 1}, true, 6.363961f, {0, 1, 0}},
        {"passes beside", {2, 0, -10}, {0, 0, 1}, false, 0, {}},
        {"points away", {0, 0, -10}, {0, 0, -1}, false, 0, {}},
        {"starts inside", {0, 0, 0}, {0, 0, 1}, false, 0, {}},
    };
    Box({0, 0, 0});
    for (const Case& c : cases) {
        RaycastHit hit;
        bool hits = Physics::Raycast(Ray(c.origin, c.direction), hit);
        ASSERT_EQ(hits, c.hits) << c.name;
        // For the misses, distance and normal in the table are mere fillers and must not be
        // compared.
        if (!hits) continue;
        EXPECT_NEAR(hit.distance, c.distance, kEps) << c.name;
        ExpectNear(hit.normal, c.normal, c.name);
        ExpectNear(hit.point, c.origin + Vector3(c.direction).Normalized() * c.distance, c.name);
    }
}

TEST_F(RaycastTest, BoxFollowsItsEntitysTurnScaleAndMoves) {
    BoxCollider* box = Box({0, 0, 0}, {2, 1, 1});
    box->SetCenter({1, 0, 0});
    Transform& t = box->transform();
    t.SetLocalScale({1, 3, 1});
    t.SetLocalRotation(Quaternion::Euler(0, 0, 90));  // the box's x axis now points up
    RaycastHit hit;
    // Box spans local x 0..2 -> world y 0..2; local y -0.5..0.5 (scaled 3) -> world x -1.5..1.5.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 0}, {0, -1, 0}), hit));
    // The top is at y = 2, so the ray from y = 10 travels 8. From the side, the tripled half width
    // puts the face at x = 1.5, and 10 - 1.5 = 8.5.
    EXPECT_NEAR(hit.distance, 8.0f, kEps);
    ExpectNear(hit.normal, {0, 1, 0}, "top");
    ASSERT_TRUE(Physics::Raycast(Ray({10, 1, 0}, {-1, 0, 0}), hit));
    EXPECT_NEAR(hit.distance, 8.5f, kEps);
    ExpectNear(hit.normal, {1, 0, 0}, "side");
    // Moving after a first query must move the cached bounds too.
    t.SetPosition({0, 20, 0});
    EXPECT_FALSE(Physics::Raycast(Ray({0, 10, -10}, {0, 0, 1})));
    ASSERT_TRUE(Physics::Raycast(Ray({0, 21, -10}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 9.5f, kEps);
    // So must a new size.
    box->SetSize({2, 1, 4});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 21, -10}, {0, 0, 1}), hit));
    // A depth of 4 brings the front face to z = -2, and 10 - 2 = 8.
    EXPECT_NEAR(hit.distance, 8.0f, kEps);
}

TEST_F(RaycastTest, FlatBoxIsHitFromEitherSide) {
    // With no thickness, a ray enters and leaves at the same distance. An intersection that
    // demanded entry strictly before exit would miss this box.
    Box({0, 0, 0}, {10, 10, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({1, 1, -5}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 5.0f, kEps);
    ASSERT_TRUE(Physics::Raycast(Ray({1, 1, 5}, {0, 0, -1}), hit));
    EXPECT_NEAR(hit.distance, 5.0f, kEps);
}

TEST_F(RaycastTest, MeshTrianglesAreHitOnlyFromTheirFront) {
    struct Case {
        const char* name;
        bool bothSides;
        Vector3 scale;
        float fromZ;  // the ray starts here on the z axis and looks at the quad
        bool hits;
    };
    // A negative scale on one axis reverses the winding in world space, so the mirrored quad shows
    // its front to +z and the two one-sided results swap.
    const Case cases[] = {
        {"one-sided, front", false, {1, 1, 1}, -5, true},
        {"one-sided, back", false, {1, 1, 1}, 5, false},
        {"both sides, front", true, {1, 1, 1}, -5, true},
        {"both sides, back", true, {1, 1, 1}, 5, true},
        {"mirrored turns it over, front", false, {-1, 1, 1}, -5, false},
        {"mirrored turns it over, back", false, {-1, 1, 1}, 5, true},
    };
    for (const Case& c : cases) {
        Engine::Instance().Reset();
        MeshCollider* quad = Quad({0, 0, 0}, c.bothSides);
        quad->transform().SetLocalScale(c.scale);
        RaycastHit hit;
        Vector3 dir(0, 0, c.fromZ < 0 ? 1.0f : -1.0f);
        // In the unmirrored cases (0.1, 0.1) lies on the diagonal shared by the two triangles, so
        // this also needs points on an edge to count as inside.
        bool hits = Physics::Raycast(Ray({0.1f, 0.1f, c.fromZ}, dir), hit);
        ASSERT_EQ(hits, c.hits) << c.name;
        if (!hits) continue;
        EXPECT_NEAR(hit.distance, 5.0f, kEps) << c.name;
        // The normal faces the ray's origin.
        EXPECT_LT(Vector3::Dot(hit.normal, dir), 0.0f) << c.name;
        EXPECT_EQ(hit.collider, quad) << c.name;
    }
}

TEST_F(RaycastTest, MeshHitReportsTriangleAndTextureCoordinate) {
    Quad({0, 0, 0});
    struct Case {
        Vector2 at;
        Vector2 uv;
        int triangle;
    };
    // On the unit quad the texture coordinate is the position plus 0.5. The diagonal separates
    // triangle 0, upper left, from triangle 1, lower right; the centre lies on it, and the tie
    // must go to the lower index.
    const Case cases[] = {{{-0.25f, 0.25f}, {0.25f, 0.75f}, 0}, {{0.25f, -0.25f}, {0.75f, 0.25f}, 1}, {{0, 0}, {0.5f, 0.5f}, 0}};
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray({c.at.x, c.at.y, -1}, {0, 0, 1}), hit));
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, kEps);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, kEps);
        EXPECT_EQ(hit.triangleIndex, c.triangle);
        const Vector3& b = hit.barycentricCoordinate;
        // The barycentric coordinates weigh the three corners, so they must add up to one wherever
        // the hit lies.
        EXPECT_NEAR(b.x + b.y + b.z, 1.0f, kEps);
    }
}

TEST_F(RaycastTest, BadMeshDataIsRefusedAndTheOldMeshKept) {
    MeshCollider* quad = Quad({0, 0, 0});
    LogCapture log;
    const Vector3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    const int32_t outOfRange[] = {0, 1, 3};
    const int32_t negative[] = {0, -1, 2};
    const Vector2 shortUv[] = {{0, 0}};
    EXPECT_FALSE(quad->SetMesh(v, outOfRange));
    EXPECT_FALSE(quad->SetMesh(v, negative));
    EXPECT_FALSE(quad->SetMesh(v, std::vector<int32_t>{0, 1, 2}, shortUv));
    // The kept quad's triangles use index 3, which three vertices cannot supply, so replacing the
    // vertices alone has to be refused too.
    EXPECT_FALSE(quad->SetVertices(v));
    // One message for each of the four refusals; the count would also expose a refusal that stayed
    // silent.
    EXPECT_EQ(log.Count("MeshCollider"), 4);
    EXPECT_EQ(quad->triangleCount(), 2);
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, -1}, {0, 0, 1})));
    // A dangling index or two after the last whole triangle is dropped, not read.
    const int32_t ragged[] = {0, 1, 2, 0, 1};
    // Five indices make one whole triangle with two left over.
    EXPECT_TRUE(quad->SetMesh(v, ragged));
    EXPECT_EQ(quad->triangleCount(), 1);
}

TEST_F(RaycastTest, ConvexMeshAnswersLikeTheBoxOfTheSameCorners) {
    const Quaternion turn = Quaternion::Euler(20, 35, 10);
    const Vector3 at(1, -2, 3);
    BoxCollider* box = Box(at);
    box->transform().SetRotation(turn);
    // Box and hull fill the same space, so they get separate layers and the masks below let a ray
    // meet one at a time.
    box->entity()->layer = 1;
    Entity* e = Entity::Create("hull");
    e->layer = 2;
    e->transform().SetPosition(at);
    e->transform().SetRotation(turn);
    auto* hull = e->AddBehaviour<MeshCollider>();
    // No triangles are passed: the hull has to be built from the corner points alone.
    hull->SetMesh(CubeCorners(), {});
    hull->SetConvex(true);

    // A fixed seed keeps the rays the same on repeated runs, so the index in a failure message
    // leads back to one ray.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        // Six units out is well beyond the cube's corners, 0.866 from its centre, so rays start
        // outside. Targets spread up to 0.8 per axis, which yields both hits and misses.
        Vector3 origin = at + Vector3(spread(rng), spread(rng), spread(rng)).Normalized() * 6.0f;
        Vector3 target = at + Vector3(spread(rng), spread(rng), spread(rng)) * 0.8f;
        Ray ray(origin, target - origin);
        RaycastHit a, b;
        bool hitA = Physics::Raycast(ray, a, Physics::Infinity, 1 << 1);
        bool hitB = Physics::Raycast(ray, b, Physics::Infinity, 1 << 2);
        ASSERT_EQ(hitA, hitB) << i;
        if (!hitA) continue;
        ++hits;
        EXPECT_NEAR(a.distance, b.distance, 1e-3f) << i;
        ExpectNear(b.point, a.point, "point " + std::to_string(i));
        // Near an edge either face's normal is right; away from edges they agree.
        EXPECT_GT(Vector3::Dot(a.normal, b.normal), 0.0f) << i;
    }
    // Two colliders that were missed throughout would agree as well, so a fair number of real hits
    // is required.
    EXPECT_GT(hits, 100);
    // From inside the hull there is no surface to enter.
    EXPECT_FALSE(Physics::Raycast(Ray(at, {0, 0, 1}), Physics::Infinity, 1 << 2));
}

TEST_F(RaycastTest, FlatConvexMeshIsHit) {
    Entity* e = Entity::Create("strip");
    auto* hull = e->AddBehaviour<MeshCollider>();
    // The points share one plane, so the hull has no volume and a method relying on depth would
    // fail on it. The normal's sign is left open below.
    const Vector3 v[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    hull->SetMesh(v, {});
    hull->SetConvex(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 0.5f, -3}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(hit.normal.z), 1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Ray({1.5f, 0.5f, -3}, {0, 0, 1})));
}

TEST_F(RaycastTest, QueriesSkipWhatTheyShould) {
    struct Case {
        const char* name;
        int layerMask;
        QueryTriggerInteraction triggers;
        bool globalHitsTriggers;
        std::vector<std::string> expected;  // nearest first
    };
    // The boxes stand at z = -3, 0 and 3, so the names come in the order trigger, popup, page. The
    // mask has one bit per layer: 1 << 9 picks the popup's layer 9 and 1 picks layer 0. Ignore and
    // Collide override the global flag, while UseGlobal follows it.
    const Case cases[] = {
        {"everything", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, {"trigger", "popup", "page"}},
        {"popup layer only", 1 << 9, QueryTriggerInteraction::UseGlobal, true, {"popup"}},
        {"default layer only", 1, QueryTriggerInteraction::UseGlobal, true, {"trigger", "page"}},
        {"triggers ignored", Physics::AllLayers, QueryTriggerInteraction::Ignore, true, {"popup", "page"}},
        {"global says no", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, false, {"popup", "page"}},
        {"asked for anyway", Physics::AllLayers, QueryTriggerInteraction::Collide, false, {"trigger", "popup", "page"}},
    };
    Box({0, 0, 3})->entity()->name = "page";
    BoxCollider* popup = Box({0, 0, 0}, Vector3::one(), 9);
    popup->entity()->name = "popup";
    BoxCollider* trigger = Box({0, 0, -3});
    trigger->entity()->name = "trigger";
    trigger->SetTrigger(true);
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        std::vector<std::string> names;
        for (const RaycastHit& h : Physics::RaycastAll(Ray({0, 0, -10}, {0, 0, 1}), Physics::Infinity, c.layerMask,
                                                       c.triggers))
            names.push_back(h.entity()->name);
        EXPECT_EQ(names, c.expected) << c.name;
    }
    // The flag is static and is left false by the last case, so it is turned on again for later
    // tests.
    Physics::SetQueriesHitTriggers(true);
}

TEST_F(RaycastTest, DisabledAndInactiveCollidersAreNotSeen) {
    BoxCollider* box = Box({0, 0, 0});
    const Ray ray({0, 0, -5}, {0, 0, 1});
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(ray));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(ray));
    box->entity()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray));
    box->entity()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(ray));
    // The collider goes with its entity, so box dangles from here on; the ray was built beforehand
    // and can still be cast.
    Object::DestroyImmediate(box->entity());
    EXPECT_FALSE(Physics::Raycast(ray));
}

TEST_F(RaycastTest, AFullHitBufferKeepsTheNearestInOrder) {
    // Added far to near, so the buffer has to make room as nearer ones arrive.
    for (int i = 8; i >= 0; --i) Box({0, 0, static_cast<float>(i) * 2.0f})->entity()->name = std::to_string(i);
    std::array<RaycastHit, 8> hits;
    // Nine boxes compete for eight places. Box 8, the farthest, was added first and must be pushed
    // out when a nearer one needs its place.
    int n = Physics::RaycastNonAlloc(Ray({0, 0, -10}, {0, 0, 1}), hits);
    ASSERT_EQ(n, 8);
    for (int i = 0; i < n; ++i) EXPECT_EQ(hits[i].entity()->name, std::to_string(i));
    // Entry distances are 9.5 + 2 * i, that is 9.5, 11.5, 13.5 and so on, so two lie within 12.
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, -10}, {0, 0, 1}), hits, 12.0f), 2);
    // A buffer without room must yield zero hits and not be written to.
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, -10}, {0, 0, 1}), std::span<RaycastHit>()), 0);
}

TEST_F(RaycastTest, MaxDistanceCutsOff) {
    Box({0, 0, 0});
    const Ray ray({0, 0, -10}, {0, 0, 1});
    // The front face is 9.5 away, so 9.4 falls just short of it and 9.6 just reaches it.
    EXPECT_FALSE(Physics::Raycast(ray, 9.4f));
    EXPECT_TRUE(Physics::Raycast(ray, 9.6f));
    EXPECT_FALSE(Physics::Raycast(ray, 0.0f));
}

}  // namespace
