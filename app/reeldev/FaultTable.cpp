/*
 * Keeps the pending faults, at most one per path, and hands them out to request threads. Each
 * method that touches the list takes the mutex for its whole run, so finding an entry and counting
 * it down is one step.
 */
#include "app/reeldev/FaultTable.h"

#include <algorithm>

namespace {

struct KindText {
  FaultTable::Kind kind;
  const char* text;
};
// Used for both directions; a new kind needs a row here, or ParseKind rejects it and KindName
// gives "?".
constexpr KindText kKinds[] = {
    {FaultTable::Kind::Truncate, "truncate"}, {FaultTable::Kind::Corrupt, "corrupt"},
    {FaultTable::Kind::Status500, "500"},     {FaultTable::Kind::Drop, "drop"},
    {FaultTable::Kind::Slow, "slow"},
};

}  // namespace

std::optional<FaultTable::Kind> FaultTable::ParseKind(std::string_view text) {
  for (const auto& k : kKinds)
    if (text == k.text) return k.kind;
  return std::nullopt;
}

const char* FaultTable::KindName(Kind kind) {
  for (const auto& k : kKinds)
    if (kind == k.kind) return k.text;
  return "?";
}

void FaultTable::Set(Entry entry) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return e.path == entry.path; });
  // A count of 0 therefore just removes the old fault.
  if (entry.count != 0) entries_.push_back(std::move(entry));
}

void FaultTable::Remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return e.path == path; });
}

void FaultTable::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

std::optional<FaultTable::Entry> FaultTable::Take(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
  if (it == entries_.end()) return std::nullopt;
  // Copied before the countdown, as erase would invalidate it. A count of 2 serves two requests
  // and is then gone; a negative one is never lowered.
  Entry taken = *it;
  if (it->count > 0 && --it->count == 0) entries_.erase(it);
  return taken;
}

std::vector<FaultTable::Entry> FaultTable::List() const {
  std::lock_guard lock(mutex_);
  // A copy, so the caller can loop over it without the lock.
  return entries_;
}
