/*
 * Tracks a pool's copies through engine::Ref, where a destroyed copy reads as null: Remember drops
 * those entries, liveCount skips them.
 */
#include "ui/NewSpawnPool.h"

#include <algorithm>

void NewSpawnPool::Remember(const std::shared_ptr<engine::GameObject>& copy) {
  std::erase_if(haveObjs, [](const engine::Ref<engine::GameObject>& r) { return r.get() == nullptr; });
  haveObjs.emplace_back(copy);
}

size_t NewSpawnPool::liveCount() const {
  return static_cast<size_t>(
      std::count_if(haveObjs.begin(), haveObjs.end(), [](const auto& r) { return r.get() != nullptr; }));
}
