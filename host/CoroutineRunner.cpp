/*
 * Starts waits that end in a callback and keeps the handles of those started under a sign, so that
 * one call can stop the group. The signed YieldAndCallback goes through the plain one, which hands
 * over to YieldAndCall, and files the handle it gets back.
 */
#include "host/CoroutineRunner.h"

#include "engine/base/Debug.h"

CoroutineRunner* CoroutineRunner::instance = nullptr;

CoroutineRunner::CoroutineRunner() { instance = this; }

CoroutineRunner::~CoroutineRunner() {
  // A newer runner may have taken the pointer over in its constructor; an older one dying later
  // must not clear it.
  if (instance == this) instance = nullptr;
}

CoroutineRunner* CoroutineRunner::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

engine::Coroutine CoroutineRunner::YieldAndCallback(engine::YieldInstruction to_yield, Callback callback) {
  return YieldAndCall(to_yield, std::move(callback));
}

engine::Coroutine CoroutineRunner::YieldAndCallback(const std::string& sign, engine::YieldInstruction to_yield,
                                                    Callback callback) {
  engine::Coroutine c = YieldAndCallback(std::move(to_yield), std::move(callback));
  signCoroutineDict[sign].push_back(c);
  return c;
}

void CoroutineRunner::StopAllCoroutines(const std::string& sign) {
  auto it = signCoroutineDict.find(sign);
  // A sign never used returns here without a log line; a used one keeps its map entry and only has
  // its list emptied.
  if (it == signCoroutineDict.end()) return;
  for (auto& c : it->second) StopCoroutine(c);
  engine::Debug::Log("成功停掉" + sign + "的协程");
  it->second.clear();
}

void CoroutineRunner::BreakCoroutine(engine::YieldInstruction to_yield, Callback callback) {
  engine::Coroutine c = YieldAndCallback(std::move(to_yield), std::move(callback));
  StopCoroutine(c);
}
