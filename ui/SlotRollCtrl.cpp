/*
 * Passes the enter, loop and exit events of an animator state on to named Lua functions. Entering
 * the state binds the functions into CallBack while that map is empty, so a binding that found
 * nothing is tried again on the next entry. OnStateUpdate compares the fraction of the current
 * loop with curTime to notice a new loop, and each event goes through Call, which looks the
 * function up and logs its errors.
 */
#include "ui/SlotRollCtrl.h"

#include <cmath>
#include <exception>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "lua/LuaManager.h"

using engine::lua::LuaRef;

void SlotRollCtrl::Bind() {
  LuaManager* lm = LuaManager::Instance();
  if (lm == nullptr) {
    engine::Debug::LogError("SlotRollCtrl: no Lua runtime to bind " + chunkName);
    return;
  }
  LuaRef chunk = lm->GetChunkTab(chunkName);
  LuaRef table = chunk.IsTable() ? chunk.GetPath<LuaRef>(tableName) : LuaRef();
  if (!table.IsTable()) {
    engine::Debug::LogError("SlotRollCtrl: no table " + tableName + " in chunk " + chunkName);
    return;
  }
  // Each name is handled by itself: an empty one is skipped and a wrong one only warned about, so
  // the rest still bind.
  for (const std::string* name : {&startFun, &updateFun, &updateFun2, &endFun}) {
    if (name->empty()) continue;
    LuaRef fn = table.Get(*name);
    if (!fn.IsFunction()) {
      engine::Debug::LogWarning("SlotRollCtrl: " + tableName + "." + *name + " is not a function");
      continue;
    }
    // The lambda holds its own copy of fn, so the reference lasts as long as the map entry.
    CallBack[*name] = [fn](std::string objName) { fn.Call<void>(objName); };  // a repeated name overwrites
  }
}

void SlotRollCtrl::Call(const std::string& fun, const engine::classic::Animator& animator) {
  if (fun.empty()) return;
  auto it = CallBack.find(fun);
  // A function that was not bound is passed over without a log; Bind has already reported the
  // cause.
  if (it == CallBack.end() || !it->second) return;
  const std::string objName = animator.gameObject() ? animator.gameObject()->name() : std::string();
  // A standard exception from the script ends here as a log line and does not unwind into the
  // animator's update.
  try {
    auto f = it->second;  // the callback may rebind
    f(objName);
  } catch (const std::exception& e) { engine::Debug::LogError("SlotRollCtrl." + fun + ": " + e.what()); }
}

void SlotRollCtrl::OnStateEnter(engine::classic::Animator& animator, const engine::classic::AnimatorStateInfo&) {
  curTime = 0;  // a new run: no wrap carried over from the last one
  if (!chunkName.empty() && !tableName.empty() && CallBack.empty()) Bind();
  Call(startFun, animator);
}

void SlotRollCtrl::OnStateUpdate(engine::classic::Animator& animator, const engine::classic::AnimatorStateInfo& state) {
  float f = std::fmod(state.normalizedTime, 1.f);
  if (!std::isfinite(f) || f < 0) f = 0;
  // The fraction falls only when a new loop begins: normalized times 0.95 and then 1.05 give 0.95
  // and 0.05, which triggers the calls.
  if (curTime > f) {
    Call(updateFun, animator);
    Call(updateFun2, animator);
  }
  curTime = f;
}

void SlotRollCtrl::OnStateExit(engine::classic::Animator& animator, const engine::classic::AnimatorStateInfo&) {
  Call(endFun, animator);
}

// Copies the settings only. CallBack stays empty and curTime 0, so the copy looks its functions up
// on its own first entry.
std::shared_ptr<engine::classic::StateMachineBehaviour> SlotRollCtrl::Clone() const {
  auto c = std::make_shared<SlotRollCtrl>();
  c->chunkName = chunkName;
  c->tableName = tableName;
  c->startFun = startFun;
  c->updateFun = updateFun;
  c->updateFun2 = updateFun2;
  c->endFun = endFun;
  return c;
}
