#pragma once
// One cached pool item: its template (or the assets of a whole-resource load) and the copies
// made from it that the pool still has to destroy.
#include <memory>
#include <vector>

#include "engine/base/Resources.h"
#include "engine/core/GameObject.h"

class NewSpawnPool {
 public:
  std::shared_ptr<engine::Asset> prefab;                // null when the load failed
  std::vector<std::shared_ptr<engine::Asset>> prefabs;  // a whole-resource load (SpawnAll)
  bool hasPrefabs = false;                              // prefabs was filled (it may be empty)
  std::vector<engine::Ref<engine::GameObject>> haveObjs;

  // Remembers a copy, forgetting copies destroyed since.
  void Remember(const std::shared_ptr<engine::GameObject>& copy);
  // Copies still alive.
  size_t liveCount() const;
};
