#pragma once
// An animator: a small state machine over keyframe clips. Each state plays a clip at a speed;
// transitions leave a state on a trigger or once its normalised time reaches an exit time.
// State behaviours are told when their state is entered, every frame while it runs (with the
// normalised time: 1.0 per clip length, counting on while it loops) and when it is left.
//
// Written in templates as
//   {"type": "Animator", "defaultState": "idle",
//    "states": [{"name": "idle", "speed": 1, "clip": {clip}}, {"name": "spin", "clip": {clip}}],
//    "transitions": [{"from": "idle", "to": "spin", "trigger": "go"},
//                    {"from": "spin", "to": "idle", "exitTime": 1}]}
// ("from" "" or absent: from any state).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/classic_ui/AnimationClip.h"
#include "engine/classic_ui/UIBehaviour.h"

namespace engine::classic {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;
  float length = 0;
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  // A fresh copy for another animator (a copied object); null shares this one.
  virtual std::shared_ptr<StateMachineBehaviour> Clone() const { return nullptr; }
};

// A state behaviour written as functions (scripts).
class StateBehaviourHook : public StateMachineBehaviour {
 public:
  std::function<void(Animator*, std::string)> onEnter, onExit;
  std::function<void(Animator*, std::string, float)> onUpdate;
  void OnStateEnter(Animator& a, const AnimatorStateInfo& s) override;
  void OnStateUpdate(Animator& a, const AnimatorStateInfo& s) override;
  void OnStateExit(Animator& a, const AnimatorStateInfo& s) override;
};

struct AnimatorState {
  std::string name;
  AnimationClipPtr clip;  // null: a state that only waits
  float speed = 1;
  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

struct AnimatorTransition {
  std::string from;  // "": any state
  std::string to;
  std::string trigger;  // "": none
  float exitTime = -1;  // < 0: none
};

class AnimatorController {
 public:
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  AnimatorState* Find(const std::string& name);
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& node, const std::string& where);
};

class Animator : public UIBehaviour {
 public:
  Animator() : UIBehaviour("Animator") {}

  // Each animator works on its own copy (state behaviours cloned where they can be).
  void SetController(const AnimatorController& controller);
  const AnimatorController& controller() const { return controller_; }
  // Adds a behaviour to a state; false (logged) for an unknown state or a null behaviour.
  bool AddBehaviour(const std::string& state, std::shared_ptr<StateMachineBehaviour> b);
  float speed = 1;

  // Enters a state now (the current one is left first); false (logged) for an unknown name.
  bool Play(const std::string& state, float normalizedTime = 0);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  const std::string& currentState() const { return current_; }
  float normalizedTime() const;
  bool IsInState(const std::string& name) const { return current_ == name; }

  void OnEnable() override;
  void Update() override;
  void CopyTo(GameObject& target, CloneMap& map) const override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  AnimatorStateInfo Info() const;
  void Enter(const std::string& name, float normalizedTime);
  template <class F>
  void Tell(const std::string& state, F&& f);
  AnimatorController controller_;
  std::string current_;
  double elapsed_ = 0;
  std::set<std::string> triggers_;
};

}  // namespace engine::classic
