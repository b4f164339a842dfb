/*
 * Checks that CreateInstance copies a template entity, puts the copy under the entity of a given
 * component and returns the copy's counterpart of what was passed in. The template may be given as
 * a behaviour, an entity or a transform. The fixture sets up a template with a child and an
 * unusual pose, and a host that is moved and turned, so that a pose carried over by mistake shows
 * up.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "foundation/misc/ComponentExtensions.h"
#include "tests/engine/math/MathTestUtil.h"

using namespace engine;

namespace {

class Bridge : public Behaviour {
public:
    int setting = 0;
    // Cloning goes through the copy constructor, so `setting` travels with the copy.
    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<Bridge>(*this); }
};
class Owner : public Behaviour {};
// Has no Clone of its own, unlike Bridge, which makes it the behaviour that is lost in a copy.
class Fixed : public Behaviour {};

class ComponentExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        prefab = Entity::Create("BookTemplate");
        prefab->transform().SetLocalPosition({5, 6, 7});
        prefab->transform().SetLocalEulerAngles({10, 20, 30});
        prefab->transform().SetLocalScale({2, 2, 2});
        Entity::Create("Pages", prefab);
        // The test pointers belong to the engine and end with the Reset in TearDown.
        bridge = prefab->AddBehaviour<Bridge>();
        bridge->setting = 4;
        fixed = prefab->AddBehaviour<Fixed>();
        host = Entity::Create("Player");
        host->transform().SetLocalPosition({100, 0, 0});
        host->transform().SetLocalEulerAngles({0, 90, 0});
        owner = host->AddBehaviour<Owner>();
    }
    void TearDown() override { Engine::Instance().Reset(); }

    Entity* prefab = nullptr;
    Bridge* bridge = nullptr;
    Fixed* fixed = nullptr;
    Entity* host = nullptr;
    Owner* owner = nullptr;
};

TEST_F(ComponentExtensionsTest, CopyIsPlacedUnderTheComponentWithACleanLocalPose) {
    Bridge* copy = ComponentExtensions::CreateInstance(owner, static_cast<const Bridge*>(bridge));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, bridge);
    EXPECT_EQ(copy->setting, 4);
    Entity* e = copy->entity();
    EXPECT_EQ(e->parent(), host);
    EXPECT_NE(e->FindChild("Pages"), nullptr);
    EXPECT_THAT(e->transform().localPosition(), NearVec(Vector3::zero(), 0));
    EXPECT_THAT(e->transform().localEulerAngles(), NearVec(Vector3::zero(), 0));
    EXPECT_THAT(e->transform().localScale(), NearVec(Vector3::one(), 0));
    // With a zero local position, the copy sits exactly where its host is, at (100, 0, 0). The
    // tolerance allows for rounding in the transform maths.
    EXPECT_THAT(e->transform().position(), NearVec(Vector3(100, 0, 0), 1e-5f));
    // The template is left as it was.
    EXPECT_THAT(prefab->transform().localPosition(), NearVec(Vector3(5, 6, 7), 0));
    EXPECT_EQ(prefab->parent(), nullptr);
}

TEST_F(ComponentExtensionsTest, TemplateKindsAndMissingParts) {
    Entity* asEntity = ComponentExtensions::CreateInstance(owner, static_cast<const Entity*>(prefab));
    ASSERT_NE(asEntity, nullptr);
    EXPECT_EQ(asEntity->name, "BookTemplate");
    EXPECT_EQ(asEntity->parent(), host);
    Transform* asTransform = ComponentExtensions::CreateInstance(&host->transform(), static_cast<const Transform*>(&prefab->transform()));
    ASSERT_NE(asTransform, nullptr);
    EXPECT_EQ(asTransform->parent(), &host->transform());
    // A null template or a null parent component gives null, so callers have to check the result.
    EXPECT_EQ(ComponentExtensions::CreateInstance(owner, static_cast<const Bridge*>(nullptr)), nullptr);
    EXPECT_EQ(ComponentExtensions::CreateInstance(static_cast<const Behaviour*>(nullptr), static_cast<const Bridge*>(bridge)), nullptr);
    // A behaviour that cannot copy itself has no counterpart in the copy.
    EXPECT_EQ(ComponentExtensions::CreateInstance(owner, static_cast<const Fixed*>(fixed)), nullptr);
}

}  // namespace
