#pragma once
// The last N items that arrived at an endpoint, oldest first, each numbered from 1. Shared by
// the request threads.
#include <cstdint>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

class RecentItems {
 public:
  explicit RecentItems(size_t capacity) : capacity_(capacity) {}
  // Adds "seq" to the item; the oldest item goes when the store is full.
  void Add(nlohmann::ordered_json item);
  nlohmann::ordered_json List() const;
  void Clear();

 private:
  size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<nlohmann::ordered_json> items_;
  int64_t seq_ = 0;
};
