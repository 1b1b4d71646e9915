#pragma once
#include <string>
#include <vector>

#include "engine/base/Debug.h"

namespace test {

// Records every engine log message while it lives.
class LogCapture {
 public:
  struct Entry {
    std::string text;
    engine::LogType type;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Entry>& entries() const { return entries_; }
  // True when some message contains the text (and, when given, has that type).
  bool Contains(const std::string& text) const;
  bool Contains(const std::string& text, engine::LogType type) const;
  int Count(engine::LogType type) const;
  void Clear() { entries_.clear(); }

 private:
  int handle_;
  std::vector<Entry> entries_;
};

}  // namespace test
