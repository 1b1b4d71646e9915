#pragma once
// Shared helpers of the framework: script-table calls, log texts, switches and time texts.
#include <any>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/lua/LuaRef.h"

namespace Master {

class Util {
 public:
  // table:method(args...): the function field `method` called with the table first. A missing
  // table or function throws engine::lua::LuaError.
  template <class... A>
  static void Invoke(const engine::lua::LuaRef& table, const std::string& method, A&&... args) {
    FunctionOf(table, method).Call(table, std::forward<A>(args)...);
  }
  template <class R, class... A>
  static R InvokeFun(const engine::lua::LuaRef& table, const std::string& method, A&&... args) {
    return FunctionOf(table, method).template Call<R>(table, std::forward<A>(args)...);
  }

  // Written through the SDK log only while SUtil::IsLog is on.
  template <class... V>
  static void LogDebug(const std::string& tag, const V&... values) {
    if (!IsLog()) return;
    WriteLog(ToLogMessage(tag, values...));
  }
  // A finished line, written only while SUtil::IsLog is on.
  static void LogDebugLine(const std::string& line) {
    if (IsLog()) WriteLog(line);
  }
  // tag + "->" + the values joined by ", " (null written "null", bools "True"/"False").
  template <class... V>
  static std::string ToLogMessage(const std::string& tag, const V&... values) {
    std::string out = tag + "->";
    bool first = true;
    ((out += (first ? "" : ", "), out += Text(values), first = false), ...);
    return out;
  }
  // "[" + values joined by "," + "]"; "null" for a null list.
  template <class V>
  static std::string ListToStr(const std::vector<V>* values) {
    if (values == nullptr) return "null";
    std::string out = "[";
    for (size_t i = 0; i < values->size(); ++i) {
      if (i > 0) out += ",";
      out += Text((*values)[i]);
    }
    return out + "]";
  }
  template <class V>
  static std::string ListToStr(const std::vector<V>& values) {
    return ListToStr(&values);
  }
  // args[index] when present and of type T, else defaultValue.
  template <class T>
  static T TryGetArgs(const std::vector<std::any>& args, size_t index, T defaultValue) {
    if (index >= args.size()) return defaultValue;
    if (const T* v = std::any_cast<T>(&args[index])) return *v;
    return defaultValue;
  }

  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
  static std::string ToThousandsString(int n);
  static std::string ToKMBTUnitString(int64_t v);

  static bool IsLog();
  static bool IsTestMode();

  static int64_t localTimeStamp();
  static int64_t localTimeStampMill();
  static int64_t DateToTimeStamp(const engine::DateTime& date);
  static int64_t DateToTimeStampMill(const engine::DateTime& date);
  static engine::DateTime TimeStampToDate(int64_t seconds);
  static std::string TimeStampFormat(int64_t seconds);  // "yyyy-MM-dd HH:mm:ss", local
  static std::string TimeLogStr(int64_t seconds);       // "0" for 0, else "yyyy/MM/dd/HH:mm:ss"

  // Text forms used in log lines.
  static std::string Text(const std::string& s) { return s; }
  static std::string Text(std::string_view s) { return std::string(s); }
  static std::string Text(const char* s) { return s != nullptr ? s : "null"; }
  static std::string Text(std::nullptr_t) { return "null"; }
  static std::string Text(bool b) { return b ? "True" : "False"; }
  static std::string Text(float v);
  static std::string Text(double v);
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) static std::string Text(T v) { return std::to_string(v); }
  template <class T>
  requires std::is_enum_v<T>
  static std::string Text(T v) { return std::to_string(static_cast<std::underlying_type_t<T>>(v)); }
  template <class T>
  static std::string Text(const std::optional<T>& v) {
    return v ? Text(*v) : std::string("null");
  }

 private:
  static engine::lua::LuaRef FunctionOf(const engine::lua::LuaRef& table, const std::string& method);
  static void WriteLog(const std::string& line);

  static inline bool s_isInit1970 = false;
  static inline engine::DateTime s_dateTime1970;
};

}  // namespace Master
