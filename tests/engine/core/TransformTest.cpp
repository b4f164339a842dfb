/*
 * Builds small hierarchies and checks how local values combine into world poses, and how
 * parenting, sibling order and change reports behave. Expected values are worked out by hand for
 * simple angles, while less regular poses are checked by going there and back. Comparisons allow a
 * small tolerance where matrices or quaternions are involved and none where a value should come
 * back exactly as it was set.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Level.h"
#include "engine/core/Log.h"
#include "tests/engine/core/Trace.h"
#include "tests/engine/math/MathTestUtil.h"

using namespace engine;
using testing::ElementsAre;
using testing_core::CoreTest;

namespace {

using TransformTest = CoreTest;

// Local values of one transform, with the angles in degrees.
struct Pose {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

void Apply(Transform& t, const Pose& p) {
    t.SetLocalPosition(p.position);
    t.SetLocalEulerAngles(p.euler);
    t.SetLocalScale(p.scale);
}

TEST_F(TransformTest, WorldPoseThroughAHierarchy) {
    Entity* root = Entity::Create("root");
    Entity* child = Entity::Create("child", root);
    Entity* leaf = Entity::Create("leaf", child);
    // A yaw of 90 turns local z into world x. The child's offset (0, 0, 1) is doubled by the
    // root's scale and lands at (1 + 2, 0, 0).
    Apply(root->transform(), {{1, 0, 0}, {0, 90, 0}, {2, 2, 2}});
    Apply(child->transform(), {{0, 0, 1}, {0, 0, 0}, {1, 1, 1}});
    Apply(leaf->transform(), {{0, 1, 0}, {90, 0, 0}, {1, 1, 1}});

    // Child: root position + root rotation * (root scale * local).
    EXPECT_THAT(child->transform().position(), NearVec(Vector3(3, 0, 0), 1e-5f));
    // The leaf's offset of 1 in y is doubled by the root's scale, while the yaw leaves y alone:
    // (3, 0 + 2, 0).
    EXPECT_THAT(leaf->transform().position(), NearVec(Vector3(3, 2, 0), 1e-5f));
    EXPECT_THAT(leaf->transform().rotation(), SameRotation(Quaternion::Euler(90, 90, 0), 1e-5f));
    EXPECT_THAT(leaf->transform().lossyScale(), NearVec(Vector3(2, 2, 2), 1e-5f));
    // A pitch of 90 points forward straight down, whatever the yaw.
    EXPECT_THAT(leaf->transform().forward(), NearVec(Vector3::down(), 1e-5f));

    // Moving the root moves everything below it (cached matrices are refreshed).
    root->transform().SetLocalPosition({0, 10, 0});
    // The offset from the root is still (2, 2, 0), now added to (0, 10, 0).
    EXPECT_THAT(leaf->transform().position(), NearVec(Vector3(2, 12, 0), 1e-5f));
}

TEST_F(TransformTest, SettingWorldValuesUnderAParent) {
    Entity* root = Entity::Create("root");
    Entity* child = Entity::Create("child", root);
    Apply(root->transform(), {{5, 0, 0}, {0, 90, 0}, {2, 1, 1}});
    child->transform().SetPosition({5, 0, 4});
    EXPECT_THAT(child->transform().position(), NearVec(Vector3(5, 0, 4), 1e-5f));
    // The world offset is (0, 0, 4). Under a yaw of 90, local x points along world -z, so that is
    // -4 in x, and dividing by the x scale of 2 gives -2. Rotation has to be undone before scale
    // for this to come out.
    EXPECT_THAT(child->transform().localPosition(), NearVec(Vector3(-2, 0, 0), 1e-5f));
    Quaternion world = Quaternion::Euler(10, 20, 30);
    child->transform().SetRotation(world);
    EXPECT_THAT(child->transform().rotation(), SameRotation(world, 1e-5f));
}

TEST_F(TransformTest, PointsAndDirectionsRoundTrip) {
    Entity* root = Entity::Create("root");
    Entity* child = Entity::Create("child", root);
    // Uneven scales and rotations on both levels, so that an inverse applied in the wrong order
    // would not cancel out.
    Apply(root->transform(), {{1, 2, 3}, {30, 40, 50}, {2, 3, 4}});
    Apply(child->transform(), {{-1, 0, 2}, {0, 0, 45}, {0.5f, 1, 1}});
    Transform& t = child->transform();
    const Vector3 samples[] = {{0, 0, 0}, {1, 0, 0}, {3, -2, 7}};
    for (const auto& p : samples) {
        EXPECT_THAT(t.InverseTransformPoint(t.TransformPoint(p)), NearVec(p, 1e-4f)) << p;
        EXPECT_THAT(t.InverseTransformDirection(t.TransformDirection(p)), NearVec(p, 1e-4f)) << p;
        EXPECT_THAT(t.InverseTransformVector(t.TransformVector(p)), NearVec(p, 1e-4f)) << p;
        // Directions are rotated without scaling, so their length must survive the uneven scales
        // above.
        EXPECT_NEAR(t.TransformDirection(p).Magnitude(), p.Magnitude(), 1e-4f);
    }
    // The local origin is where the transform itself sits.
    EXPECT_THAT(t.TransformPoint(Vector3::zero()), NearVec(t.position(), 1e-5f));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    struct Case {
        Pose oldParent, newParent, child;
    };
    // Every scale here is uniform. With an uneven scale above a rotated child the world pose can
    // be sheared, and no local position, rotation and scale could then reproduce it.
    const Case cases[] = {
        {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, {{3, 4, 5}, {0, 0, 0}, {1, 1, 1}}, {{1, 1, 1}, {0, 0, 0}, {1, 1, 1}}},
        {{{1, 0, 0}, {0, 90, 0}, {2, 2, 2}}, {{-3, 2, 0}, {45, 0, 10}, {0.5f, 0.5f, 0.5f}}, {{0, 0, 1}, {10, 20, 30}, {1, 1, 1}}},
        {{{0, 5, 0}, {0, 0, 180}, {1, 1, 1}}, {{0, 0, 0}, {0, 270, 0}, {3, 3, 3}}, {{2, 0, 0}, {0, 45, 0}, {2, 2, 2}}},
    };
    for (bool keepWorld : {true, false}) {
        for (const auto& c : cases) {
            Engine::Instance().Reset();
            Entity* a = Entity::Create("a");
            Entity* b = Entity::Create("b");
            Entity* child = Entity::Create("child", a);
            Apply(a->transform(), c.oldParent);
            Apply(b->transform(), c.newParent);
            Apply(child->transform(), c.child);
            // Taken before the move, as the poses to compare with afterwards.
            Vector3 worldPos = child->transform().position();
            Quaternion worldRot = child->transform().rotation();
            Vector3 worldScale = child->transform().lossyScale();
            Vector3 localPos = child->transform().localPosition();

            // An assertion, because the checks below mean nothing if the move was refused.
            ASSERT_TRUE(child->transform().SetParent(&b->transform(), keepWorld));
            EXPECT_EQ(child->parent(), b);
            if (keepWorld) {
                EXPECT_THAT(child->transform().position(), NearVec(worldPos, 1e-4f));
                EXPECT_THAT(child->transform().rotation(), SameRotation(worldRot, 1e-5f));
                EXPECT_THAT(child->transform().lossyScale(), NearVec(worldScale, 1e-4f));
            } else {
                // With keepWorld false the local values are carried over as they are, and the
                // world pose follows the new parent.
                EXPECT_THAT(child->transform().localPosition(), NearVec(localPos, 1e-6f));
            }
            // And out to the root again.
            child->transform().SetParent(nullptr, true);
            EXPECT_EQ(child->parent(), nullptr);
            EXPECT_EQ(child->level(), Level::Active());
            // In the other mode the first move already changed the world position, so worldPos no
            // longer applies.
            if (keepWorld) {
                EXPECT_THAT(child->transform().position(), NearVec(worldPos, 1e-4f));
            }
        }
    }
}

TEST_F(TransformTest, ParentingUnderItselfOrADescendantIsRefused) {
    LogCapture capture;
    Entity* a = Entity::Create("a");
    Entity* b = Entity::Create("b", a);
    Entity* c = Entity::Create("c", b);
    // c lies two levels below a, so accepting this would close a loop. The refusal returns false,
    // logs a message and leaves both parents as they were.
    EXPECT_FALSE(a->transform().SetParent(&c->transform()));
    EXPECT_FALSE(a->transform().SetParent(&a->transform()));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), b);
    EXPECT_TRUE(capture.Contains("descendants"));
}

TEST_F(TransformTest, SiblingOrder) {
    Entity* root = Entity::Create("root");
    Entity* a = Entity::Create("a", root);
    Entity* b = Entity::Create("b", root);
    Entity* c = Entity::Create("c", root);
    // Reads the children afresh on each call, so it must not be used once root is destroyed.
    auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < root->childCount(); ++i) out.push_back(root->GetChild(i)->name);
        return out;
    };
    EXPECT_THAT(names(), ElementsAre("a", "b", "c"));
    EXPECT_EQ(c->transform().GetSiblingIndex(), 2);
    c->transform().SetAsFirstSibling();
    EXPECT_THAT(names(), ElementsAre("c", "a", "b"));
    c->transform().SetAsLastSibling();
    EXPECT_THAT(names(), ElementsAre("a", "b", "c"));
    // The index is the place after the move: a at 1 in a, b, c gives b, a, c.
    a->transform().SetSiblingIndex(1);
    EXPECT_THAT(names(), ElementsAre("b", "a", "c"));
    // An index past the end is taken as the last place, whereas GetChild below answers null for an
    // index outside the range.
    a->transform().SetSiblingIndex(100);
    EXPECT_THAT(names(), ElementsAre("b", "c", "a"));
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);

    // Roots of a level have an order too.
    Entity* r2 = Entity::Create("r2");
    // The entity root holds index 0, so a new one joins behind it.
    EXPECT_EQ(r2->transform().GetSiblingIndex(), 1);
    r2->transform().SetAsFirstSibling();
    EXPECT_EQ(Level::Active()->GetRoot(0), r2);

    // Taking one out, in the middle or at either end, keeps the others in their order.
    Entity::DestroyImmediate(b);
    // The order before was b, c, a, so this removal was at the front.
    EXPECT_THAT(names(), ElementsAre("c", "a"));
    Entity* r3 = Entity::Create("r3");
    Entity* r4 = Entity::Create("r4");
    // The roots are now r2, root, r3, r4, so this takes one from the middle, and its children a
    // and c go with it.
    Entity::DestroyImmediate(root);
    EXPECT_THAT(Level::Active()->GetRootEntities(), ElementsAre(r2, r3, r4));
    Entity::DestroyImmediate(r4);
    EXPECT_THAT(Level::Active()->GetRootEntities(), ElementsAre(r2, r3));
    Entity::DestroyImmediate(r2);
    EXPECT_THAT(Level::Active()->GetRootEntities(), ElementsAre(r3));
}

TEST_F(TransformTest, LocalEulerAnglesReadBackAsSet) {
    Entity* e = Entity::Create("e");
    e->transform().SetLocalEulerAngles({-30, 400, 0});
    // Zero tolerance: angles that were set come back as given, neither wrapped into a full turn
    // nor recomputed from the rotation.
    EXPECT_THAT(e->transform().localEulerAngles(), NearVec(Vector3(-30, 400, 0), 0));
    e->transform().SetLocalRotation(Quaternion::Euler(-30, 40, 0));
    // Set from a quaternion, the angles have to be derived, and -30 comes back as 330.
    EXPECT_THAT(e->transform().localEulerAngles(), NearVec(Vector3(330, 40, 0), 1e-3f));
}

TEST_F(TransformTest, ChangesAreReportedBelowTheChangedNode) {
    Entity* root = Entity::Create("root");
    Entity* child = Entity::Create("child", root);
    Entity* other = Entity::Create("other");
    // Clears the flags by hand so that any flag found set below comes from the scale change.
    for (Entity* e : {root, child, other}) e->transform().hasChanged = false;
    uint32_t before = child->transform().changeCount();
    root->transform().SetLocalScale({2, 2, 2});
    EXPECT_TRUE(root->transform().hasChanged);
    EXPECT_TRUE(child->transform().hasChanged);
    EXPECT_FALSE(other->transform().hasChanged);
    // Checks just that the count grew; by how much is left open.
    EXPECT_GT(child->transform().changeCount(), before);
}

TEST_F(TransformTest, TranslateRotateAndLookAt) {
    Entity* e = Entity::Create("e");
    e->transform().SetLocalEulerAngles({0, 90, 0});
    // Moves along the entity's own axes by default; with a yaw of 90 its z is world x, giving (2,
    // 0, 0).
    e->transform().Translate({0, 0, 2});
    EXPECT_THAT(e->transform().position(), NearVec(Vector3(2, 0, 0), 1e-5f));
    // With false the offset is taken along the world axes, so z grows instead and the position
    // becomes (2, 0, 2).
    e->transform().Translate({0, 0, 2}, false);
    EXPECT_THAT(e->transform().position(), NearVec(Vector3(2, 0, 2), 1e-5f));
    // The target lies straight along world z from (2, 0, 2), which undoes the yaw.
    e->transform().LookAt({2, 0, 10});
    EXPECT_THAT(e->transform().forward(), NearVec(Vector3::forward(), 1e-5f));
    e->transform().Rotate({0, 90, 0});
    EXPECT_THAT(e->transform().forward(), NearVec(Vector3::right(), 1e-5f));
}

// A subclass, as UI rectangles use, survives creation and cloning.
class WideTransform : public Transform {
public:
    float width = 0;
    // The copy has to be created with the subclass's own type. CopyLocalTo brings over the local
    // values, while fields added by the subclass must be copied here; without that line width
    // would stay 0 in the clone.
    std::unique_ptr<Transform> CloneTransform() const override {
        auto copy = std::make_unique<WideTransform>();
        CopyLocalTo(*copy);
        copy->width = width;
        return copy;
    }
};

TEST_F(TransformTest, EntityWithATransformSubclass) {
    Entity* e = Entity::Create<WideTransform>("ui");
    ASSERT_NE(e->transformAs<WideTransform>(), nullptr);
    e->transformAs<WideTransform>()->width = 42;
    e->transform().SetLocalPosition({1, 2, 3});
    Entity* copy = Entity::Clone(e);
    ASSERT_NE(copy->transformAs<WideTransform>(), nullptr);
    EXPECT_EQ(copy->transformAs<WideTransform>()->width, 42);
    EXPECT_THAT(copy->transform().localPosition(), NearVec(Vector3(1, 2, 3), 0));
    // Asking for a type the transform does not have gives null, so callers can use this to test
    // for the subclass.
    EXPECT_EQ(Entity::Create("plain")->transformAs<WideTransform>(), nullptr);
}

}  // namespace
