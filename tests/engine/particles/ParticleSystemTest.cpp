/*
 * Drives particle emitters through emission, motion, mesh building and ordering, and checks the
 * live particle arrays and the batched mesh against hand-computed values. An emitter starts with
 * its rate set to zero, so particles appear just when a test asks for them by rate, burst or
 * direct emission. Time is mostly advanced by stepping the system itself; the repeatability test
 * goes through the engine clock instead. The random generator is seeded in set-up, so shape
 * placement repeats from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"

using namespace engine;

namespace {

class ParticleSystemTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        Random::InitState(42);
    }
    void TearDown() override { Engine::Instance().Reset(); }

    // Hands back a pointer that the engine's entity keeps, so the test must not delete it or go on
    // using it after an engine reset. Loops that reset call Make again for that reason.
    ParticleSystem* Make(const char* name = "emitter") {
        ParticleSystem* ps = Entity::Create(name)->AddBehaviour<ParticleSystem>();
        // With the rate left at its default, stepping would add particles and upset the exact
        // counts below.
        ps->settings.rateOverTime = 0.0f;
        return ps;
    }
};

// Flattens the live particles into one list of four floats apiece, so particle i starts at index 4
// * i. The list is a copy and stays valid after the system it came from is gone.
std::vector<float> Positions(const ParticleSystem& ps) {
    const ParticleData& d = ps.particles();
    std::vector<float> out;
    for (int i = 0; i < d.count; ++i) {
        const size_t k = static_cast<size_t>(i);
        out.insert(out.end(), {d.px[k], d.py[k], d.pz[k], d.rotation[k]});
    }
    return out;
}

TEST_F(ParticleSystemTest, ASeededRunOnTheSteppedClockRepeatsExactly) {
    // Resets and reseeds inside the lambda, because the second run has to start from the same
    // clock and random state as the first.
    auto run = [&] {
        Engine::Instance().Reset();
        Random::InitState(7);
        ParticleSystem* ps = Make();
        ps->settings.radius = 2.0f;
        ps->settings.startSpeed = 3.0f;
        ps->settings.rateOverTime = 40.0f;
        ps->settings.spinMin = -1.0f;
        ps->settings.spinMax = 1.0f;
        ps->Play();
        // Thirty steps of 1/30 s make one second, which at a rate of 40 gives about 40 births with
        // random place and spin.
        for (int i = 0; i < 30; ++i) Engine::Instance().Step(1.0f / 30.0f);
        return Positions(*ps);
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    // Two empty lists would compare equal, so this keeps the comparison below from passing without
    // particles.
    ASSERT_FALSE(first.empty());
    // Compared bit for bit, without tolerance: one extra or reordered random draw would already
    // show.
    EXPECT_EQ(first, second);
}

TEST_F(ParticleSystemTest, RateAndBurstsEmitOnTheClock) {
    struct Case {
        const char* what;
        float rate;
        std::vector<ParticleSystem::Burst> bursts;
        float duration;
        bool looping;
        int steps;
        int expected;
    };
    // Steps last 0.1 s. A rate of 2.5 gives 2 whole particles after 1 s, and the half left over
    // must be carried so that 2 s give 5. The looping burst runs 2.5 s over a 1 s cycle, so it
    // fires at 0, 1 and 2 s: 3 * 3 = 9. The last case steps for 2 s but emits during the first
    // second alone.
    const Case cases[] = {
        {"rate 10 for 1 s", 10.0f, {}, 5.0f, true, 10, 10},
        {"rate 2.5 for 1 s keeps the fraction", 2.5f, {}, 5.0f, true, 10, 2},
        {"rate 2.5 for 2 s", 2.5f, {}, 5.0f, true, 20, 5},
        {"a burst at the start of the cycle", 0.0f, {{0.0f, 7}}, 5.0f, true, 1, 7},
        {"a burst at 0.5 s waits for its time", 0.0f, {{0.5f, 7}}, 5.0f, true, 4, 0},
        {"a looping burst comes back each cycle", 0.0f, {{0.0f, 3}}, 1.0f, true, 25, 9},
        {"without looping emission ends with the cycle", 10.0f, {}, 1.0f, false, 20, 10},
    };
    for (const Case& c : cases) {
        Engine::Instance().Reset();
        ParticleSystem* ps = Make();
        ps->settings.rateOverTime = c.rate;
        ps->settings.bursts = c.bursts;
        ps->settings.duration = c.duration;
        ps->settings.looping = c.looping;
        // Far longer than the longest run of 2.5 s, so nothing dies and the live count equals the
        // number emitted.
        ps->settings.startLifetime = 100.0f;
        ps->Play();
        for (int i = 0; i < c.steps; ++i) ps->Step(0.1f);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
    }
}

TEST_F(ParticleSystemTest, TheLimitCapsLiveParticlesAndTheDeadMakeRoom) {
    ParticleSystem* ps = Make();
    ps->settings.maxParticles = 5;
    ps->settings.startLifetime = 0.5f;
    // Asks for more than the limit; the surplus three are dropped rather than queued for later.
    ps->Emit(8);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Step(0.3f);
    ps->Emit(1);  // refused: the system is full
    EXPECT_EQ(ps->particleCount(), 5);
    // 0.3 + 0.25 = 0.55 s of age, past the 0.5 s lifetime.
    ps->Step(0.25f);  // all five are past their half second
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(2);
    EXPECT_EQ(ps->particleCount(), 2);
    // life counts down the seconds left. A newborn in a slot used before must start with the full
    // lifetime, not the remains of the dead one.
    EXPECT_FLOAT_EQ(ps->particles().life[1], 0.5f);
}

TEST_F(ParticleSystemTest, ParticlesMoveUnderSpeedForceAndVelocityInTheEmittersSpace) {
    ParticleSystem* ps = Make();
    // Turned 90 degrees about z: local +x is world +y.
    ps->transform().SetLocalPosition({10, 0, 0});
    ps->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    ps->settings.shape = ParticleSystem::Shape::Box;
    // A box without extent puts the birth point exactly on the emitter, so the expected position
    // has no random part.
    ps->settings.boxSize = {0, 0, 0};
    ps->settings.startSpeed = 2.0f;          // along local +z, which stays world +z
    ps->settings.forceOverLife = {-4, 0, 0};  // local -x: world -y
    ps->settings.velocityOverLife = {1, 0, 0};  // local +x: world +y
    ps->settings.startLifetime = 10.0f;
    ps->Emit(1);
    for (int i = 0; i < 10; ++i) ps->Step(0.1f);
    const ParticleData& d = ps->particles();
    // Explicit Euler, velocity first: y = sum over k=1..10 of (-4 * 0.1 k) * 0.1 + 1 * 1 = -2.2 + 1.
    EXPECT_NEAR(d.px[0], 10.0f, 1e-4f);
    // The force has to be applied before the move in each step. Moving first would sum k from 0 to
    // 9 and give -1.8 + 1 = -0.8.
    EXPECT_NEAR(d.py[0], -1.2f, 1e-4f);
    EXPECT_NEAR(d.pz[0], 2.0f, 1e-4f);
    // One second of force alone gives -4. The velocity over life shifts the position but is not
    // added into the stored velocity, which would otherwise read -3.
    EXPECT_NEAR(d.vy[0], -4.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, ShapesPlaceParticlesInsideTheirBounds) {
    ParticleSystem* sphere = Make("sphere");
    sphere->settings.radius = 2.0f;
    sphere->settings.startSpeed = 1.0f;
    sphere->Emit(200);
    const ParticleData& s = sphere->particles();
    for (int i = 0; i < s.count; ++i) {
        const size_t k = static_cast<size_t>(i);
        // The emitter is left at the origin, so the length of the position is the distance from
        // the sphere's centre.
        const float r = std::sqrt(s.px[k] * s.px[k] + s.py[k] * s.py[k] + s.pz[k] * s.pz[k]);
        EXPECT_LE(r, 2.0f + 1e-4f);
        const float speed = std::sqrt(s.vx[k] * s.vx[k] + s.vy[k] * s.vy[k] + s.vz[k] * s.vz[k]);
        EXPECT_NEAR(speed, 1.0f, 1e-4f);
        // Outward from the centre.
        EXPECT_GE(s.px[k] * s.vx[k] + s.py[k] * s.vy[k] + s.pz[k] * s.vz[k], -1e-4f);
    }
    ParticleSystem* shell = Make("shell");
    shell->settings.radius = 2.0f;
    // Zero thickness leaves just the surface, so the distance must equal the radius instead of
    // being bounded by it.
    shell->settings.radiusThickness = 0.0f;
    shell->Emit(50);
    for (int i = 0; i < 50; ++i) {
        const size_t k = static_cast<size_t>(i);
        const ParticleData& d = shell->particles();
        EXPECT_NEAR(std::sqrt(d.px[k] * d.px[k] + d.py[k] * d.py[k] + d.pz[k] * d.pz[k]), 2.0f, 1e-4f);
    }
    ParticleSystem* box = Make("box");
    box->settings.shape = ParticleSystem::Shape::Box;
    // boxSize holds full extents, so the limits are half of them, 1 and 2. The zero depth must
    // give exactly 0, hence the check without tolerance.
    box->settings.boxSize = {2, 4, 0};
    box->Emit(200);
    const ParticleData& b = box->particles();
    for (int i = 0; i < b.count; ++i) {
        const size_t k = static_cast<size_t>(i);
        EXPECT_LE(std::fabs(b.px[k]), 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(b.py[k]), 2.0f + 1e-5f);
        EXPECT_EQ(b.pz[k], 0.0f);
    }
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndPauseFreezesEverything) {
    ParticleSystem* ps = Make();
    ps->settings.rateOverTime = 10.0f;
    ps->settings.startLifetime = 1.0f;
    ps->Play();
    for (int i = 0; i < 5; ++i) ps->Step(0.1f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Pause();
    ps->Step(0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    // The first particle is born in step one and ages in the four steps after it: 1.0 - 0.4 = 0.6.
    // The 0.5 s step while paused takes nothing off.
    EXPECT_NEAR(ps->particles().life[0], 0.6f, 1e-5f);
    ps->Play();  // resumes
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    // At a rate of 10 this step would add five particles if Stop had not ended emission. The
    // oldest still has 0.1 s left, so all five survive.
    ps->Step(0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_FALSE(ps->isStopped());  // the live ones still run out their lives
    // The youngest had 0.5 s left, so this outlasts them all. isStopped turns true once emission
    // has ended and no particle is alive.
    ps->Step(1.0f);
    EXPECT_TRUE(ps->isStopped());
    // Particles emitted by hand move even while the system is stopped.
    ps->Emit(1);
    ps->Step(2.0f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, OneMeshHoldsEveryParticleTurnedScaledAndColoured) {
    ParticleSystem* ps = Make();
    ps->settings.startLifetime = 2.0f;
    ps->settings.startSize = 2.0f;
    ps->settings.sizeAtBirth = 1.0f;
    ps->settings.sizeAtDeath = 3.0f;
    // In radians, unlike the Euler angles of transforms, which are in degrees.
    ps->settings.startRotation = 3.14159265f / 2;
    ps->settings.colorOverLife = true;
    ps->settings.color.SetKeys({{Color(1, 0, 0), 0.0f}, {Color(0, 0, 1), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    ps->Emit(3);
    ps->Step(1.0f);  // half way through life
    const Mesh& m = ps->batchMesh();
    // Four vertices and six indices per particle: 3 * 4 = 12 and 3 * 6 = 18. Index 6 therefore
    // opens the second quad, whose vertices start at 4.
    ASSERT_EQ(m.vertexCount(), 12);
    ASSERT_EQ(m.GetTriangles(0).size(), 18u);
    EXPECT_EQ(m.GetTriangles(0)[6], 4u);  // the second particle's first corner
    // Size 2 x lerp(1, 3, 0.5) = 4; the quad's corner (-0.5, -0.5) turned 90 degrees is (0.5, -0.5) x 4.
    const ParticleData& d = ps->particles();
    // The particle may have moved during the step, so its centre is subtracted to leave the
    // corner's offset.
    EXPECT_NEAR(m.vertices()[0].x - d.px[0], 2.0f, 1e-4f);
    EXPECT_NEAR(m.vertices()[0].y - d.py[0], -2.0f, 1e-4f);
    const Color32 c = m.colors32()[0];
    // Half way from red to blue, with alpha half way from 1 to 0, is 127.5 in three channels,
    // which rounds up to 128.
    EXPECT_EQ(c, Color32(128, 0, 128, 128));
}

TEST_F(ParticleSystemTest, TextureSheetFramesRunFromTheTopLeftOverLife) {
    ParticleSystem* ps = Make();
    ps->settings.tilesX = 2;
    ps->settings.tilesY = 2;
    ps->settings.startLifetime = 4.0f;
    ps->Emit(1);
    struct Case {
        float step;
        Vector2 firstCorner;  // the quad's (0, 0) corner
    };
    // Four frames over 4 s last 1 s apiece. The steps add up on one particle to ages 0.5, 1.5, 2.5
    // and 3.5, the middle of each frame, away from rounding at the borders. Texture v grows
    // upwards, so the top row starts at v = 0.5.
    const Case cases[] = {{0.5f, {0.0f, 0.5f}}, {1.0f, {0.5f, 0.5f}}, {1.0f, {0.0f, 0.0f}}, {1.0f, {0.5f, 0.0f}}};
    for (const Case& c : cases) {
        ps->Step(c.step);
        const Vector2 uv = ps->batchMesh().uv(0)[0];
        EXPECT_NEAR(uv.x, c.firstCorner.x, 1e-5f) << ps->particles().life[0];
        EXPECT_NEAR(uv.y, c.firstCorner.y, 1e-5f) << ps->particles().life[0];
    }
}

TEST_F(ParticleSystemTest, SortingPutsTheChosenParticlesLastSoTheyDrawOnTop) {
    ParticleSystem* ps = Make();
    ps->settings.startLifetime = 10.0f;
    ps->settings.shape = ParticleSystem::Shape::Box;
    ps->settings.boxSize = {0, 0, 0};
    ps->Emit(1);
    ps->Step(1.0f);
    // Moving the emitter between the two births gives the particles different x values to tell
    // them apart. The first stays at x 0, as live particles do not follow the emitter.
    ps->transform().SetLocalPosition({5, 0, 0});
    ps->Emit(1);  // the younger one, at x 5
    ps->Step(0.1f);
    struct Case {
        ParticleSystem::SortMode mode;
        float lastX;
    };
    for (const Case& c : {Case{ParticleSystem::SortMode::OldestInFront, 0.0f},
                          Case{ParticleSystem::SortMode::YoungestInFront, 5.0f}}) {
        ps->settings.sortMode = c.mode;
        ps->Step(0.01f);
        const Mesh& m = ps->batchMesh();
        // Vertex 4 is the first corner of the second quad, the one drawn last. That corner lies
        // half a unit left of the centre, so adding 0.5 gives the particle's x.
        EXPECT_NEAR(m.vertices()[4].x + 0.5f, c.lastX, 1e-4f) << static_cast<int>(c.mode);
    }
}

}  // namespace
