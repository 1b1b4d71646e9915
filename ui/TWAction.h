#pragma once
// A tween action: what to animate, built once and run on a target (a UI node, a transform of a
// scene object, or a 2-D body) by the facade `tw`. One class; `kind` says which action it is.
// Each run builds a new engine tween that reads the target when it starts (after its delay).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
namespace physics {
class Body2D;
}
}  // namespace engine

namespace ui {

class UINode;

enum class TWKind {
  TWMoveTo,
  TWMoveBy,
  TWMoveAxisTo,
  TWMoveAxisBy,
  TWScaleTo,
  TWScaleBy,
  TWAlphaTo,
  TWRotateTo,
  TWRotateBy,
  TWRotateXTo,
  TWRotateXBy,
  TWRotateYTo,
  TWRotateYBy,
  TWRotateZTo,
  TWRotateZBy,
  TWShake,
  TWBezierFromTo,
  TWBezierFromToXZY,
  TWPath,
  TWDelay,
  TWCallback,
  TWSeqCallback,
  TWRemoveSelf,
  TWTextIntFromTo,
  TWTextTemplateValueFromTo,
  TWNumberFromTo,
  TWSequence,
};

// How a counted number is shown (TextIntFromTo, RunNumber).
enum class TWNumberMode {
  Normal = 0,
  KMBT = 1,
  Currency = 2,
  Currency3 = 3,
  Currency30 = 4,
  Currency2 = 5,
  Currency20 = 6,
  Thousand = 7
};

// A tween's target: exactly one of the three, held weakly.
struct TWTarget {
  enum Type { Node, Transform, Body } type = Node;
  engine::Ref<UINode> node;
  engine::Ref<engine::GameObject> object;  // a transform's object, or a body's
  engine::Ref<engine::physics::Body2D> body;
  uint64_t id = 0;  // instance id of the node, object or body

  static TWTarget Of(UINode* n);
  static TWTarget Of(engine::GameObject* go);
  static TWTarget Of(engine::physics::Body2D* b);
  bool alive() const;
};

class TWAction : public std::enable_shared_from_this<TWAction> {
 public:
  using Ptr = std::shared_ptr<TWAction>;
  explicit TWAction(TWKind kind, float duration = 0) : kind(kind), _duration(duration) {}

  TWKind kind;
  float _duration = 0;
  engine::tween::Ease ease{engine::tween::Ease::Linear};
  int loops = 1;
  float delay = 0;

  // Operands (which ones a kind reads is in its builder).
  engine::Vector3 value;  // end point, scale, rotation, strength
  bool hasZ = false;      // built with a z (moves and scales)
  uint8_t axis = engine::tween::AxisAll;
  engine::Vector3 from, to;  // Bezier ends
  float length1 = 0, height1 = 0, length2 = 0, height2 = 0;
  int dir = 0;
  std::vector<engine::Vector3> path;
  engine::tween::PathType pathType = engine::tween::PathType::Linear;
  int pathMode = 0;
  int resolution = 10;
  std::string gizmoColor;
  int64_t fromInt = 0, toInt = 0;
  double fromNumber = 0, toNumber = 0;
  TWNumberMode numberMode = TWNumberMode::Normal;
  std::string prefix, suffix, key;
  std::function<void()> callback;
  std::function<void(double)> stepCallback;
  std::vector<Ptr> actions;  // a sequence's

  Ptr SetLoop(int n) {
    loops = n;
    return shared_from_this();
  }
  Ptr SetDelay(float seconds) {
    delay = seconds;
    return shared_from_this();
  }
  Ptr SetEase(engine::tween::Ease e) {
    ease = e;
    return shared_from_this();
  }
  const char* kindName() const;

  // Builds the engine tween for the target, or an empty handle when this action has none for
  // that kind of target.
  engine::tween::Tween ApplyTween(const TWTarget& target) const;
  // Inside a sequence: whether the action builds its own tween, and how it joins.
  bool allowApplySequenceTween() const;
  void ApplySequence(engine::tween::Tween& sequence, engine::tween::Tween tween) const;

 private:
  engine::tween::Tween Build(const TWTarget& target) const;
  void Settings(engine::tween::Tween& t, const TWTarget& target, bool withEase, bool withLoops) const;
};

// The counted value shown by TextIntFromTo in `mode`, with prefix and suffix ("" stays "").
std::string FormatCount(int64_t v, TWNumberMode mode, const std::string& prefix, const std::string& suffix);

// Cubic Bezier control points of the 2-D arc (c1, c2) and of the 3-D arc.
void BezierControls2D(double fx, double fy, double tx, double ty, double l1, double h1, double l2, double h2, int dir,
                      double out[4]);
void BezierControls3D(const engine::Vector3& from, const engine::Vector3& to, double l1, double h1, double l2,
                      double h2, int dir, engine::Vector3& c1, engine::Vector3& c2);

}  // namespace ui
