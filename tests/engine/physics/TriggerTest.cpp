/*
 * Places trigger and plain colliders so that they overlap or part, and compares the enter and exit
 * callbacks with an expected list of text lines. Listeners append to one shared trace, so the
 * order of calls is checked along with their content. Automatic syncing is switched off in set-up;
 * contacts are then compared when a test calls Sync, which empties the trace, runs one comparison
 * and returns what was written. The last test turns automatic syncing on again to check the place
 * of the comparison within a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// Shared by all listeners because the order between entities matters; separate lists would lose
// it.
std::vector<std::string> gTrace;

// Writes "who:enter:other" / "who:exit:other".
class Listener : public Behaviour, public ITriggerListener {
public:
    // Optional hook, run after the enter line is written, so the line is kept even if the hook
    // destroys the other entity.
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        gTrace.push_back(entity()->name + ":enter:" + other.entity()->name);
        if (onEnter) onEnter(other);
    }
    // Reads the other entity's name, so an exit has to be delivered while that entity still
    // exists.
    void OnTriggerExit(Collider& other) override {
        gTrace.push_back(entity()->name + ":exit:" + other.entity()->name);
    }
};

class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        // Otherwise an engine step could compare contacts as well and use up events that a test
        // expects from Sync.
        Physics::SetAutoSyncTriggers(false);
        gTrace.clear();
    }
    void TearDown() override {
        Engine::Instance().Reset();
        // The setting is static and outlives the engine reset above, so it is turned on again for
        // later tests.
        Physics::SetAutoSyncTriggers(true);
    }

    // Builds a unit box that listens to its own contacts. Two of these at the same height,
    // unturned, touch once their centres are at most 1 apart in x.
    static BoxCollider* Box(const std::string& name, const Vector3& at, bool trigger, bool body) {
        Entity* e = Entity::Create(name);
        e->transform().SetPosition(at);
        auto* box = e->AddBehaviour<BoxCollider>();
        box->SetTrigger(trigger);
        if (body) e->AddBehaviour<Rigidbody>()->SetKinematic(true);
        e->AddBehaviour<Listener>();
        return box;
    }

    static std::vector<std::string> Sync() {
        // Drops lines written since the last call, so the result holds just what this one
        // comparison delivers.
        gTrace.clear();
        Physics::SyncTriggers();
        return gTrace;
    }
    using Trace = std::vector<std::string>;
};

TEST_F(TriggerTest, EnterOnceWhileOverlappingThenExit) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, true, true);
    BoxCollider* piece = Box("piece", {5, 0, 0}, false, false);
    EXPECT_EQ(Sync(), Trace{});
    // Centres 0.9 apart overlap by 0.1. The next move to 0.5 keeps the overlap and must stay
    // silent, and 1.1 leaves a gap of 0.1.
    piece->transform().SetPosition({0.9f, 0, 0});
    EXPECT_EQ(Sync(), (Trace{"zone:enter:piece", "piece:enter:zone"}));
    piece->transform().SetPosition({0.5f, 0.2f, 0});
    EXPECT_EQ(Sync(), Trace{});
    piece->transform().SetPosition({1.1f, 0, 0});
    EXPECT_EQ(Sync(), (Trace{"zone:exit:piece", "piece:exit:zone"}));
    EXPECT_EQ(Sync(), Trace{});
    (void)zone;
}

TEST_F(TriggerTest, APairNeedsATriggerAndABody) {
    struct Case {
        const char* name;
        bool aTrigger, aBody, bTrigger, bBody;
        bool reports;
    };
    // A pair reports when at least one side is a trigger and at least one has a body; it need not
    // be the same side, as the second case shows.
    const Case cases[] = {
        {"trigger with body, plain collider", true, true, false, false, true},
        {"trigger, collider with body", true, false, false, true, true},
        {"two triggers, one body", true, true, true, false, true},
        {"trigger, no body anywhere", true, false, false, false, false},
        {"no trigger, both bodies", false, true, false, true, false},
    };
    for (const Case& c : cases) {
        Engine::Instance().Reset();
        Box("a", {0, 0, 0}, c.aTrigger, c.aBody);
        Box("b", {0.5f, 0, 0}, c.bTrigger, c.bBody);
        // Asks just whether something was reported, since the order of the lines is covered
        // elsewhere.
        EXPECT_EQ(!Sync().empty(), c.reports) << c.name;
    }
}

TEST_F(TriggerTest, PartsOfOneBodyDoNotMeetEachOther) {
    BoxCollider* root = Box("body", {0, 0, 0}, true, true);
    // The part has no Rigidbody of its own and so belongs to its parent's. One of the two
    // colliders is a trigger with a body, which would otherwise be enough to report.
    Entity* part = Entity::Create("part", root->entity());
    part->AddBehaviour<BoxCollider>();
    part->AddBehaviour<Listener>();
    EXPECT_EQ(Sync(), Trace{});
}

TEST_F(TriggerTest, TheBodysEntityHearsOfItsChildCollidersContacts) {
    Entity* body = Entity::Create("body");
    body->AddBehaviour<Rigidbody>()->SetKinematic(true);
    body->AddBehaviour<Listener>();
    Entity* part = Entity::Create("part", body);
    part->AddBehaviour<BoxCollider>()->SetTrigger(true);
    part->AddBehaviour<Listener>();
    Box("other", {0.5f, 0, 0}, false, false);
    // The part hears first, then the entity holding the body. The other side gets a single call,
    // and it names the part whose collider was touched, not the body.
    EXPECT_EQ(Sync(), (Trace{"part:enter:other", "body:enter:other", "other:enter:part"}));
}

TEST_F(TriggerTest, AColliderThatGoesAwayEndsItsContacts) {
    struct Case {
        const char* name;
        // A plain function pointer is enough here, as the lambdas below capture nothing.
        void (*remove)(Entity*);
    };
    const Case cases[] = {
        {"disabled", [](Entity* e) { e->GetBehaviour<BoxCollider>()->SetEnabled(false); }},
        {"deactivated", [](Entity* e) { e->SetActive(false); }},
        {"destroyed", [](Entity* e) { Object::DestroyImmediate(e); }},
    };
    for (const Case& c : cases) {
        Engine::Instance().Reset();
        Box("zone", {0, 0, 0}, true, true);
        BoxCollider* piece = Box("piece", {0.5f, 0, 0}, false, false);
        ASSERT_EQ(Sync().size(), 2u) << c.name;
        // Clears the two enter lines, so what follows can only come from the removal itself.
        gTrace.clear();
        c.remove(piece->entity());
        // At once, while the piece can still be named; only the side still in the world hears of it.
        EXPECT_EQ(gTrace, Trace{"zone:exit:piece"}) << c.name;
        // The contact was already closed during the removal, so the next comparison must not
        // report its end a second time.
        EXPECT_EQ(Sync(), Trace{}) << c.name;
    }
}

TEST_F(TriggerTest, TurningTheTriggerFlagOffEndsTheContact) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, true, true);
    Box("piece", {0.5f, 0, 0}, false, false);
    Sync();
    zone->SetTrigger(false);
    // Both colliders are still in the world, so both sides hear the exit, unlike after a removal.
    // It has to arrive during the sync, since Sync clears anything written earlier.
    EXPECT_EQ(Sync(), (Trace{"zone:exit:piece", "piece:exit:zone"}));
}

TEST_F(TriggerTest, ListenerThatDestroysTheOtherSideIsSafe) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, true, true);
    Box("piece", {0.5f, 0, 0}, false, false);
    // Destroys the piece in the middle of delivery, between the zone's call and the piece's own,
    // so the delivery loop has to notice that its next receiver is gone.
    zone->entity()->GetBehaviour<Listener>()->onEnter = [](Collider& other) {
        Object::DestroyImmediate(other.entity());
    };
    // The piece never hears its enter; the zone hears the contact end as the piece goes.
    EXPECT_EQ(Sync(), (Trace{"zone:enter:piece", "zone:exit:piece"}));
    EXPECT_EQ(Sync(), Trace{});
}

TEST_F(TriggerTest, ShapesOverlapByTheirRealForm) {
    struct Case {
        const char* name;
        Vector3 at;
        float turnZ;
        bool overlaps;
    };
    // A unit box trigger against a unit box; turned 45 degrees the corner reaches 0.707.
    const Case cases[] = {
        {"apart", {1.05f, 0, 0}, 0, false},
        {"touching faces", {1.0f, 0, 0}, 0, true},
        {"corner gap of the turned box", {1.15f, 0, 0}, 45, true},
        {"beyond the turned corner", {1.25f, 0, 0}, 45, false},
        {"diagonal, bounds overlap only", {0.95f, 0.95f, 0}, 45, false},
    };
    for (const Case& c : cases) {
        Engine::Instance().Reset();
        Box("zone", {0, 0, 0}, true, true);
        BoxCollider* piece = Box("piece", c.at, false, false);
        piece->transform().SetRotation(Quaternion::Euler(0, 0, c.turnZ));
        EXPECT_EQ(!Sync().empty(), c.overlaps) << c.name;
    }
}

TEST_F(TriggerTest, MeshesMeetBoxesTriangleByTriangle) {
    struct Case {
        const char* name;
        bool convex;
        Vector3 boxAt;
        bool overlaps;
    };
    // A flat right triangle (0,0), (2,0), (0,2); a small box near its long edge.
    const Case cases[] = {
        {"surface: box over the triangle", false, {0.5f, 0.5f, 0}, true},
        {"surface: box past the long edge", false, {1.4f, 1.4f, 0}, false},
        {"hull: box over the triangle", true, {0.5f, 0.5f, 0}, true},
        {"hull: box past the long edge", true, {1.4f, 1.4f, 0}, false},
        {"hull: box in front of the plane", true, {0.5f, 0.5f, -0.3f}, false},
    };
    for (const Case& c : cases) {
        Engine::Instance().Reset();
        Entity* e = Entity::Create("mesh");
        auto* mesh = e->AddBehaviour<MeshCollider>();
        const Vector3 v[] = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}};
        const int32_t tris[] = {0, 1, 2};
        mesh->SetMesh(v, tris);
        mesh->SetConvex(c.convex);
        mesh->SetTrigger(true);
        // The mesh carries both the trigger flag and the body, so the box can stay a plain
        // collider.
        e->AddBehaviour<Rigidbody>()->SetKinematic(true);
        e->AddBehaviour<Listener>();
        BoxCollider* box = Box("box", c.boxAt, false, false);
        box->SetSize({0.4f, 0.4f, 0.4f});
        EXPECT_EQ(!Sync().empty(), c.overlaps) << c.name;
    }
}

TEST_F(TriggerTest, TheFrameComparesContactsAfterUpdate) {
    // Undoes the set-up's choice, as here the engine's own step has to make the comparison.
    Physics::SetAutoSyncTriggers(true);
    Box("zone", {0, 0, 0}, true, true);
    BoxCollider* piece = Box("piece", {5, 0, 0}, false, false);
    // Moves the piece in its Update; the contact must show in the same frame.
    struct Mover : Behaviour {
        // Must be set before the first frame, because Update uses it without a check.
        Transform* target = nullptr;
        void Update() override { target->SetPosition({0.5f, 0, 0}); }
    };
    Entity::Create("mover")->AddBehaviour<Mover>()->target = &piece->transform();
    gTrace.clear();
    // A single frame: a comparison made before Update would still see the piece at x = 5 and leave
    // the trace empty.
    Engine::Instance().Step(1.0f / 60.0f);
    EXPECT_EQ(gTrace, (Trace{"zone:enter:piece", "piece:enter:zone"}));
}

}  // namespace
