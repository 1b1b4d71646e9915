#include "engine/base/Debug.h"

#include <execinfo.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::recursive_mutex mutex;
  bool enabled = true;
  bool console = true;
  LogType consoleLevel = LogType::Log;
  StackTraceMode modes[5] = {StackTraceMode::Full, StackTraceMode::Full, StackTraceMode::Full,
                             StackTraceMode::Full, StackTraceMode::Full};
  std::map<int, Debug::Listener> listeners;
  int nextHandle = 1;
  std::ofstream file;
  int depth = 0;  // guards against a listener that logs
};

LogState& State() {
  static LogState* state = new LogState();
  return *state;
}

std::string CaptureStack() {
  void* frames[32];
  int n = backtrace(frames, 32);
  char** names = backtrace_symbols(frames, n);
  std::string out;
  if (names == nullptr) return out;
  for (int i = 3; i < n; ++i) {  // skip the logger's own frames
    out += names[i];
    out += '\n';
  }
  free(names);
  return out;
}

}  // namespace

const char* Debug::TypeName(LogType type) {
  switch (type) {
    case LogType::Log: return "Log";
    case LogType::Warning: return "Warning";
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void Debug::Write(LogType type, std::string_view text) {
  LogState& s = State();
  std::vector<Listener> listeners;
  std::string message(text);
  std::string stack;
  {
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return;
    if (s.modes[static_cast<int>(type)] == StackTraceMode::Full) stack = CaptureStack();
    if (s.console && static_cast<int>(type) >= static_cast<int>(s.consoleLevel)) {
      std::fprintf(stderr, "[%s] %s\n", TypeName(type), message.c_str());
    }
    if (s.file.is_open()) {
      s.file << '[' << TypeName(type) << "] " << message << '\n';
      s.file.flush();
    }
    if (s.depth > 0) return;
    for (auto& [h, l] : s.listeners) listeners.push_back(l);
    ++s.depth;
  }
  for (auto& l : listeners) {
    try {
      l(message, stack, type);
    } catch (...) {
    }
  }
  std::lock_guard lock(s.mutex);
  --s.depth;
}

void Debug::Log(std::string_view text) { Write(LogType::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogType::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogType::Error, text); }
void Debug::LogAssert(std::string_view text) { Write(LogType::Assert, text); }
void Debug::LogException(std::string_view text) { Write(LogType::Exception, text); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }

bool Debug::IsEnabled() {
  std::lock_guard lock(State().mutex);
  return State().enabled;
}
void Debug::SetEnabled(bool on) {
  std::lock_guard lock(State().mutex);
  State().enabled = on;
}
void Debug::SetStackTraceMode(LogType type, StackTraceMode mode) {
  std::lock_guard lock(State().mutex);
  State().modes[static_cast<int>(type)] = mode;
}
StackTraceMode Debug::GetStackTraceMode(LogType type) {
  std::lock_guard lock(State().mutex);
  return State().modes[static_cast<int>(type)];
}
void Debug::SetConsoleLevel(LogType minimum) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = minimum;
}
void Debug::SetConsoleEnabled(bool on) {
  std::lock_guard lock(State().mutex);
  State().console = on;
}
void Debug::SetLogFile(const std::string& path) {
  std::lock_guard lock(State().mutex);
  auto& s = State();
  if (s.file.is_open()) s.file.close();
  if (!path.empty()) s.file.open(path, std::ios::app);
}
int Debug::Subscribe(Listener listener) {
  std::lock_guard lock(State().mutex);
  int h = State().nextHandle++;
  State().listeners[h] = std::move(listener);
  return h;
}
void Debug::Unsubscribe(int handle) {
  std::lock_guard lock(State().mutex);
  State().listeners.erase(handle);
}
void Debug::Reset() {
  std::lock_guard lock(State().mutex);
  auto& s = State();
  s.enabled = true;
  for (auto& m : s.modes) m = StackTraceMode::Full;
  s.listeners.clear();
  if (s.file.is_open()) s.file.close();
}

}  // namespace engine
