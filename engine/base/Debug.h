#pragma once
// Engine log: levels, the global enabled switch, per-level stack traces, subscriptions and an
// optional log file. One line per message on stderr; a line repeated right after itself is
// printed once, then counted ("... repeated N times", at most once a second). Listeners get
// every message.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log = 0, Warning = 1, Error = 2, Assert = 3, Exception = 4 };

enum class StackTraceMode { None, Full };

// Where a subscriber's listener runs: on the thread that logs (at once; a message logged by a
// listener of this kind on the same thread is not delivered again), or on the main thread, from
// a queue drained once per frame by the frame loop (DeliverQueued).
enum class LogDelivery { Immediate, MainThread };

class Debug {
 public:
  using Listener = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static void LogAssert(std::string_view text);
  static void LogException(std::string_view text);
  static void LogException(const std::exception& e);
  static void Write(LogType type, std::string_view text);

  // The enabled switch: when off nothing is written or delivered.
  static bool IsEnabled();
  static void SetEnabled(bool on);

  // Stack traces attached to messages of one level (delivered to listeners, not printed).
  static void SetStackTraceMode(LogType type, StackTraceMode mode);
  static StackTraceMode GetStackTraceMode(LogType type);

  // Messages below this level are not printed on stderr (they still reach listeners and the file).
  static void SetConsoleLevel(LogType minimum);
  static void SetConsoleEnabled(bool on);

  // Every message is appended to this file as well; empty closes it.
  static void SetLogFile(const std::string& path);

  // Subscription to every message; the handle removes it again.
  static int Subscribe(Listener listener, LogDelivery delivery = LogDelivery::Immediate);
  static void Unsubscribe(int handle);
  // Delivers the messages queued for main-thread subscribers, in order (those logged meanwhile
  // wait for the next call). At most kMaxQueued wait; beyond that messages are dropped and
  // counted in a warning. Called once per frame by the frame loop, on the main thread.
  static void DeliverQueued();
  static constexpr size_t kMaxQueued = 10000;

  // Restores the defaults (enabled, stack traces, no file, no listeners). Used by tests.
  static void Reset();

  static const char* TypeName(LogType type);
  // The calling thread's stack, one frame a line.
  static std::string CurrentStackTrace();
};

}  // namespace engine
