/*
 * Builds one log line from parts of mixed types. The public overloads fix the level and the force
 * flag, then Write checks the switch, joins the Text form of the parts in order and passes the
 * line to WriteLine.
 */
#pragma once
// The bridge's log: "UBridge:" + every part's text, written only when forced
// or while the SDK log switch (SdkTest::NeedLog) is on.
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "sdk/SdkObject.h"

namespace sdk::bridge {

class SdkLog {
 public:
  template <class... Parts>
  static void Log(const Parts&... parts) {
    Write(Level::Plain, false, parts...);
  }
  // A leading bool argument selects this overload and is taken as force, not printed. To log a
  // bool, put a text part before it.
  template <class... Parts>
  static void Log(bool force, const Parts&... parts) {
    Write(Level::Plain, force, parts...);
  }
  template <class... Parts>
  static void LogWarning(const Parts&... parts) {
    Write(Level::Warning, false, parts...);
  }
  template <class... Parts>
  static void LogWarning(bool force, const Parts&... parts) {
    Write(Level::Warning, force, parts...);
  }
  template <class... Parts>
  static void LogError(const Parts&... parts) {
    Write(Level::Error, false, parts...);
  }
  template <class... Parts>
  static void LogError(bool force, const Parts&... parts) {
    Write(Level::Error, force, parts...);
  }

  // Default text form of one part: bools "True"/"False".
  static std::string Text(const std::string& s) { return s; }
  // Needed for literals: without it they would convert to bool rather than std::string and print
  // "True".
  static std::string Text(const char* s) { return s ? s : ""; }
  static std::string Text(bool b) { return b ? "True" : "False"; }
  static std::string Text(const SdkObject& o) { return o.ToString(); }
  static std::string Text(float v);
  static std::string Text(double v);
  // Character types count as integral and print their code: 'A' gives "65".
  template <class T>
  requires std::is_integral_v<T>
  static std::string Text(T v) { return std::to_string(v); }

  enum class Level { Plain, Warning, Error };
  static bool Enabled(bool force);
  static void WriteLine(Level level, const std::string& line);

 private:
  template <class... Parts>
  static void Write(Level level, bool force, const Parts&... parts) {
    // Returning here saves the text conversions when the log is off.
    if (!Enabled(force)) return;
    std::string line = "UBridge:";
    ((line += Text(parts)), ...);
    WriteLine(level, line);
  }
};

}  // namespace sdk::bridge
