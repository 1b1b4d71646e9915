/*
 * Hands out objects by name, queued ones before fresh copies of a template. Spawn takes entries
 * from the front of the key's queue until one is alive, then falls back to items. Nothing here
 * adds to the queues, so they shrink unless other code fills them.
 */
#include "ui/SinglePool.h"

#include "engine/base/Debug.h"
#include "engine/classic_ui/Instantiate.h"

using engine::GameObject;

GameObject* SinglePool::Spawn(const std::string& key) {
  if (auto q = poolMap.find(key); q != poolMap.end()) {
    while (!q->second.empty()) {
      GameObject* ready = q->second.front().get();
      q->second.pop_front();
      if (ready != nullptr) return ready;  // destroyed ones are skipped
    }
  }
  // The first live item with the name wins, so a later duplicate is not reached.
  for (auto& item : items) {
    GameObject* tmpl = item.get();
    if (tmpl == nullptr || tmpl->name() != key) continue;
    auto copy = engine::classic::Instantiator::Instantiate(tmpl, gameObject());
    if (!copy) return nullptr;
    copy->SetName(key);
    return copy.get();
  }
  engine::Debug::LogWarning("SinglePool: no item named " + key);
  return nullptr;
}

void SinglePool::DisSpawn(GameObject* obj) {
  if (obj == nullptr) return;
  engine::Object::Destroy(obj);
}
