#pragma once
// Faults injected into content answers, per file path, each for a number of requests.
// Shared by the request threads.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FaultTable {
 public:
  enum class Kind { Truncate, Corrupt, Status500, Drop, Slow };
  struct Entry {
    std::string path;  // relative to the content folder, "/"-separated
    Kind kind = Kind::Status500;
    int64_t count = 1;       // requests left; negative: every request
    int64_t delayMs = 2000;  // Slow only
  };

  static std::optional<Kind> ParseKind(std::string_view text);
  static const char* KindName(Kind kind);

  // Replaces the fault of the entry's path.
  void Set(Entry entry);
  void Remove(const std::string& path);
  void Clear();
  // The fault for this request of the path, if any; uses up one of its count.
  std::optional<Entry> Take(const std::string& path);
  std::vector<Entry> List() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};
