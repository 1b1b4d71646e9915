#include "ui/TimedObjects.h"

#include "engine/base/Debug.h"

using engine::GameObject;

void DestroyObj::Start() { StartCoroutine(Run()); }

engine::Routine DestroyObj::Run() {
  if (delay > 0) co_await engine::WaitForSeconds{delay};
  if (GameObject* target = obj.get()) engine::Object::Destroy(target);
}

void HideObj::OnEnable() {
  if (pending_.IsValid() && !pending_.IsDone()) StopCoroutine(pending_);
  pending_ = StartCoroutine(Run());
}

void HideObj::OnDisable() {
  if (pending_.IsValid() && !pending_.IsDone()) StopCoroutine(pending_);
  pending_ = {};
}

engine::Routine HideObj::Run() {
  if (delay > 0) co_await engine::WaitForSeconds{delay};
  pending_ = {};  // hiding our own node must not stop this routine from inside
  if (GameObject* target = obj.get()) target->SetActive(false);
}

void ShowObj::Start() { StartCoroutine(Run()); }

engine::Routine ShowObj::Run() {
  if (delay > 0) co_await engine::WaitForSeconds{delay};
  if (isChildren) {
    auto children = gameObject()->children();  // a snapshot: activation may run scripts
    for (auto& child : children)
      if (engine::Object::IsAlive(child.get())) child->SetActive(true);
    co_return;
  }
  for (auto& ref : objs) {
    if (GameObject* target = ref.get()) target->SetActive(true);
    else engine::Debug::LogWarning("ShowObj: a node of objs is missing; skipped");
  }
}
