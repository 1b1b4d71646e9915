/*
 * Numbers incoming JSON items and keeps the newest up to a fixed capacity, under one mutex.
 */
#include "app/reeldev/RecentItems.h"

void RecentItems::Add(nlohmann::ordered_json item) {
  std::lock_guard lock(mutex_);
  nlohmann::ordered_json numbered;
  numbered["seq"] = ++seq_;
  for (auto& [k, v] : item.items()) numbered[k] = std::move(v);
  items_.push_back(std::move(numbered));
  while (items_.size() > capacity_) items_.pop_front();
}

nlohmann::ordered_json RecentItems::List() const {
  std::lock_guard lock(mutex_);
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& i : items_) list.push_back(i);
  return list;
}

// Leaves seq_ alone, so numbering continues and a reader can tell new items from cleared ones.
void RecentItems::Clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
}
