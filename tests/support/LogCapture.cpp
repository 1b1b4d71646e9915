/*
 * Copies each engine log message into a list from construction to destruction, so that a test can
 * ask afterwards what was logged.
 */
#include "support/LogCapture.h"

namespace test {

LogCapture::LogCapture() {
  // The callback captures this: the object must stay at one address and unsubscribe before
  // entries_ is gone.
  handle_ = engine::Debug::Subscribe([this](const std::string& text, const std::string&, engine::LogType type) {
    entries_.push_back({text, type});
  });
}

LogCapture::~LogCapture() { engine::Debug::Unsubscribe(handle_); }

bool LogCapture::Contains(const std::string& text) const {
  for (auto& e : entries_)
    if (e.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(const std::string& text, engine::LogType type) const {
  for (auto& e : entries_)
    if (e.type == type && e.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(engine::LogType type) const {
  int n = 0;
  for (auto& e : entries_)
    if (e.type == type) ++n;
  return n;
}

}  // namespace test
