/*
 * Builds particle emitters from in-memory book records, steps the player by hand and checks the
 * component's timers and what arrives in its particle system. Two fixtures open a book, show its
 * first scene and look up the emitter by node id; a failed lookup gives null, so tests assert the
 * pointer before using it. Simulated time moves on when a test calls Frame. Emit creates particles
 * that still carry a marker lifetime, and the following Frame gives them their own life, rotation
 * and velocity, so tests of those values call Emit, then Frame, then read the particle arrays.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "foundation/data/ArrayList.h"
#include "player/components/ParticlesComponent.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using engine::ParticleGradient;
using engine::ParticleSystem;
using ViziVuzuza::Components::ParticlesComponent;

// Steps that add up exactly in binary, so timer edges fall on frame edges; below the 0.1 s a
// frame may add to unscaled tween time.
constexpr float kStep = 0.0625f;
// Frames in one simulated second, 1 / 0.0625 = 16. It is written out separately, so a change to
// kStep needs a matching change here, or the loops counted in seconds cover the wrong span.
constexpr int kPerSecond = 16;

// Fixture for tests that need a single emitter. The particle record is the variable part; the node
// around it takes just a scene type and a rotation, which lets a test change the surroundings
// without touching the record.
class ParticlesComponentTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        // A fixed seed makes the random lives, rotations and drifts repeat from run to run, so the
        // range and spread checks below give the same result each time.
        engine::Random::InitState(11);
    }
    // A page (id 100) with one emitter node (id 1), shown.
    ParticlesComponent* Emitter(Value record, const char* type = "scene2d", DataVector3 rotation = {0, 0, 0}) {
        Value node = NodeRec(1, T({{"particles", record}}));
        // The rotation goes on the node's record, not into the particle record, where a key of the
        // same name means the range of the particles' own starting angles in degrees.
        node.AsTable()->Set("rotation", Value(rotation));
        Project* project = Open(Book({SceneRec(100, type, {{"nodes", L({node})}}), SceneRec(900, "scene2d")}));
        if (!project) return nullptr;
        Show(project->scenes[0]);
        return N(1) ? N(1)->particlesComponent : nullptr;
    }
    // Whether a burst came this frame: a treated newborn has not aged yet.
    static bool Newborn(const ParticlesComponent& c) {
        const engine::ParticleData& d = c.particleSystem->particles();
        // Exact float equality is intended. One step of ageing takes 0.0625 s off life but not off
        // startLife, so a burst is seen in a single frame and can be counted.
        for (int i = 0; i < d.count; ++i)
            if (d.life[static_cast<size_t>(i)] == d.startLife[static_cast<size_t>(i)]) return true;
        return false;
    }
};

TEST_F(ParticlesComponentTest, TheRecordKeyBuildsAnEmitterTheNodeKnows) {
    ParticlesComponent* c = Emitter(T({{"count", 7}}));
    ASSERT_TRUE(c);
    // The emitter also fills the node's mesh slot, so code that reaches the node through
    // meshComponent gets this same object.
    EXPECT_EQ(N(1)->meshComponent, c);
    ASSERT_TRUE(c->particleSystem);
    EXPECT_EQ(c->particleSystem->settings.maxParticles, 7);
    // Without "materials": the default quad with the application's soft dot.
    EXPECT_EQ(c->mesh->vertices()[2], engine::Vector3(1.28f, 1.28f, 0));
    // Two triangles that share the edge between corners 0 and 2; the index order is part of the
    // check, since it fixes the winding.
    EXPECT_EQ(c->mesh->GetTriangles(0), (std::vector<uint32_t>{1, 0, 2, 2, 0, 3}));
    engine::Material* m = c->particleSystem->sharedMaterial();
    ASSERT_TRUE(m && m->shader());
    EXPECT_EQ(m->shader()->name(), "ViziVuzuza/Particles");
    ASSERT_TRUE(m->mainTexture());
    EXPECT_FALSE(log.Contains("Unknown component"));
}

// With shots on, rate is the number of bursts, not particles per second. A part burst counts as a
// whole one, so 2.5 gives three, and a time above zero limits the number as well; the smaller
// limit wins.
TEST_F(ParticlesComponentTest, ShotsComeInBurstsBoundedByCountAndTime) {
    struct Case {
        const char* what;
        float rate;
        float time;
        std::vector<float> bursts;
        // Completion comes one full step after the last burst, not with it: bursts at 0, 1 and 2 s
        // complete at 3 s.
        float complete;  // -1: never
    };
    const Case cases[] = {
        {"rate 2.5 gives three bursts", 2.5f, 0.0f, {0, 1, 2}, 3.0f},
        {"2.5 s of a one-second step gives bursts at 0, 1, 2", 10.0f, 2.5f, {0, 1, 2}, 3.0f},
        {"time cuts a longer count short", 10.0f, 1.5f, {0, 1}, 2.0f},
        {"the count cuts a longer time short", 2.0f, 9.0f, {0, 1}, 2.0f},
    };
    for (const Case& c : cases) {
        // Every case begins with Fresh so that the emitter, timers and callback of the case before
        // do not carry over into this one.
        Fresh();
        ParticlesComponent* p =
            Emitter(T({{"shots", true}, {"rate", c.rate}, {"count", 5}, {"life_time", V2(1, 1)}}));
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(p->shotsStep, 1.0f) << c.what;
        // Room for two bursts of five, so a new burst still fits while particles of the previous
        // one are alive.
        EXPECT_EQ(p->particleSystem->settings.maxParticles, 10) << c.what;
        float completed = -1.0f;
        int calls = 0;
        // Taken before Play, because the first burst is due at time zero and the callback measures
        // from the same moment.
        const float start = engine::Time::time();
        // The callback holds references to locals of this loop pass, so the frames that may fire
        // it have to run before the pass ends.
        p->Play(c.time, [&] {
            completed = engine::Time::time() - start;
            ++calls;
        });
        std::vector<float> bursts;
        // Runs 80 frames, 5 s, well past the latest completion at 3 s, so a surplus burst or a
        // second callback would show up in the counts.
        for (float t = 0; t < 5.0f; t += kStep) {
            // Read before the frame advances the clock. The burst made inside Play is first
            // noticed after the first Frame, yet is recorded as 0.
            const float before = engine::Time::time() - start;
            Frame(kStep);
            if (Newborn(*p)) bursts.push_back(before);
        }
        ASSERT_EQ(bursts.size(), c.bursts.size()) << c.what;
        // One step of slack, because the recorded time is that of the frame's start while the
        // burst may fall due at its end.
        for (size_t i = 0; i < bursts.size(); ++i) EXPECT_NEAR(bursts[i], c.bursts[i], kStep + 1e-4f) << c.what;
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_NEAR(completed, c.complete, 1e-4f) << c.what;
        EXPECT_FALSE(p->playing) << "shots leave the steady flag alone: " << c.what;
    }
}

// A rate of 0 together with a play time of 0 sets no limit on the bursts. Ending such a run with
// Stop cancels the coming bursts and leaves the callback uncalled.
TEST_F(ParticlesComponentTest, EndlessShotsGoOnUntilStopAndThenNeverComplete) {
    ParticlesComponent* p = Emitter(T({{"shots", true}, {"rate", 0.0f}, {"count", 2}, {"life_time", V2(1, 1)}}));
    ASSERT_TRUE(p);
    int calls = 0, bursts = 0;
    p->Play(0.0f, [&] { ++calls; });
    // The 80th frame ends exactly at 5 s, which is why the burst due at that moment counts and the
    // total is six, not five.
    for (int i = 0; i < 5 * kPerSecond; ++i) {  // to 5 s: bursts at 0, 1, 2, 3, 4 and 5
        Frame(kStep);
        bursts += Newborn(*p) ? 1 : 0;
    }
    EXPECT_EQ(bursts, 6);
    p->Stop();
    for (int i = 0; i < 5 * kPerSecond; ++i) {
        Frame(kStep);
        bursts += Newborn(*p) ? 1 : 0;
    }
    EXPECT_EQ(bursts, 6);
    EXPECT_EQ(calls, 0);
}

// For a steady emitter a second Play replaces the running timer instead of adding to it: started
// at 2 s for 5 s, it stops at 7 s. The first callback is dropped, so the total stays at one.
TEST_F(ParticlesComponentTest, ATimedSteadyEmitterStopsOnceAfterItsLastPlay) {
    struct Case {
        const char* what;
        float first, second;  // the second Play comes 2 s after the first; 0: none
        float stopsAt;        // -1: runs on
        int calls;
    };
    const Case cases[] = {
        {"Play(5) stops after 5 s", 5.0f, 0.0f, 5.0f, 1},
        {"Play(5) again at 2 s stops at 7 s", 5.0f, 5.0f, 7.0f, 1},
        {"Play(0) runs on and never calls back", 0.0f, 0.0f, -1.0f, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        ParticlesComponent* p = Emitter(T({{"rate", 4.0f}, {"life_time", V2(0.5f, 0.5f)}}));
        ASSERT_TRUE(p) << c.what;
        int calls = 0;
        // Starts at -1 to match stopsAt in the case that runs on, so one comparison serves both
        // outcomes.
        float stopped = -1.0f;
        const float start = engine::Time::time();
        p->Play(c.first, [&] {
            ++calls;
            stopped = engine::Time::time() - start;
        });
        EXPECT_TRUE(p->playing);
        for (int i = 0; i < 10 * kPerSecond; ++i) {
            // After 32 frames the clock stands at 2 s. This call comes before the frame is run, so
            // the new 5 s count from exactly there.
            if (i == 2 * kPerSecond && c.second > 0) p->Play(c.second, [&] {
                ++calls;
                stopped = engine::Time::time() - start;
            });
            Frame(kStep);
        }
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_NEAR(stopped, c.stopsAt, 1e-4f) << c.what;
        EXPECT_EQ(p->playing, c.stopsAt < 0) << c.what;
        EXPECT_EQ(p->particleSystem->isEmitting(), c.stopsAt < 0) << c.what;
    }
}

TEST_F(ParticlesComponentTest, PausingHoldsTheTimersButNotTheParticles) {
    ParticlesComponent* p = Emitter(T({{"rate", 8.0f}, {"life_time", V2(5, 5)}}));
    ASSERT_TRUE(p);
    int calls = 0;
    p->Play(1.0f, [&] { ++calls; });
    p->Pause();
    for (int i = 0; i < 2 * kPerSecond; ++i) Frame(kStep);
    EXPECT_EQ(calls, 0);
    // Two seconds at 8 per second give about 16 particles, and a life of 5 s keeps them all alive.
    // An emitter halted by its 1 s timer would have made about 8.
    EXPECT_GT(p->particleSystem->particleCount(), 8) << "the system keeps emitting while the timer waits";
    p->UnPause();
    // The timer has its whole second left, 16 frames; the two extra leave room for the callback to
    // arrive.
    for (int i = 0; i < kPerSecond + 2; ++i) Frame(kStep);
    EXPECT_EQ(calls, 1);
}

// The two inputs are the shares of life spent fading in and fading out. The second is measured
// back from the end, so a fade-out of 0.4 starts at 1 - 0.4 = 0.6. A share of 0 drops its
// zero-alpha key.
TEST_F(ParticlesComponentTest, OpacityOverLifeAsFadeKeys) {
    using Keys = std::vector<ParticleGradient::AlphaKey>;
    struct Case {
        float in, out;
        Keys expected;  // alpha, time
    };
    const Case cases[] = {
        {0.25f, 0.25f, {{0, 0}, {1, 0.25f}, {1, 0.75f}, {0, 1}}},
        {0.0f, 0.0f, {{1, 0}, {1, 1}}},
        {0.5f, 0.0f, {{0, 0}, {1, 0.5f}, {1, 1}}},
        {-3.0f, 0.4f, {{1, 0}, {1, 0.6f}, {0, 1}}},  // clamped to 0..1
        {2.0f, 0.0f, {{0, 0}, {1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const Keys got = ParticlesComponent::OpacityKeys(c.in, c.out);
        ASSERT_EQ(got.size(), c.expected.size()) << c.in << " " << c.out;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].alpha, c.expected[i].alpha, 1e-5f) << c.in << " " << c.out << " key " << i;
            EXPECT_NEAR(got[i].time, c.expected[i].time, 1e-5f) << c.in << " " << c.out << " key " << i;
        }
    }
    // Overlapping fades: eight samples of the product, highest near the middle.
    const Keys overlap = ParticlesComponent::OpacityKeys(0.8f, 0.8f);
    ASSERT_EQ(overlap.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const float t = static_cast<float>(i) / 7.0f;
        EXPECT_NEAR(overlap[i].time, t, 1e-6f);
        EXPECT_NEAR(overlap[i].alpha, std::min(t / 0.8f, 1.0f) * std::min((1 - t) / 0.8f, 1.0f), 1e-5f);
    }
    EXPECT_EQ(overlap[0].alpha, 0.0f);
    EXPECT_EQ(overlap[7].alpha, 0.0f);
    EXPECT_GT(overlap[3].alpha, overlap[1].alpha);
    // Equal fades make the curve symmetric, so samples 3 and 4, on either side of the middle,
    // agree.
    EXPECT_NEAR(overlap[3].alpha, overlap[4].alpha, 1e-5f);
}

TEST_F(ParticlesComponentTest, ColourAndAlphaOverLifeReachTheDrawnParticles) {
    ParticlesComponent* p = Emitter(T({{"life_color", L({Value(DataColor32(255, 0, 0, 255)), Value(DataColor32(0, 0, 255, 255))})},
                                       {"life_opacity", V2(0.25f, 0.25f)},
                                       {"life_time", V2(2, 2)},
                                       {"rate", 0.0f}}));
    ASSERT_TRUE(p);
    // The record's rate of 0 leaves this as the single particle, so colour 0 of the batch belongs
    // to it.
    p->particleSystem->Emit(1);
    Frame(kStep);  // treated: a fresh life of 2 s, not yet aged
    struct Case {
        float age;
        engine::Color32 expected;
    };
    const Case cases[] = {
        {0.25f, {223, 0, 32, 128}},  // an eighth of the way: half faded in
        {1.0f, {128, 0, 128, 255}},  // the middle: half way in colour, fully shown
        {1.75f, {32, 0, 223, 128}},  // half faded out
    };
    float age = 0.0f;
    for (const Case& c : cases) {
        // Age carries on from case to case, so the cases have to stay in rising order. The small
        // margin keeps rounding from adding a frame.
        while (age < c.age - 1e-4f) {
            Frame(kStep);
            age += kStep;
        }
        const engine::Color32 got = p->particleSystem->batchMesh().colors32()[0];
        EXPECT_NEAR(got.r, c.expected.r, 1) << c.age;
        EXPECT_EQ(got.g, 0) << c.age;
        EXPECT_NEAR(got.b, c.expected.b, 1) << c.age;
        EXPECT_NEAR(got.a, c.expected.a, 1) << c.age;
    }
}

TEST_F(ParticlesComponentTest, AShortLifeColourListIsReadOnlyAsFarAsItGoes) {
    // Fewer than two entries: what is missing is white, and nothing past the end is read (the
    // sanitizer run would report a read past the list).
    struct Case {
        const char* what;
        Value list;
        engine::Color birth, death;
    };
    const engine::Color red(1, 0, 0), white = engine::Color::white();
    const Case cases[] = {
        {"none", Value(), white, white},
        {"empty", L({}), white, white},
        {"one entry", L({Value(DataColor32(255, 0, 0, 255))}), red, white},
        {"an entry that is no colour", L({Value(5), Value(DataColor32(255, 0, 0, 255))}), white, red},
        {"more than two: the first two", L({Value(DataColor32(255, 0, 0, 255)), Value(DataColor32(255, 255, 255, 255)),
                                           Value(DataColor32(0, 0, 0, 255))}),
         red, white},
    };
    for (const Case& c : cases) {
        const auto keys = ParticlesComponent::ColorKeys(c.list.AsList());
        ASSERT_EQ(keys.size(), 2u) << c.what;
        EXPECT_EQ(keys[0].color, c.birth) << c.what;
        EXPECT_EQ(keys[0].time, 0.0f) << c.what;
        EXPECT_EQ(keys[1].color, c.death) << c.what;
        EXPECT_EQ(keys[1].time, 1.0f) << c.what;
    }
}

// The name is put together from scene type, blending and device support. A shader named in the
// record replaces the whole result, blending suffix included, and the soft variant needs both a 3D
// scene and a device that draws it.
TEST_F(ParticlesComponentTest, TheShaderNameFollowsSceneAndBlending) {
    struct Case {
        const char* type;
        bool soft;  // the device draws soft particles
        Value record;
        const char* expected;
    };
    const Case cases[] = {
        {"scene2d", false, T({{"count", 1}}), "Particles"},
        {"scene2d", false, T({{"blending", "additive"}}), "ParticlesAdditive"},
        {"popup", false, T({{"blending", "additive"}}), "ParticlesPopupAdditive"},
        {"scene2d", false, T({{"shader", "Sparkle"}, {"blending", "normal"}}), "Sparkle"},
        {"scene3d", true, T({{"blending", "additive"}}), "SoftParticlesAdditive"},
        {"scene3d", false, T({{"count", 1}}), "Particles"},
        {"scene2d", true, T({{"count", 1}}), "Particles"},
    };
    for (const Case& c : cases) {
        Fresh();
        // Set after Fresh and before the page is opened, so the flag is in place when the emitter
        // picks its shader.
        player->bookContext.softParticles = c.soft;
        ParticlesComponent* p = Emitter(c.record, c.type);
        ASSERT_TRUE(p) << c.expected;
        // The component keeps the name that was asked for even when the material ends up with the
        // fallback shader, so the two are checked separately.
        EXPECT_EQ(p->shaderName, c.expected);
        ASSERT_TRUE(p->particleSystem->sharedMaterial()) << c.expected;
        const engine::Shader* shader = p->particleSystem->sharedMaterial()->shader();
        ASSERT_TRUE(shader) << c.expected;
        // A shader the application lacks falls back to the plain particles.
        const std::string drawn = std::string(c.expected) == "Sparkle" ? "Particles" : c.expected;
        EXPECT_EQ(shader->name(), "ViziVuzuza/" + drawn);
    }
}

TEST_F(ParticlesComponentTest, NewParticlesGetTheirOwnLifeAndRotationAfterBirth) {
    ParticlesComponent* p = Emitter(T({{"life_time", V2(2, 4)}, {"rotation", V2(10, 20)}, {"rate", 0.0f}}));
    ASSERT_TRUE(p);
    // The marker is the longest life plus 10, here 4 + 10 = 14. It lies outside the record's
    // range, so an untreated particle can be told from one that has its own life.
    EXPECT_EQ(p->particleSystem->settings.startLifetime, 14.0f);
    p->particleSystem->Emit(50);
    EXPECT_EQ(p->particleSystem->particles().life[0], 14.0f) << "marked until the frame step";
    Frame(kStep);
    const engine::ParticleData& d = p->particleSystem->particles();
    float lo = 100, hi = -100;
    for (int i = 0; i < d.count; ++i) {
        const size_t k = static_cast<size_t>(i);
        EXPECT_GE(d.startLife[k], 2.0f);
        EXPECT_LE(d.startLife[k], 4.0f);
        const float degrees = d.rotation[k] * 180.0f / 3.14159265f;
        lo = std::min(lo, degrees);
        hi = std::max(hi, degrees);
    }
    EXPECT_GE(lo, 10.0f - 1e-3f);
    EXPECT_LE(hi, 20.0f + 1e-3f);
    // Fifty draws from a range 10 degrees wide should spread over more than half of it; a single
    // shared value would give 0.
    EXPECT_GT(hi - lo, 5.0f) << "spread over the range, not one value";
}

// A half turn of the node about y adds 180 degrees to the particle's own angle, 30 + 180 = 210.
// Both ends of the range are 30, which takes chance out of the result.
TEST_F(ParticlesComponentTest, AMirroredEmitterTurnsItsParticlesOver) {
    ParticlesComponent* p = Emitter(T({{"rotation", V2(30, 30)}, {"rate", 0.0f}}), "scene2d", {0, 180, 0});
    ASSERT_TRUE(p);
    p->particleSystem->Emit(1);
    Frame(kStep);
    EXPECT_NEAR(p->particleSystem->particles().rotation[0] * 180.0f / 3.14159265f, 210.0f, 1e-3f);
}

TEST_F(ParticlesComponentTest, ZoneEmittersPushNewParticlesOutward) {
    ParticlesComponent* p =
        Emitter(T({{"emitter_type", "SphereZone"}, {"sphere_radius", 3.0f}, {"impulse", 2.0f}, {"rate", 0.0f}}));
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isPointShape);
    // With no starting speed from the system, the speed of 2 measured below comes from the impulse
    // alone.
    EXPECT_EQ(p->particleSystem->settings.startSpeed, 0.0f);
    p->particleSystem->Emit(20);
    Frame(kStep);
    const engine::ParticleData& d = p->particleSystem->particles();
    for (int i = 0; i < d.count; ++i) {
        const size_t k = static_cast<size_t>(i);
        const engine::Vector3 at(d.px[k], d.py[k], d.pz[k]), v(d.vx[k], d.vy[k], d.vz[k]);
        EXPECT_NEAR(v.Magnitude(), 2.0f, 1e-3f);
        // A positive dot product means the velocity points away from the origin, taken here as the
        // centre of the zone.
        EXPECT_GT(engine::Vector3::Dot(at, v), 0.0f);
    }
}

TEST_F(ParticlesComponentTest, DriftJittersVelocitiesWithinHalfItsSize) {
    ParticlesComponent* p = Emitter(T({{"drift", Value(DataVector3{4, 0, 0})}, {"rate", 0.0f}, {"life_time", V2(9, 9)}}));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->hasDrift);
    p->particleSystem->Emit(30);
    // One frame of exactly one fixed step, so a single drift push is measured. With a step of 0.02
    // s, a drift of 4 allows at most 4 / 2 * 0.02 = 0.04 either way.
    Frame(engine::Time::fixedDeltaTime());
    const engine::ParticleData& d = p->particleSystem->particles();
    bool moved = false;
    for (int i = 0; i < d.count; ++i) {
        const size_t k = static_cast<size_t>(i);
        EXPECT_LE(std::fabs(d.vx[k]), 2.0f * engine::Time::fixedDeltaTime() + 1e-5f);
        EXPECT_EQ(d.vy[k], 0.0f);
        moved = moved || d.vx[k] != 0.0f;
    }
    EXPECT_TRUE(moved);
}

TEST_F(ParticlesComponentTest, PrewarmStartsAsIfTheEmitterHadRunItsLongestLife) {
    ParticlesComponent* p = Emitter(T({{"prewarm", true}, {"rate", 10.0f}, {"life_time", V2(1, 3)}}));
    ASSERT_TRUE(p);
    p->Play(0.0f);
    // Lives between 1 and 3 s average 2 s, so at 10 per second about 20 particles are alive once
    // the emitter has settled; 15 leaves room for chance. No Frame is run, so they must come from
    // Play itself.
    EXPECT_GT(p->particleSystem->particleCount(), 15);
    EXPECT_EQ(p->particleSystem->settings.startLifetime, 13.0f) << "back to the marked lifetime";
    // A particle still holding the marker of 13 would fail here, so this also shows that the
    // prewarmed ones got their own lives.
    for (int i = 0; i < p->particleSystem->particleCount(); ++i)
        EXPECT_LE(p->particleSystem->particles().life[static_cast<size_t>(i)], 3.0f);
}

TEST_F(ParticlesComponentTest, AHiddenNodeDrawsNoParticlesButTheyLiveOn) {
    ParticlesComponent* p = Emitter(T({{"rate", 10.0f}, {"life_time", V2(5, 5)}}));
    ASSERT_TRUE(p);
    p->Play(0.0f);
    Frame(kStep);
    N(1)->SetVisible(false);
    N(1)->UpdateVisibility();
    EXPECT_FALSE(p->particleSystem->visible());
    const int before = p->particleSystem->particleCount();
    // Half a second at 10 per second adds about five particles, and none dies within its 5 s, so
    // the count can only rise if the hidden emitter keeps running.
    for (int i = 0; i < 8; ++i) Frame(kStep);
    EXPECT_GT(p->particleSystem->particleCount(), before);
    p->Play(0.0f);  // Play shows the node again
    EXPECT_TRUE(p->particleSystem->visible());
}

}  // namespace

namespace {

using namespace component_test;
using ViziVuzuza::Components::ParticlesComponent;

// Fixture for tests that need whole node records, such as two nodes where one refers to the other
// by id, or a node with its own drawing order.
class ParticlesRecordTest : public ComponentFixture {
protected:
    Project* Page(std::initializer_list<Value> nodes) {
        Project* project = Open(Book({SceneRec(100, "scene2d", {{"nodes", L(nodes)}}), SceneRec(900, "scene2d")}));
        if (project) Show(project->scenes[0]);
        return project;
    }
    ParticlesComponent* P(int id) { return N(id) ? N(id)->particlesComponent : nullptr; }
};

TEST_F(ParticlesRecordTest, ACopyRecordMakesATwinEmitter) {
    ASSERT_TRUE(Page({NodeRec(1, T({{"particles", T({{"count", 9}, {"shots", true}, {"rate", 2.0f}, {"life_time", V2(2, 6)}})}}), {}, 3),
                      NodeRec(2, T({{"particles", T({{"original", 1}})}}))}));
    ParticlesComponent* twin = P(2);
    ASSERT_TRUE(twin && twin->particleSystem);
    EXPECT_NE(twin->particleSystem, P(1)->particleSystem);
    // Twice the source's count of 9. The bursts come 5 s apart while a particle may live 6 s, so
    // two bursts can overlap.
    EXPECT_EQ(twin->particleSystem->settings.maxParticles, 18);
    EXPECT_TRUE(twin->shots);
    EXPECT_EQ(twin->shotsCount, 2);
    EXPECT_EQ(twin->shotsStep, 5.0f);
    EXPECT_EQ(twin->shotsParticles, 9);
    // Node 2 is given no order of its own; the 3 comes across from the source.
    EXPECT_EQ(twin->renderOrder, 3);
    ASSERT_TRUE(twin->particleSystem->sharedMaterial());
    twin->Play(0.0f);
    // No frame has passed, so the first burst is made inside Play.
    EXPECT_EQ(twin->particleSystem->particleCount(), 9);
    EXPECT_EQ(P(1)->particleSystem->particleCount(), 0) << "the source does not play along";
}

TEST_F(ParticlesRecordTest, AParticleMeshOfSeveralPartsIsCutToOneWithALogLine) {
    Value mesh = QuadMesh(1, 1, "red");
    // Splits the quad into two parts of one triangle each, so the index count below tells whether
    // one part or both were kept.
    mesh.AsTable()->Set("indices", L({Ints({0, 1, 2}), Ints({0, 2, 3})}));
    mesh.AsTable()->Set("materials", L({T({{"key", "red"}}), T({{"key", "red"}})}));
    ASSERT_TRUE(Page({NodeRec(1, T({{"particles", mesh}}))}));
    ParticlesComponent* p = P(1);
    ASSERT_TRUE(p && p->mesh);
    EXPECT_EQ(p->mesh->subMeshCount(), 1);
    EXPECT_EQ(log.Count("Invalid particle "), 1);
    p->particleSystem->Emit(2);
    // Two particles times three indices make 6; with both parts kept it would be 12.
    EXPECT_EQ(p->particleSystem->batchMesh().GetTriangles(0).size(), 6u) << "one triangle per particle";
}

// Half opacity may come from the record or from the node, and has to reach the vertex alpha a
// single time: 255 * 0.5 is about 127, while applying it twice would give about 64.
TEST_F(ParticlesRecordTest, OpacityCountsOnceWhateverTheParticleMesh) {
    struct Case {
        const char* what;
        Value record;
        float nodeOpacity;
        int alpha;
    };
    Value withMesh = QuadMesh(1, 1, "red");
    withMesh.AsTable()->Set("opacity", 0.5f);
    const Case cases[] = {
        {"the default quad at half opacity", T({{"opacity", 0.5f}}), 1.0f, 127},
        {"a mesh of the record at half opacity", withMesh, 1.0f, 127},
        {"a half-faded node", T({{"count", 5}}), 0.5f, 127},
    };
    for (const Case& c : cases) {
        Fresh();
        ASSERT_TRUE(Page({NodeRec(1, T({{"particles", c.record}}))})) << c.what;
        ParticlesComponent* p = P(1);
        ASSERT_TRUE(p) << c.what;
        N(1)->SetOpacity(c.nodeOpacity);
        // Passes the changed opacity on by hand, since no frame is run before the colours are
        // read.
        N(1)->UpdateVisibility();
        p->particleSystem->Emit(1);
        EXPECT_NEAR(p->particleSystem->batchMesh().colors32()[0].a, c.alpha, 1) << c.what;
    }
}

TEST_F(ParticlesRecordTest, TheDrawingOrderReachesTheParticles) {
    ASSERT_TRUE(Page({NodeRec(1, T({{"particles", T({{"count", 3}})}}), {}, 4)}));
    ParticlesComponent* p = P(1);
    ASSERT_TRUE(p);
    p->SetRendererSortingOrder(1234);
    EXPECT_EQ(p->particleSystem->sortingOrder(), 1234);
    Frame();
    // The frame may assign the order anew, so the system is compared with what the component now
    // reports and not with 1234.
    EXPECT_EQ(p->particleSystem->sortingOrder(), p->RendererSortingOrder());
}

}  // namespace
