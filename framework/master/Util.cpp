/*
 * Forwards many helper calls to SUtil, TUtil, the engine and the SDK log, and does its own work
 * for owner keys, script method lookup and date texts. The Invoke templates get their function
 * from FunctionOf, while the logging templates test the log switch before WriteLog is reached.
 * Both date texts build on TimeStampToDate, which keeps its own epoch value and does not go
 * through TUtil.
 */
#include "framework/master/Util.h"

#include <cstdio>

#include "engine/base/Ascii.h"
#include "engine/lua/LuaError.h"
#include "framework/util/SUtil.h"
#include "framework/util/TUtil.h"
#include "sdk/bridge/SdkLog.h"

namespace Master {

std::string KeyOf(const void* owner) {
  // The key is the owner's address as text, so it identifies the object only while that object
  // lives.
  char buf[32];
  std::snprintf(buf, sizeof buf, "@%p", owner);
  return buf;
}

engine::lua::LuaRef Util::FunctionOf(const engine::lua::LuaRef& table, const std::string& method) {
  // Userdata is accepted as well as a plain table. Both checks throw before anything is called.
  if (!table.IsTable() && table.type() != engine::lua::Type::Userdata)
    throw engine::lua::LuaError("Util.Invoke: no table for '" + method + "'");
  auto fn = table.Get<engine::lua::LuaRef>(method);
  if (!fn.IsFunction()) throw engine::lua::LuaError("Util.Invoke: '" + method + "' is not a function");
  return fn;
}

void Util::WriteLog(const std::string& line) { sdk::bridge::SdkLog::Log(true, line); }

bool Util::EqualsIgnoreCase(std::string_view a, std::string_view b) { return engine::AsciiEqualsIgnoreCase(a, b); }

std::string Util::ToThousandsString(int n) { return SUtil::ToThousandsTagString(n); }
std::string Util::ToKMBTUnitString(int64_t v) { return SUtil::ToKMBTUnitStringL(v); }
bool Util::IsLog() { return SUtil::IsLog; }
bool Util::IsTestMode() { return SUtil::IsTestMode; }
int64_t Util::localTimeStamp() { return SUtil::localTimeStamp(); }
int64_t Util::localTimeStampMill() { return SUtil::localTimeStampMill(); }
int64_t Util::DateToTimeStamp(const engine::DateTime& date) { return TUtil::DateToTimeStamp(date); }
int64_t Util::DateToTimeStampMill(const engine::DateTime& date) { return TUtil::DateToTimeStampMill(date); }

engine::DateTime Util::TimeStampToDate(int64_t seconds) {
  // Runs once: the time zone is refreshed before the first conversion, and the epoch is marked Utc
  // so that ToLocalTime shifts it.
  if (!s_isInit1970) {
    engine::DateTime::RefreshTimeZone();
    s_dateTime1970 = engine::DateTime(1970, 1, 1, 0, 0, 0, 0, engine::DateTime::Kind::Utc);
    s_isInit1970 = true;
  }
  return s_dateTime1970.AddSeconds(static_cast<double>(seconds)).ToLocalTime();
}

std::string Util::TimeStampFormat(int64_t seconds) { return TimeStampToDate(seconds).Format("yyyy-MM-dd HH:mm:ss"); }

std::string Util::TimeLogStr(int64_t seconds) {
  // Zero is caught first, or it would print as the epoch's date.
  if (seconds == 0) return "0";
  return TimeStampToDate(seconds).Format("yyyy/MM/dd/HH:mm:ss");
}

std::string Util::Text(float v) { return sdk::bridge::SdkLog::Text(v); }
std::string Util::Text(double v) { return sdk::bridge::SdkLog::Text(v); }

}  // namespace Master
