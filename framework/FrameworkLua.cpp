/*
 * Publishes date-times, number texts and timestamp conversions to Lua scripts. One function
 * describes each type to the Api through chained calls that pair a script name with a C++
 * function, a help text and parameter names. Most entries point straight at the C++ member; small
 * lambdas adapt those whose signature does not suit a script. No conversion work is done here, so
 * behaviour changes belong in DateTime, SUtil and TUtil.
 */
#include "framework/FrameworkLua.h"

#include "engine/base/DateTime.h"
#include "engine/lua/Lua.h"
#include "framework/SUtil.h"
#include "framework/TUtil.h"

// The quoted names are what scripts call, so renaming one breaks scripts even though the C++ still
// builds. Parameter names are listed in the order of the C++ arguments and must follow any change
// to them.
void RegisterFrameworkLua(engine::lua::Api& api) {
  using engine::DateTime;
  // Scripts pass these values as the kind argument of New and FromUnixMillis, and get them back
  // from the Kind property.
  api.Enum<DateTime::Kind>("engine.DateTime.Kind", "Whether a date-time is local, UTC or unspecified.",
      {{"Unspecified", DateTime::Kind::Unspecified}, {"Utc", DateTime::Kind::Utc},
       {"Local", DateTime::Kind::Local}});
  // New passes 0 for the millisecond, so a script reaches finer times through FromUnixMillis or a
  // fractional AddSeconds: adding 0.25 to a fresh value makes "fff" print 250. There is no
  // millisecond property; Format and ToUnixMillis are the ways to read that part.
  api.Class<DateTime>("engine.DateTime", "A calendar date and time to the millisecond, years 1 to 9999, with a kind (local, UTC or unspecified).")
      .StaticMethod("New", [](int y, int mo, int d, int h, int mi, int s, DateTime::Kind k) { return DateTime(y, mo, d, h, mi, s, 0, k); }, "New.",
                    {"year", "month", "day", "hour", "minute", "second", "kind"})
      .StaticMethod("FromUnixMillis", &DateTime::FromUnixMillis, "The instant ms (Unix milliseconds) as UTC or as local time.", {"ms", "kind"})
      .StaticProperty("Now", &DateTime::Now, "The now.")
      .StaticProperty("UtcNow", &DateTime::UtcNow, "The utc now.")
      .Method("ToUnixMillis", &DateTime::ToUnixMillis, "Converts to unix millis: unix milliseconds of this value.")
      .Method("ToUniversalTime", &DateTime::ToUniversalTime, "Converts to universal time: unspecified counts as local time here and as UTC in ToLocalTime.")
      .Method("ToLocalTime", &DateTime::ToLocalTime, "Converts to local time.")
      .Method("AddSeconds", &DateTime::AddSeconds, "Adds seconds: rounded to the nearest millisecond (halves to even).", {"seconds"})
      .Method("AddDays", &DateTime::AddDays, "Adds days.", {"days"})
      .Method("Format", [](const DateTime& d, const std::string& p) { return d.Format(p); }, "Format: tokens yyyy, MM, dd, HH, mm, ss, fff.", {"pattern"})
      .Property("Year", &DateTime::Year, "The year.")
      .Property("Month", &DateTime::Month, "The month.")
      .Property("Day", &DateTime::Day, "The day.")
      .Property("Hour", &DateTime::Hour, "The hour.")
      .Property("Minute", &DateTime::Minute, "The minute.")
      .Property("Second", &DateTime::Second, "The second.")
      .Property("DayOfWeek", &DateTime::DayOfWeek, "The day of week: 0 = Sunday.")
      .Property("Kind", &DateTime::GetKind, "The kind.");

  // IsLog and IsTestMode are registered by address, as fields, while the time stamps are
  // properties computed by a call on each read. GetDotChar is wrapped to turn its char into a
  // one-character string. The lambdas taking std::string give the binding one definite parameter
  // type. As the help text says, NumberToString cuts: 1.239 with keepCount 2 keeps the digits
  // 1.23, not 1.24.
  api.Class<SUtil>("SUtil", "App-wide switches and the shared number texts: truncated decimals, K/M/B/T/Q abbreviations, thousands grouping, Base64.")
      .StaticField("IsLog", &SUtil::IsLog, "The is log: verbose diagnostic logging across the host.")
      .StaticField("IsTestMode", &SUtil::IsTestMode, "The is test mode: test ids on cards, the test-mode dialog.")
      .StaticMethod("NumberToString", &SUtil::NumberToString, "Number to string: value cut (never rounded) to keepCount decimals as the number reads in its shortest form.", {"value", "keepCount", "isTrimZero"})
      .StaticMethod("GetDotChar", [] { return std::string(1, SUtil::GetDotChar()); }, "Returns the dot char: ',' when the device culture writes a decimal comma, else '.'.")
      .StaticMethod("ToKMBTUnitString", &SUtil::ToKMBTUnitString, "Converts to kmbt unit string: abbreviation of the integer part: \"1234\" -> \"1.23K\", \"123456\" -> \"123K\".", {"value"})
      .StaticMethod("ToKMBTUnitStringL", &SUtil::ToKMBTUnitStringL, "Converts to kmbt unit string l.", {"value"})
      .StaticMethod("ToKMBTUnitStringStr", [](const std::string& s) { return SUtil::ToKMBTUnitStringStr(s); }, "Converts to kmbt unit string text: NumberStr is an optional '-' and decimal digits.", {"numberStr"})
      .StaticMethod("ToThousandsTagString", &SUtil::ToThousandsTagString, "Converts to thousands tag string: integer part with the culture's group separator.", {"value"})
      .StaticMethod("ToThousandsTagStringL", &SUtil::ToThousandsTagStringL, "Converts to thousands tag string l.", {"value"})
      .StaticProperty("localTimeStamp", &SUtil::localTimeStamp, "The local time stamp: device clock as Unix seconds / milliseconds.")
      .StaticProperty("localTimeStampMill", &SUtil::localTimeStampMill, "The local time stamp mill.")
      .StaticMethod("ToBase64String", [](const std::string& s) { return SUtil::ToBase64String(s); }, "Converts to base64 string.", {"value"})
      .StaticMethod("FromBase64String", [](const std::string& s) { return SUtil::FromBase64String(s); }, "From base64 string: null, with an error line, when value is not valid Base64.", {"value"});

  // The two directions use different clocks: DateToTimeStamp reads the date as UTC,
  // TimeStampToDate answers in local time. On a device two hours ahead of UTC, 0 becomes 02:00,
  // and passing that date back gives 7200, not 0. A script that needs a round trip must convert
  // the date to UTC first.
  api.Class<TUtil>("TUtil", "Conversions between calendar dates and Unix timestamps.")
      .StaticMethod("DateToTimeStamp", &TUtil::DateToTimeStamp, "Date to time stamp: whole seconds / milliseconds from the Unix epoch to date taken as UTC (truncated toward zero).", {"date"})
      .StaticMethod("DateToTimeStampMill", &TUtil::DateToTimeStampMill, "Date to time stamp mill.", {"date"})
      .StaticMethod("TimeStampToDate", &TUtil::TimeStampToDate, "The epoch plus secondTick seconds in the device's local time.", {"secondTick"})
      .StaticMethod("TimeStampFormat", &TUtil::TimeStampFormat, "Time stamp format.", {"timeStamp"})
      .StaticMethod("TimeStampFormatDate", &TUtil::TimeStampFormatDate, "Time stamp format date.", {"timeStamp"});
}
