/*
 * Publishes DateTime with its Kind, SUtil and TUtil to scripts, one chained registration per type.
 * Each entry ties a script name to a C++ function or variable, with a help text and, for calls
 * with arguments, the argument names. Members are bound directly where their signature suits a
 * script, and through a small lambda where a type or argument list has to be adapted. Scripts
 * therefore run the same code as C++ callers and share its static state, such as the log switch
 * and the cached decimal separator.
 */
#include "framework/util/FrameworkLua.h"

#include "engine/base/DateTime.h"
#include "engine/lua/Lua.h"
#include "framework/util/SUtil.h"
#include "framework/util/TUtil.h"

// Registration runs from the types that are used to those that use them: Kind appears in
// DateTime's signatures, and DateTime in TUtil's. Keep that order when adding a type.
void RegisterFrameworkLua(engine::lua::Api& api) {
  using engine::DateTime;
  // The quoted names are what scripts see. Renaming an enumerator in C++ leaves scripts working as
  // long as its string stays the same.
  api.Enum<DateTime::Kind>(
      "engine.DateTime.Kind", "Whether a date-time is local, UTC or unspecified.",
      {{"Unspecified", DateTime::Kind::Unspecified}, {"Utc", DateTime::Kind::Utc}, {"Local", DateTime::Kind::Local}});
  // Now and UtcNow are bound as functions rather than as values taken at registration. The
  // calendar parts are given getters and no setters, so a script gets a changed date by making a
  // new one, for example with AddDays or AddSeconds. The argument name lists follow the order of
  // the C++ parameters and must be changed together with them.
  api.Class<DateTime>(
         "engine.DateTime",
         "A calendar date and time to the millisecond, years 1 to 9999, with a kind (local, UTC or unspecified).")
      .StaticMethod("New",
                    [](int y, int mo, int d, int h, int mi, int s, DateTime::Kind k) {
                      // The fixed 0 is the millisecond part, which scripts cannot pass here. They
                      // reach fractions of a second through FromUnixMillis, where 1500 with Utc is
                      // 1.5 seconds after the epoch, or through AddSeconds.
                      return DateTime(y, mo, d, h, mi, s, 0, k);
                    },
                    "A date-time from its parts and kind.",
                    {"year", "month", "day", "hour", "minute", "second", "kind"})
      .StaticMethod("FromUnixMillis", &DateTime::FromUnixMillis,
                    "The instant ms (Unix milliseconds) as UTC or as local time.", {"ms", "kind"})
      .StaticProperty("Now", &DateTime::Now, "The device's local time now.")
      .StaticProperty("UtcNow", &DateTime::UtcNow, "The UTC time now.")
      .Method("ToUnixMillis", &DateTime::ToUnixMillis, "Converts to unix millis: unix milliseconds of this value.")
      .Method("ToUniversalTime", &DateTime::ToUniversalTime,
              "Converts to universal time: unspecified counts as local time here and as UTC in ToLocalTime.")
      .Method("ToLocalTime", &DateTime::ToLocalTime, "The same instant in local time.")
      .Method("AddSeconds", &DateTime::AddSeconds, "Adds seconds: rounded to the nearest millisecond (halves to even).",
              {"seconds"})
      .Method("AddDays", &DateTime::AddDays, "The date-time that many days later.", {"days"})
      .Method("Format", [](const DateTime& d, const std::string& p) { return d.Format(p); },
              "Format: tokens yyyy, MM, dd, HH, mm, ss, fff.", {"pattern"})
      .Property("Year", &DateTime::Year, "The year, 1 to 9999.")
      .Property("Month", &DateTime::Month, "The month, 1 to 12.")
      .Property("Day", &DateTime::Day, "The day of the month.")
      .Property("Hour", &DateTime::Hour, "The hour, 0 to 23.")
      .Property("Minute", &DateTime::Minute, "The minute, 0 to 59.")
      .Property("Second", &DateTime::Second, "The second, 0 to 59.")
      .Property("DayOfWeek", &DateTime::DayOfWeek, "The day of week: 0 = Sunday.")
      .Property("Kind", &DateTime::GetKind, "Whether the value is local, UTC or unspecified.");

  // The two switches are bound by address, so scripts and C++ look at the same variables.
  // GetDotChar is wrapped because it returns a bare char, which C++ treats as a small integer
  // type; the lambda makes it a one-character string. The lambdas taking std::string own the text
  // for the length of the call, while the SUtil functions only view it. Use the L variants for
  // large integers: as a double, 9007199254740993 becomes 9007199254740992.
  api.Class<SUtil>("SUtil",
                   "App-wide switches and the shared number texts: truncated decimals, K/M/B/T/Q abbreviations, "
                   "thousands grouping, Base64.")
      .StaticField("IsLog", &SUtil::IsLog, "The is log: verbose diagnostic logging across the host.")
      .StaticField("IsTestMode", &SUtil::IsTestMode, "The is test mode: test ids on cards, the test-mode dialog.")
      .StaticMethod(
          "NumberToString", &SUtil::NumberToString,
          "Number to string: value cut (never rounded) to keepCount decimals as the number reads in its shortest form.",
          {"value", "keepCount", "isTrimZero"})
      .StaticMethod(
          "GetDotChar", [] { return std::string(1, SUtil::GetDotChar()); },
          "Returns the dot char: ',' when the device culture writes a decimal comma, else '.'.")
      .StaticMethod("ToKMBTUnitString", &SUtil::ToKMBTUnitString,
                    "Converts to kmbt unit string: abbreviation of the integer part: \"1234\" -> \"1.23K\", \"123456\" "
                    "-> \"123K\".",
                    {"value"})
      .StaticMethod("ToKMBTUnitStringL", &SUtil::ToKMBTUnitStringL, "The integer abbreviated with K, M, B, T or Q.",
                    {"value"})
      .StaticMethod("ToKMBTUnitStringStr", [](const std::string& s) { return SUtil::ToKMBTUnitStringStr(s); },
                    "Converts to kmbt unit string text: NumberStr is an optional '-' and decimal digits.",
                    {"numberStr"})
      .StaticMethod("ToThousandsTagString", &SUtil::ToThousandsTagString,
                    "Converts to thousands tag string: integer part with the culture's group separator.", {"value"})
      .StaticMethod("ToThousandsTagStringL", &SUtil::ToThousandsTagStringL,
                    "The integer with the culture's group separator.", {"value"})
      .StaticProperty("localTimeStamp", &SUtil::localTimeStamp,
                      "The local time stamp: device clock as Unix seconds / milliseconds.")
      .StaticProperty("localTimeStampMill", &SUtil::localTimeStampMill, "The device clock as Unix milliseconds.")
      .StaticMethod("ToBase64String", [](const std::string& s) { return SUtil::ToBase64String(s); },
                    "Standard Base64 of the text's bytes.", {"value"})
      .StaticMethod("FromBase64String", [](const std::string& s) { return SUtil::FromBase64String(s); },
                    "From base64 string: null, with an error line, when value is not valid Base64.", {"value"});

  // Watch the units: TimeStampToDate and both format methods take seconds, so a result of
  // DateToTimeStampMill must be divided by 1000 first. Passed as it is, 1700000000000 would mean a
  // moment tens of thousands of years ahead.
  api.Class<TUtil>("TUtil", "Conversions between calendar dates and Unix timestamps.")
      .StaticMethod("DateToTimeStamp", &TUtil::DateToTimeStamp,
                    "Date to time stamp: whole seconds / milliseconds from the Unix epoch to date taken as UTC "
                    "(truncated toward zero).",
                    {"date"})
      .StaticMethod("DateToTimeStampMill", &TUtil::DateToTimeStampMill,
                    "Milliseconds from the Unix epoch to the date taken as UTC.", {"date"})
      .StaticMethod("TimeStampToDate", &TUtil::TimeStampToDate,
                    "The epoch plus secondTick seconds in the device's local time.", {"secondTick"})
      .StaticMethod("TimeStampFormat", &TUtil::TimeStampFormat, "A Unix timestamp as \"yyyy-MM-dd HH:mm:ss\" text.",
                    {"timeStamp"})
      .StaticMethod("TimeStampFormatDate", &TUtil::TimeStampFormatDate, "A Unix timestamp as \"yyyy-MM-dd\" text.",
                    {"timeStamp"});
}
