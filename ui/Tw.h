#pragma once
// The tween facade: builders of tween actions, runners per target, and the registries that let
// every tween of a target be stopped at once. Engine-driven tweens play in the frame loop;
// the "X" runners make manual tweens, stepped only by UpdateTweenX.
//
//   tw::RunTween(node, tw::Sequence({tw::ScaleTo(0.2f, 1.2f), tw::Callback([] { ... })}));
//   tw::StopAllTween(node);  // none of its callbacks run
//
// Registries are keyed by instance id and hold their targets weakly: a tween whose target is
// gone is killed at its next update. A UI node's tweens stop when it is disposed (not when it
// moves to another parent). Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/TWAction.h"

namespace engine::ui {
class GObject;
}

namespace ui {

class tw {
 public:
  using Ptr = TWAction::Ptr;
  using Ease = engine::tween::Ease;
  using Tween = engine::tween::Tween;
  static constexpr Ease::Kind kDefaultEase = Ease::kDefault;

  // Builders.
  static Ptr MoveTo(float duration, float x, float y, Ease ease = kDefaultEase);
  static Ptr MoveTo(float duration, engine::Vector2 pos, Ease ease = kDefaultEase);
  static Ptr MoveTo(float duration, float x, float y, float z, Ease ease = kDefaultEase);
  static Ptr MoveBy(float duration, float x, float y, Ease ease = kDefaultEase);
  static Ptr MoveBy(float duration, engine::Vector2 pos, Ease ease = kDefaultEase);
  static Ptr MoveBy(float duration, float x, float y, float z, Ease ease = kDefaultEase);
  static Ptr MoveToX(float duration, float value, Ease ease = kDefaultEase);
  static Ptr MoveToY(float duration, float value, Ease ease = kDefaultEase);
  static Ptr MoveToZ(float duration, float value, Ease ease = kDefaultEase);
  static Ptr MoveByX(float duration, float value, Ease ease = kDefaultEase);
  static Ptr MoveByY(float duration, float value, Ease ease = kDefaultEase);
  static Ptr MoveByZ(float duration, float value, Ease ease = kDefaultEase);
  static Ptr ScaleTo(float duration, float scale, Ease ease = kDefaultEase);
  static Ptr ScaleTo(float duration, float scaleX, float scaleY, Ease ease = kDefaultEase);
  static Ptr ScaleTo(float duration, engine::Vector2 scale, Ease ease = kDefaultEase);
  static Ptr ScaleTo(float duration, float scaleX, float scaleY, float scaleZ, Ease ease = kDefaultEase);
  static Ptr ScaleBy(float duration, float scale, Ease ease = kDefaultEase);
  static Ptr ScaleBy(float duration, float scaleX, float scaleY, Ease ease = kDefaultEase);
  static Ptr ScaleBy(float duration, engine::Vector2 scale, Ease ease = kDefaultEase);
  static Ptr ScaleBy(float duration, float scaleX, float scaleY, float scaleZ, Ease ease = kDefaultEase);
  // The fade runs linear unless an ease is given.
  static Ptr AlphaTo(float duration, float alpha, Ease ease = Ease::Linear);
  static Ptr Rotate(TWKind kind, float duration, float rotation, Ease ease = kDefaultEase);
  static Ptr Shake(float duration, float strength, Ease ease = kDefaultEase);
  static Ptr BezierFromTo(float duration, float fromX, float fromY, float toX, float toY, float length1, float height1,
                          float length2, float height2, int dir);
  static Ptr BezierFromTo(float duration, engine::Vector3 fromPos, engine::Vector3 toPos, float length1, float height1,
                          float length2, float height2, int dir);
  static Ptr Path(float duration, std::vector<engine::Vector3> path, Ease ease = kDefaultEase,
                  engine::tween::PathType pathType = engine::tween::PathType::Linear, int pathMode = 0,
                  int resolution = 10, std::string gizmoColor = "");
  static Ptr Delay(float duration);
  static Ptr Callback(std::function<void()> callback);
  static Ptr Callback(float duration, std::function<void()> callback);
  static Ptr SeqCallback(std::function<void()> callback);
  static Ptr SeqCallback(float duration, std::function<void()> callback);
  static Ptr RemoveSelf(float duration);
  static Ptr TextIntFromTo(float duration, int64_t fromValue, int64_t toValue,
                           TWNumberMode numberMode = TWNumberMode::Normal, std::string prefix = "",
                           std::string suffix = "", Ease ease = kDefaultEase);
  static Ptr TextTemplateValueFromTo(float duration, int64_t fromValue, int64_t toValue, std::string key,
                                     Ease ease = kDefaultEase);
  static Ptr NumberFromTo(float duration, double fromValue, double toValue, std::function<void(double)> stepCallback,
                          Ease ease = kDefaultEase);
  static Ptr Sequence(std::vector<Ptr> actions);

  // Runners: the engine plays the tween at once and kills it when it completes.
  static Tween RunTween(UINode* node, const Ptr& action);
  static Tween RunTween(engine::GameObject* transform, const Ptr& action);
  static Tween RunTween(engine::physics::Body2D* body, const Ptr& action);
  // A UI toolkit node, through its adapter (ui/GObjectNode.h).
  static Tween RunTween(engine::ui::GObject* object, const Ptr& action);
  // Manual tweens, stepped by UpdateTweenX.
  static Tween RunTweenX(UINode* node, const Ptr& action);
  static Tween RunTweenX(engine::GameObject* transform, const Ptr& action);
  static Tween RunTweenX(engine::physics::Body2D* body, const Ptr& action);
  static Tween RunTweenX(engine::ui::GObject* object, const Ptr& action);
  // Kills every tween of the target; no completion or kill callbacks run.
  static void StopAllTween(UINode* node);
  static void StopAllTween(engine::GameObject* transform);
  static void StopAllTween(engine::physics::Body2D* body);
  static void StopAllTween(engine::ui::GObject* object);
  static void ClearAllTween();
  static void UpdateTweenX(float dt);
  // Disposal handlers (engine-driven, manual).
  static void OnTargetRemovedFromStage(UINode& node);
  static void OnTargetRemovedFromStageX(UINode& node);

  // Composites.
  static void RunBezierJump(UINode* node, float normalScale, float toX, float toY, int sign,
                            std::function<void()> onFinish = nullptr);
  static void RunNumber(UINode* node, int64_t fromValue, int64_t toValue, TWNumberMode numberMode, std::string prefix,
                        std::string suffix, float duration, std::function<void()> onFinish = nullptr);
  static void RunTemplateValue(UINode* node, int64_t fromValue, int64_t toValue, std::string key, float duration);

  // Registry sizes (tests, diagnostics): node lists engine-driven / manual, the manual list,
  // transform lists engine-driven / manual.
  struct Counts {
    size_t nodesA, nodesX, listX, objectsB, objectsY;
  };
  static Counts counts();
  static size_t TweenCount(uint64_t instanceId);  // registered tweens of a target, both kinds

 private:
  static Tween RunOn(const TWTarget& target, const Ptr& action, bool manual);
  static void StopTarget(uint64_t id, bool node, bool engineDriven, bool manual, bool clearComplete);
};

}  // namespace ui
