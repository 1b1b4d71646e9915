#pragma once
// Engine log: levels, the global enabled switch, per-level stack traces, subscriptions and an
// optional log file. One line per message on stderr.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log = 0, Warning = 1, Error = 2, Assert = 3, Exception = 4 };

enum class StackTraceMode { None, Full };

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
  static int Subscribe(Listener listener);
  static void Unsubscribe(int handle);

  // Restores the defaults (enabled, stack traces, no file, no listeners). Used by tests.
  static void Reset();

  static const char* TypeName(LogType type);
};

}  // namespace engine
