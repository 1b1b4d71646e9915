#pragma once
// Easing curves: a small value type mapping t in [0, 1] to the eased progress. The names are
// the ones scripts use ("OutQuad", "InOutBack" …). The engine's default is OutQuad.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::tween {

class Ease {
 public:
  // Scoped, so that an ease never converts to a number (an overload taking a coordinate).
  enum class Kind : int {
    Linear = 1,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
  };
  static constexpr Kind Linear = Kind::Linear;
  static constexpr Kind InSine = Kind::InSine;
  static constexpr Kind OutSine = Kind::OutSine;
  static constexpr Kind InOutSine = Kind::InOutSine;
  static constexpr Kind InQuad = Kind::InQuad;
  static constexpr Kind OutQuad = Kind::OutQuad;
  static constexpr Kind InOutQuad = Kind::InOutQuad;
  static constexpr Kind InCubic = Kind::InCubic;
  static constexpr Kind OutCubic = Kind::OutCubic;
  static constexpr Kind InOutCubic = Kind::InOutCubic;
  static constexpr Kind InQuart = Kind::InQuart;
  static constexpr Kind OutQuart = Kind::OutQuart;
  static constexpr Kind InOutQuart = Kind::InOutQuart;
  static constexpr Kind InQuint = Kind::InQuint;
  static constexpr Kind OutQuint = Kind::OutQuint;
  static constexpr Kind InOutQuint = Kind::InOutQuint;
  static constexpr Kind InExpo = Kind::InExpo;
  static constexpr Kind OutExpo = Kind::OutExpo;
  static constexpr Kind InOutExpo = Kind::InOutExpo;
  static constexpr Kind InCirc = Kind::InCirc;
  static constexpr Kind OutCirc = Kind::OutCirc;
  static constexpr Kind InOutCirc = Kind::InOutCirc;
  static constexpr Kind InBack = Kind::InBack;
  static constexpr Kind OutBack = Kind::OutBack;
  static constexpr Kind InOutBack = Kind::InOutBack;
  static constexpr Kind InElastic = Kind::InElastic;
  static constexpr Kind OutElastic = Kind::OutElastic;
  static constexpr Kind InOutElastic = Kind::InOutElastic;
  static constexpr Kind InBounce = Kind::InBounce;
  static constexpr Kind OutBounce = Kind::OutBounce;
  static constexpr Kind InOutBounce = Kind::InOutBounce;
  static constexpr Kind kDefault = OutQuad;
  static constexpr int kCount = int(Kind::InOutBounce);

  constexpr Ease(Kind kind = kDefault) : kind_(kind) {}
  Kind kind() const { return kind_; }
  float Evaluate(float t) const;
  // Evaluate for each of t[0..n) in place, with the same results, one loop per curve.
  static void EvaluateMany(Kind kind, float* t, size_t n);
  std::string_view name() const;
  static std::optional<Ease> ByName(std::string_view name);
  bool operator==(const Ease&) const = default;

 private:
  Kind kind_;
};

}  // namespace engine::tween
