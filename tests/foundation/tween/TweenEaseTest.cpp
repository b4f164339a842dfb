/*
 * Compares the tween engine's ease functions with double precision references at fixed samples.
 * Cases() holds one row for each ease with its number, its function and its reference, plus any
 * end values that replace the reference. The first two tests walk that table, one for the curves
 * and one for the lookup by number, so a new ease needs a row at the position of its number. The
 * remaining tests check single properties with literal numbers and don't use the table.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/tween/Tween.h"
#include "tests/foundation/tween/PennerEquations.h"

// The eases against the published easing equations in their (t, b, c, d) form, evaluated in
// double precision with b = 0, c = 1, d = 1. Where books were authored against a variant (the expo
// eases have no special case at their ends, the in-out elastic uses period 0.3) the table says so.
namespace {

using Reference = std::function<double(double t)>;
constexpr double kPi = 3.14159265358979323846;

using penner::InBounce;
using penner::OutBounce;

// Amplitude 1 with period p; the shift s of a quarter period puts the sine at -1 when t is 1, so
// the curve arrives at 1. The case for 0 is needed: with p = 0.3 the formula alone gives about
// -0.00049 there, far outside the test's tolerance.
double InElastic(double t, double p) {
    if (t == 0) return 0;
    if (t == 1) return 1;
    double s = p / 4;
    t -= 1;
    return -(std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}
// The mirror of InElastic. Here the formula meets 0 by itself, and the case for 1 matters: with p
// = 0.3 the decaying sine would still leave about 1.00049.
double OutElastic(double t, double p) {
    if (t == 0) return 0;
    if (t == 1) return 1;
    double s = p / 4;
    return std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}
double InOutElastic(double t, double p) {
    if (t == 0) return 0;
    t *= 2;
    // t is already doubled, so the end of the range is 2 here.
    if (t == 2) return 1;
    double s = p / 4;
    if (t < 1) {
        t -= 1;
        return -0.5 * (std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
    }
    // The midpoint lands in this half: 0.5 doubles to 1, becomes 0, and the sine of -1 gives -0.5
    // + 1 = 0.5.
    t -= 1;
    return std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * 0.5 + 1;
}

// Sets how far the back eases swing past their ends. For the out form the peak lies at t = 1 - 2s
// / (3(s + 1)), about 0.58, with a value of about 1.1, which the overshoot test below finds by
// scanning.
constexpr double kBackS = 1.70158;

// v is a float like the samples, because the two are matched by exact equality.
struct Point {
    float v;
    double expected;
};

// One row of the table. The function is a plain pointer, so the lookup test can compare addresses
// as well as results.
struct EaseCase {
    Tween::EaseType type;
    Tween::Ease::Function function;
    Reference reference;
    // Values where the authored variant departs from the published equation.
    std::vector<Point> authored;
};

// Built on the first call and shared by reference afterwards. The rows stand in the order of the
// enum's numbers, from 0 to 32, and the lookup test fails if one is out of place.
const std::vector<EaseCase>& Cases() {
    using E = Tween::EaseType;
    using F = Tween::Ease;
    static const std::vector<EaseCase> cases = {
        {E::linear, F::linear, [](double t) { return t; }, {}},
        {E::clerp, F::clerp, [](double t) { return t; }, {}},
        {E::spring, F::spring,
         [](double t) {
             // The clamp also keeps the power below defined: past 1 its base would be negative,
             // and a fractional exponent would then give NaN.
             double c = std::clamp(t, 0.0, 1.0);
             return (c + std::sin(c * kPi * (0.2 + 2.5 * c * c * c)) * std::pow(1 - c, 2.2)) * (1 + 1.2 * (1 - c));
         },
         {}},
        {E::easeInQuad, F::easeInQuad, [](double t) { return t * t; }, {}},
        {E::easeOutQuad, F::easeOutQuad, [](double t) { return -t * (t - 2); }, {}},
        {E::easeInOutQuad, F::easeInOutQuad,
         [](double t) {
             // Doubling maps the first half to 0..1 and the second to 1..2. For t = 0.75 this
             // gives 1.5, then 0.5 after the subtraction, and -0.5 * (0.5 * -1.5 - 1) = 0.875.
             t *= 2;
             if (t < 1) return 0.5 * t * t;
             t -= 1;
             return -0.5 * (t * (t - 2) - 1);
         },
         {}},
        {E::easeInCubic, F::easeInCubic, [](double t) { return t * t * t; }, {}},
        {E::easeOutCubic, F::easeOutCubic,
         [](double t) {
             t -= 1;
             return t * t * t + 1;
         },
         {}},
        {E::easeInOutCubic, F::easeInOutCubic,
         [](double t) {
             t *= 2;
             if (t < 1) return 0.5 * t * t * t;
             // Measured back from the end, so t runs from -1 to 0 here. For an input of 0.75 it is
             // -0.5, giving 0.5 * (-0.125 + 2) = 0.9375.
             t -= 2;
             return 0.5 * (t * t * t + 2);
         },
         {}},
        {E::easeInQuart, F::easeInQuart, [](double t) { return t * t * t * t; }, {}},
        {E::easeOutQuart, F::easeOutQuart,
         [](double t) {
             t -= 1;
             // An even power loses the sign of t, so the term is subtracted from 1, where the
             // cubic and quintic forms can add it.
             return -(t * t * t * t - 1);
         },
         {}},
        {E::easeInOutQuart, F::easeInOutQuart,
         [](double t) {
             t *= 2;
             if (t < 1) return 0.5 * t * t * t * t;
             t -= 2;
             return -0.5 * (t * t * t * t - 2);
         },
         {}},
        {E::easeInQuint, F::easeInQuint, [](double t) { return t * t * t * t * t; }, {}},
        {E::easeOutQuint, F::easeOutQuint,
         [](double t) {
             t -= 1;
             return t * t * t * t * t + 1;
         },
         {}},
        {E::easeInOutQuint, F::easeInOutQuint,
         [](double t) {
             t *= 2;
             if (t < 1) return 0.5 * t * t * t * t * t;
             t -= 2;
             return 0.5 * (t * t * t * t * t + 2);
         },
         {}},
        {E::easeInSine, F::easeInSine, [](double t) { return -std::cos(t * (kPi / 2)) + 1; }, {}},
        {E::easeOutSine, F::easeOutSine, [](double t) { return std::sin(t * (kPi / 2)); }, {}},
        {E::easeInOutSine, F::easeInOutSine, [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }, {}},
        {E::easeInExpo, F::easeInExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); },
         {{0.0f, 0.0009765625}}},
        {E::easeOutExpo, F::easeOutExpo, [](double t) { return t == 1 ? 1 : -std::pow(2, -10 * t) + 1; },
         {{1.0f, 0.9990234375}}},
        {E::easeInOutExpo, F::easeInOutExpo,
         [](double t) {
             // Written as 0.0 because a lambda without a declared return type needs the same type
             // from each return. Both ends are overridden by the row's authored values, 0.5 / 1024
             // and 1 - 0.5 / 1024.
             if (t == 0) return 0.0;
             if (t == 1) return 1.0;
             t *= 2;
             if (t < 1) return 0.5 * std::pow(2, 10 * (t - 1));
             t -= 1;
             return 0.5 * (-std::pow(2, -10 * t) + 2);
         },
         {{0.0f, 0.00048828125}, {1.0f, 0.99951171875}}},
        {E::easeInCirc, F::easeInCirc, [](double t) { return -(std::sqrt(1 - t * t) - 1); }, {}},
        {E::easeOutCirc, F::easeOutCirc,
         [](double t) {
             t -= 1;
             return std::sqrt(1 - t * t);
         },
         {}},
        {E::easeInOutCirc, F::easeInOutCirc,
         [](double t) {
             t *= 2;
             if (t < 1) return -0.5 * (std::sqrt(1 - t * t) - 1);
             // For an input of 0.7 this is 1.4 - 2 = -0.6, the root is 0.8 and the result 0.9.
             t -= 2;
             return 0.5 * (std::sqrt(1 - t * t) + 1);
         },
         {}},
        {E::easeInBounce, F::easeInBounce, InBounce, {}},
        {E::easeOutBounce, F::easeOutBounce, OutBounce, {}},
        {E::easeInOutBounce, F::easeInOutBounce,
         [](double t) { return t < 0.5 ? InBounce(t * 2) * 0.5 : OutBounce(t * 2 - 1) * 0.5 + 0.5; },
         {}},
        {E::easeInBack, F::easeInBack, [](double t) { return t * t * ((kBackS + 1) * t - kBackS); }, {}},
        {E::easeOutBack, F::easeOutBack,
         [](double t) {
             t -= 1;
             return t * t * ((kBackS + 1) * t + kBackS) + 1;
         },
         {}},
        {E::easeInOutBack, F::easeInOutBack,
         [](double t) {
             // The in-out form enlarges the constant, to about 2.595, since each half is scaled by
             // 0.5.
             double s = kBackS * 1.525;
             t *= 2;
             if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
             t -= 2;
             return 0.5 * (t * t * ((s + 1) * t + s) + 2);
         },
         {}},
        {E::easeInElastic, F::easeInElastic, [](double t) { return InElastic(t, 0.3); }, {}},
        {E::easeOutElastic, F::easeOutElastic, [](double t) { return OutElastic(t, 0.3); }, {}},
        // Authored with the plain period 0.3 rather than the in-out default of 0.45.
        {E::easeInOutElastic, F::easeInOutElastic, [](double t) { return InOutElastic(t, 0.3); }, {}},
    };
    return cases;
}

std::string Name(Tween::EaseType type) { return "ease number " + std::to_string(static_cast<int>(type)); }

TEST(TweenEase, EveryEaseFollowsThePublishedEquationAcrossItsRange) {
    // Contains the exact ends, the midpoint where the in-out halves meet, and points in each of
    // the four bounce segments.
    const std::vector<float> samples = {0.0f, 0.1f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f, 0.58f, 0.6f, 0.7f, 0.75f, 0.8f, 0.95f, 1.0f};
    for (const EaseCase& c : Cases()) {
        for (float v : samples) {
            // The float sample is widened, so the reference sees the same rounded input as the
            // ease. The tolerance then covers only the float arithmetic of the ease.
            double expected = c.reference(v);
            for (const Point& p : c.authored)
                if (p.v == v) expected = p.expected;
            EXPECT_NEAR(c.function(v), expected, 2e-6) << Name(c.type) << " at " << v;
        }
    }
}

TEST(TweenEase, EaseNumbersSelectTheirFunctionAndUnknownNumbersGiveInOutQuad) {
    int number = 0;
    for (const EaseCase& c : Cases()) {
        EXPECT_EQ(static_cast<int>(c.type), number++) << "the table is in stored order";
        EXPECT_EQ(Tween::Ease::ForType(c.type), c.function) << Name(c.type);
        // The second lookup is checked by its result, as what it returns is called and not
        // compared.
        EXPECT_EQ(Tween::GetEaseFunction(c.type)(0.3f), c.function(0.3f)) << Name(c.type);
    }
    // One below the first number, one past the last row, and one far off.
    for (int unknown : {-1, 33, 1000}) {
        auto type = static_cast<Tween::EaseType>(unknown);
        EXPECT_EQ(Tween::Ease::ForType(type), &Tween::Ease::easeInOutQuad) << unknown;
        EXPECT_EQ(Tween::GetEaseFunction(type)(0.3f), Tween::Ease::easeInOutQuad(0.3f)) << unknown;
    }
}

TEST(TweenEase, ExpoEndsShortOfItsEndsAsAuthored) {
    // The ends miss by 2 to the power -10: 1 - 1/1024 here and 1/1024 at the start of the in form.
    EXPECT_FLOAT_EQ(Tween::Ease::easeOutExpo(1.0f), 0.9990234f);
    EXPECT_FLOAT_EQ(Tween::Ease::easeInExpo(0.0f), 0.0009765625f);
}

TEST(TweenEase, OnlySpringClampsInputOutsideTheUnitRange) {
    EXPECT_FLOAT_EQ(Tween::Ease::spring(-0.5f), Tween::Ease::spring(0.0f));
    EXPECT_FLOAT_EQ(Tween::Ease::spring(1.5f), Tween::Ease::spring(1.0f));
    EXPECT_FLOAT_EQ(Tween::Ease::linear(1.5f), 1.5f);
    // The curves simply continue outside the range: (-0.5) squared is 0.25, and below -1.5 * (1.5
    // - 2) is 0.75.
    EXPECT_FLOAT_EQ(Tween::Ease::easeInQuad(-0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Tween::Ease::easeOutQuad(1.5f), 0.75f);
}

TEST(TweenEase, BackOvershootsByTenPercentNearSixtyPercentOfTheWay) {
    float peak = 0.0f;
    float peakAt = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        float v = static_cast<float>(i) / 1000.0f;
        // The strict comparison keeps the first sample that reaches the highest value.
        if (float e = Tween::Ease::easeOutBack(v); e > peak) {
            peak = e;
            peakAt = v;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 0.001f);
    EXPECT_NEAR(peakAt, 0.58f, 0.01f);
}

}  // namespace
