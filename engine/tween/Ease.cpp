/*
 * Computes easing curves, for one value or a whole array, and translates between kinds and names.
 * Evaluate and EvaluateMany share the formulas in Inside and pin the ends to exactly 0 and 1, so a
 * tween gets the same value by either route. The number of a Kind indexes both the name table and
 * the table of loops, so the enum, kNames and the switch must change together.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <utility>
#include <numbers>

namespace engine::tween {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

// Four arcs of the same parabola, each shifted to its own centre and raised. They meet at 1: at t
// = 1 / 2.75 the first gives 7.5625 / 7.5625 = 1, and the second gives 0.25 + 0.75 = 1.
float BounceOut(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Indexed by the Kind's number; kinds start at 1, so entry 0 only fills the gap.
constexpr std::string_view kNames[] = {
    "",           "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",
    "InCubic",    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",
    "InOutQuint", "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",
    "OutBack",    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};

// The curves inside (0, 1), inlined into Evaluate and into one loop per curve for EvaluateMany.
[[gnu::always_inline]] inline float Inside(Ease::Kind kind, float t) {
  using enum Ease::Kind;
  switch (kind) {
    case Linear: return t;
    case InSine: return 1 - std::cos(t * kPi / 2);
    case OutSine: return std::sin(t * kPi / 2);
    case InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case InQuad: return t * t;
    case OutQuad: return 1 - (1 - t) * (1 - t);
    // The InOut curves squeeze the In shape into the first half and mirror it in the second: 0.25
    // gives 0.125 and 0.75 gives 0.875.
    case InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case InCubic: return t * t * t;
    case OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case InQuart: return t * t * t * t;
    case OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case InQuint: return t * t * t * t * t;
    case OutQuint: return 1 - std::pow(1 - t, 5.0f);
    case InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case InExpo: return std::pow(2.0f, 10 * t - 10);
    case OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case InOutExpo: return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case InCirc: return 1 - std::sqrt(1 - t * t);
    case OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    // Goes below zero first, to about -0.1 near t = 0.42, so callers must accept results outside 0
    // to 1.
    case InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case OutBack: return 1 + (kBack + 1) * std::pow(t - 1, 3.0f) + kBack * std::pow(t - 1, 2.0f);
    case InOutBack: {
      const float c = kBack * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    case InElastic: return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    case OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case InOutElastic: {
      const float c = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
    }
    case InBounce: return 1 - BounceOut(1 - t);
    case OutBounce: return BounceOut(t);
    case InOutBounce: return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
  }
  // Reached by a number that is no Kind, such as K = 0 in the table below; it acts as Linear.
  return t;
}

[[gnu::always_inline]] inline float Curve(Ease::Kind kind, float t) {
  // Some formulas miss their ends: InExpo gives about 0.001 at 0. Pinning makes a tween start and
  // finish exactly.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return Inside(kind, t);
}

template <int K>
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic", "no-trapping-math")]]
#endif
void Many(float* __restrict t, size_t n) {
  // Curve without branches: the formula everywhere, then the ends chosen (so the loop vectorises).
  for (size_t i = 0; i < n; ++i) {
    // The formula also runs for x outside the range, where it may yield NaN (InCirc at 2 takes the
    // root of -3); the selection then discards that result.
    const float x = t[i], inside = Inside(static_cast<Ease::Kind>(K), x);
    t[i] = x <= 0 ? 0.0f : x >= 1 ? 1.0f : inside;
  }
}

// Entry K points to the loop compiled for kind K, so the kind is looked up once per array and not
// once per element.
template <int... K>
constexpr auto ManyTable(std::integer_sequence<int, K...>) {
  return std::array<void (*)(float*, size_t), sizeof...(K)>{&Many<K>...};
}
constexpr auto kMany = ManyTable(std::make_integer_sequence<int, Ease::kCount + 1>{});
}  // namespace

float Ease::Evaluate(float t) const { return Curve(kind_, t); }

void Ease::EvaluateMany(Kind kind, float* t, size_t n) {
  const int k = int(kind);
  kMany[size_t(k >= 1 && k <= kCount ? k : int(Kind::Linear))](t, n);
}

std::string_view Ease::name() const { return kNames[int(kind_)]; }

// Compares exactly, case included, and starts at 1 so that the filler entry can't match.
std::optional<Ease> Ease::ByName(std::string_view name) {
  for (int k = 1; k <= kCount; ++k)
    if (kNames[k] == name) return Ease(static_cast<Kind>(k));
  return std::nullopt;
}

}  // namespace engine::tween
