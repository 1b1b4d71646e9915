#pragma once
// Keyframe clips: curves of (time, value) keys on properties of the objects under an animated
// root, sampled with linear interpolation. Properties: "localPosition.x|y|z", "localScale.x|y|z",
// "localEulerAngles.z", "anchoredPosition.x|y", "sizeDelta.x|y", "color.r|g|b|a" (of a graphic,
// 0..1), "fillAmount" (of an image), "active" (the object is active while the value is ≥ 0.5).
//
// Written in templates as
//   {"name": "open", "loop": false, "length": 1.0,
//    "curves": [{"path": "Left", "property": "localPosition.x", "keys": [[0, 0], [1, -400]]}]}
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::classic {

struct Keyframe {
  float time = 0, value = 0;
};

struct AnimationCurve {
  std::string path;  // "" the animated object itself, "a/b" below it
  std::string property;
  std::vector<Keyframe> keys;  // sorted by time
  float Evaluate(float time) const;
};

class AnimationClip {
 public:
  std::string name;
  bool loop = false;
  // Seconds; the last key's time when not given.
  float length() const { return length_; }
  void SetLength(float seconds);
  const std::vector<AnimationCurve>& curves() const { return curves_; }
  // Adds a curve (keys sorted; non-finite keys dropped); false with a log line for an unknown property.
  bool AddCurve(AnimationCurve curve);
  // Writes every curve's value at `time` (seconds, wrapped when looping) onto the objects under root.
  void Sample(GameObject* root, float time) const;
  // The time a clip is at after `elapsed` seconds (wrapped when looping, held at the end otherwise).
  float TimeAt(double elapsed) const;

  // From a template's clip object; null with an error line when malformed.
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& node, const std::string& where);
  static bool KnownProperty(const std::string& property);

 private:
  float length_ = 0;
  bool lengthSet_ = false;
  std::vector<AnimationCurve> curves_;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace engine::classic
