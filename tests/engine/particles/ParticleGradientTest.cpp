#include <gtest/gtest.h>

#include "engine/particles/ParticleGradient.h"

using namespace engine;

namespace {

TEST(ParticleGradientTest, ColourAndAlphaFollowTheirOwnKeys) {
    ParticleGradient g;
    // Given out of order on purpose: the gradient sorts them.
    g.SetKeys({{Color(0, 0, 1, 0.3f), 1.0f}, {Color(1, 0, 0, 0.7f), 0.0f}},
              {{0.0f, 0.0f}, {1.0f, 0.25f}, {1.0f, 0.75f}, {0.0f, 1.0f}});
    struct Case {
        float t;
        Color expected;
    };
    const Case cases[] = {
        {-1.0f, Color(1, 0, 0, 0)},        // before the first key: held flat
        {0.0f, Color(1, 0, 0, 0)},
        {0.125f, Color(0.875f, 0, 0.125f, 0.5f)},
        {0.5f, Color(0.5f, 0, 0.5f, 1)},   // colour keys' own alpha is not used
        {0.875f, Color(0.125f, 0, 0.875f, 0.5f)},
        {1.0f, Color(0, 0, 1, 0)},
        {2.0f, Color(0, 0, 1, 0)},
    };
    for (const Case& c : cases) {
        const Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.t;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.t;
    }
}

TEST(ParticleGradientTest, NoKeysIsOpaqueWhite) {
    const ParticleGradient g;
    const Color c = g.Evaluate(0.4f);
    EXPECT_EQ(c, Color::white());
}

}  // namespace
