/*
 * Compares the engine's float easing curves with formulas written out again in double precision.
 * Closed gives the expected value for a kind and a time, with Bounce as the shared piece of the
 * three bounce curves, and the first test walks the kinds against it. A second test pins a few
 * values worked out by hand, since a comparison of two formulas can't notice a mistake they share.
 * The last one checks that names and kinds map to each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/tween/Ease.h"

namespace {
using engine::tween::Ease;

// Four parabolas joined end to end, each picked by the range t falls in. For t = 0.5 the second
// applies, since 2 / 2.75 is about 0.727: 7.5625 * (0.5 - 0.5454...)^2 + 0.75 = 0.765625.
double Bounce(double t) {
  const double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
  if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
  return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

// The closed forms, in double precision.
double Closed(Ease::Kind k, double t) {
  const double pi = std::numbers::pi, c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1, c4 = 2 * pi / 3, c5 = 2 * pi / 4.5;
  // The ends are fixed here because some formulas miss them: InExpo at 0 would give 2^-10, about
  // 0.001, instead of 0.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (k) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // In-out curves run the in shape to the middle and its mirror image after it. At 0.75 this
    // gives 1 - 0.5^2 / 2 = 0.875.
    case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Ease::InQuart: return std::pow(t, 4);
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart: return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
    case Ease::InQuint: return std::pow(t, 5);
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5);
    case Ease::InOutQuint: return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
    case Ease::InExpo: return std::pow(2, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo: return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                     : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InElastic: return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
    case Ease::OutElastic: return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
    case Ease::InOutElastic:
      return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                     : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
    case Ease::InBounce: return 1 - Bounce(1 - t);
    case Ease::OutBounce: return Bounce(t);
    // Each half plays a whole bounce at half height. At 0.25 it is (1 - Bounce(0.5)) / 2 =
    // 0.1171875.
    case Ease::InOutBounce: return t < 0.5 ? (1 - Bounce(1 - 2 * t)) / 2 : (1 + Bounce(2 * t - 1)) / 2;
  }
  // A kind without a case above ends here for times between 0 and 1, and the odd value makes the
  // comparison fail.
  return -1;
}

TEST(Ease, EveryCurveMatchesItsClosedFormAtTheQuarters) {
  // Kinds are numbered from 1 to kCount inclusive.
  for (int k = 1; k <= Ease::kCount; ++k) {
    Ease e(static_cast<Ease::Kind>(k));
    // Quarters are exact in both float and double, so the conversion adds no error and the
    // tolerance covers the curve's own arithmetic.
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0})
      EXPECT_NEAR(e.Evaluate(float(t)), Closed(e.kind(), t), 2e-6) << e.name() << " at " << t;
  }
}

TEST(Ease, KnownValuesPinTheFormulas) {
  // A few exact values, so that a formula copied wrongly into both places is still caught.
  struct Case {
    const char* name;
    // The time to evaluate at and the value expected there: OutQuart at 0.5 is 1 - 0.5^4 = 0.9375,
    // InExpo at 0.5 is 2^-5 = 0.03125.
    float t, want;
  } cases[] = {{"OutQuad", 0.5f, 0.75f},    {"InQuad", 0.25f, 0.0625f},   {"InOutCubic", 0.25f, 0.0625f},
               {"OutQuart", 0.5f, 0.9375f}, {"InOutQuad", 0.75f, 0.875f}, {"OutBounce", 0.5f, 0.765625f},
               {"InExpo", 0.5f, 0.03125f}};
  for (const auto& c : cases) EXPECT_NEAR(Ease::ByName(c.name)->Evaluate(c.t), c.want, 1e-6) << c.name;
}

TEST(Ease, NamesRoundTripAndTheDefaultIsOutQuad) {
  for (int k = 1; k <= Ease::kCount; ++k) {
    Ease e(static_cast<Ease::Kind>(k));
    ASSERT_TRUE(Ease::ByName(e.name()).has_value()) << k;
    EXPECT_EQ(*Ease::ByName(e.name()), e);
  }
  // One letter too many must fail, so a lookup by prefix would not pass.
  EXPECT_FALSE(Ease::ByName("OutQuadd").has_value());
  EXPECT_EQ(Ease().kind(), Ease::OutQuad);
}

}  // namespace
