/*
 * Takes log messages from any thread, prints them to stderr and an optional file, and hands them
 * to listeners. Write does the printing and queueing under one lock, then calls the immediate
 * listeners on the logging thread with its lock released. DeliverQueued hands the queued messages
 * to the main-thread listeners on whichever thread calls it, so the main thread has to call it
 * regularly. Repeated lines are held back from the output only; listeners still get each one.
 */
#include "engine/base/Debug.h"

#include <execinfo.h>

#include <chrono>
#include <cstdio>
#include <deque>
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
  StackTraceMode modes[5] = {StackTraceMode::Full, StackTraceMode::Full, StackTraceMode::Full, StackTraceMode::Full,
                             StackTraceMode::Full};
  std::map<int, Debug::Listener> listeners;  // immediate
  std::map<int, Debug::Listener> mainThread;
  int nextHandle = 1;
  std::ofstream file;
  struct Queued {
    std::string text, stack;
    LogType type;
  };
  std::deque<Queued> queue;
  size_t dropped = 0;
  // The last line printed and how often it came again since.
  LogType lastType = LogType::Log;
  std::string lastText;
  size_t repeats = 0;
  std::chrono::steady_clock::time_point repeatSince;
};

// A listener that logs does not reach the listeners again on its own thread; other threads'
// messages still do.
thread_local int t_depth = 0;

LogState& State() {
  // Never deleted, so destructors that run at process exit can still log.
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
  // backtrace_symbols returns the array and its strings as one block, so this single free releases
  // both.
  free(names);
  return out;
}

void Print(LogState& s, LogType type, const std::string& line) {
  if (s.console && static_cast<int>(type) >= static_cast<int>(s.consoleLevel))
    std::fprintf(stderr, "[%s] %s\n", Debug::TypeName(type), line.c_str());
  // The console switch and level apply to stderr alone; the file gets every line that reaches this
  // point.
  if (s.file.is_open()) {
    s.file << '[' << Debug::TypeName(type) << "] " << line << '\n';
    // Flushed line by line, so that what was logged before a crash is already out of the process.
    s.file.flush();
  }
}

void FlushRepeats(LogState& s) {
  if (s.repeats == 0) return;
  Print(s, s.lastType, "(the line above repeated " + std::to_string(s.repeats) + " times)");
  s.repeats = 0;
}

// Prints the line unless it repeats the last one; repeats are counted and reported at most
// once a second, and when another line comes.
void Output(LogState& s, LogType type, const std::string& message) {
  auto now = std::chrono::steady_clock::now();
  // An empty last text matches nothing; otherwise an empty message logged first would be taken for
  // a repeat and not printed.
  if (type == s.lastType && message == s.lastText && !s.lastText.empty()) {
    // The second is timed from the first uncounted repeat, not from the printed line. Equal lines
    // at 0, 0.2, 0.7 and 1.3 s print the first, then at 1.3 s a report of 3 repeats.
    if (s.repeats++ == 0) s.repeatSince = now;
    if (now - s.repeatSince >= std::chrono::seconds(1)) FlushRepeats(s);
    return;
  }
  // Pending repeats go out first, so that the report stands directly below the line it counts.
  FlushRepeats(s);
  Print(s, type, message);
  s.lastType = type;
  s.lastText = message;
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
    // Captured now because a queued message is delivered later, from an unrelated call stack.
    if (s.modes[static_cast<int>(type)] == StackTraceMode::Full) stack = CaptureStack();
    Output(s, type, message);
    if (!s.mainThread.empty()) {
      if (s.queue.size() < kMaxQueued) {
        s.queue.push_back({message, stack, type});
      } else {
        // A full queue keeps the older messages and only counts the new one; DeliverQueued reports
        // the count.
        ++s.dropped;
      }
    }
    // Printing and queueing are already done, so a message logged inside a listener misses only
    // the immediate listeners.
    if (t_depth > 0 || s.listeners.empty()) return;
    listeners.reserve(s.listeners.size());
    // Copied so that they run without this lock held. A listener unsubscribed by another thread in
    // the meantime can still get this message.
    for (auto& [h, l] : s.listeners) listeners.push_back(l);
  }
  ++t_depth;
  for (auto& l : listeners) {
    // An exception must not skip the remaining listeners or the decrement of t_depth, which would
    // cut this thread off from the immediate listeners for good.
    try {
      l(message, stack, type);
    } catch (...) {}
  }
  --t_depth;
}

std::string Debug::CurrentStackTrace() { return CaptureStack(); }

void Debug::DeliverQueued() {
  LogState& s = State();
  std::deque<LogState::Queued> batch;
  std::vector<Listener> listeners;
  size_t dropped = 0;
  {
    std::lock_guard lock(s.mutex);
    // Reports a line that has stopped repeating while no other line comes to trigger Output.
    if (s.repeats > 0 && std::chrono::steady_clock::now() - s.repeatSince >= std::chrono::seconds(1)) FlushRepeats(s);
    if (s.queue.empty() && s.dropped == 0) return;
    // The swap empties the queue at once, so messages logged by the listeners below wait for the
    // next call instead of extending this batch.
    batch.swap(s.queue);
    std::swap(dropped, s.dropped);
    for (auto& [h, l] : s.mainThread) listeners.push_back(l);
  }
  if (dropped > 0)
    batch.push_back({std::to_string(dropped) + " log messages were dropped: more than " + std::to_string(kMaxQueued) +
                         " waited for the main thread",
                     "", LogType::Warning});
  for (const auto& m : batch) {
    for (auto& l : listeners) {
      try {
        l(m.text, m.stack, m.type);
      } catch (...) {}
    }
  }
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
  // The pending count belongs to lines in the old file, so it is written before that file closes.
  FlushRepeats(s);
  if (s.file.is_open()) s.file.close();
  // Opened for appending, so existing contents stay; an empty path just ends file logging.
  if (!path.empty()) s.file.open(path, std::ios::app);
}
int Debug::Subscribe(Listener listener, LogDelivery delivery) {
  std::lock_guard lock(State().mutex);
  // Both delivery kinds share one counter, so Unsubscribe can erase a handle from both maps
  // without hitting another listener.
  int h = State().nextHandle++;
  (delivery == LogDelivery::MainThread ? State().mainThread : State().listeners)[h] = std::move(listener);
  return h;
}
void Debug::Unsubscribe(int handle) {
  std::lock_guard lock(State().mutex);
  State().listeners.erase(handle);
  State().mainThread.erase(handle);
  // Otherwise a later subscriber would receive messages from before it subscribed.
  if (State().mainThread.empty()) State().queue.clear();
}
void Debug::Reset() {
  std::lock_guard lock(State().mutex);
  auto& s = State();
  s.enabled = true;
  for (auto& m : s.modes) m = StackTraceMode::Full;
  FlushRepeats(s);
  // Makes the next line print even if it equals the last one before the reset.
  s.lastText.clear();
  // nextHandle keeps counting, so a handle from before the reset cannot remove a newer listener.
  s.listeners.clear();
  s.mainThread.clear();
  s.queue.clear();
  s.dropped = 0;
  if (s.file.is_open()) s.file.close();
}

}  // namespace engine
