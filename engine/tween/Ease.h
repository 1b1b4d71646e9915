#pragma once
// Easing curves: a small value type mapping t in [0, 1] to the eased progress. The names are
// the ones scripts use ("OutQuad", "InOutBack" …). The engine's default is OutQuad.
#include <optional>
#include <string>
#include <string_view>

namespace engine::tween {

class Ease {
 public:
  enum Kind : int {
    Linear = 1,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
  };
  static constexpr Kind kDefault = OutQuad;
  static constexpr int kCount = InOutBounce;

  constexpr Ease(Kind kind = kDefault) : kind_(kind) {}
  Kind kind() const { return kind_; }
  float Evaluate(float t) const;
  std::string_view name() const;
  static std::optional<Ease> ByName(std::string_view name);
  bool operator==(const Ease&) const = default;

 private:
  Kind kind_;
};

}  // namespace engine::tween
