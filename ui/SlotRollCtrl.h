#pragma once
// A state behaviour of an animator that calls Lua functions: startFun when its state is
// entered, updateFun and updateFun2 each time the state's animation wraps into a new loop, and
// endFun when the state is left, each with the animated object's name. The functions are
// looked up once, by name, in the table at the dotted path tableName of the chunk chunkName.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/classic_ui/Animator.h"

class SlotRollCtrl : public engine::classic::StateMachineBehaviour, public std::enable_shared_from_this<SlotRollCtrl> {
 public:
  std::string chunkName, tableName;
  std::string startFun, updateFun, updateFun2, endFun;
  std::map<std::string, std::function<void(std::string)>> CallBack;
  float curTime = 0;

  void OnStateEnter(engine::classic::Animator& animator, const engine::classic::AnimatorStateInfo& state) override;
  void OnStateUpdate(engine::classic::Animator& animator, const engine::classic::AnimatorStateInfo& state) override;
  void OnStateExit(engine::classic::Animator& animator, const engine::classic::AnimatorStateInfo& state) override;
  std::shared_ptr<engine::classic::StateMachineBehaviour> Clone() const override;

 private:
  void Bind();
  void Call(const std::string& fun, const engine::classic::Animator& animator);
};
