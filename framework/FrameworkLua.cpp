#include "framework/FrameworkLua.h"

#include "engine/base/DateTime.h"
#include "engine/lua/Lua.h"
#include "framework/SUtil.h"
#include "framework/TUtil.h"

void RegisterFrameworkLua(engine::lua::Api& api) {
  using engine::DateTime;
  api.Enum<DateTime::Kind>("engine.DateTime.Kind", "Whether a date-time is local, UTC or unspecified.",
      {{"Unspecified", DateTime::Kind::Unspecified}, {"Utc", DateTime::Kind::Utc},
       {"Local", DateTime::Kind::Local}});
  api.Class<DateTime>("engine.DateTime")
      .StaticMethod("New", [](int y, int mo, int d, int h, int mi, int s, DateTime::Kind k) { return DateTime(y, mo, d, h, mi, s, 0, k); },
                    {"year", "month", "day", "hour", "minute", "second", "kind"})
      .StaticMethod("FromUnixMillis", &DateTime::FromUnixMillis, {"ms", "kind"})
      .StaticProperty("Now", &DateTime::Now)
      .StaticProperty("UtcNow", &DateTime::UtcNow)
      .Method("ToUnixMillis", &DateTime::ToUnixMillis)
      .Method("ToUniversalTime", &DateTime::ToUniversalTime)
      .Method("ToLocalTime", &DateTime::ToLocalTime)
      .Method("AddSeconds", &DateTime::AddSeconds, {"seconds"})
      .Method("AddDays", &DateTime::AddDays, {"days"})
      .Method("Format", [](const DateTime& d, const std::string& p) { return d.Format(p); }, {"pattern"})
      .Property("Year", &DateTime::Year)
      .Property("Month", &DateTime::Month)
      .Property("Day", &DateTime::Day)
      .Property("Hour", &DateTime::Hour)
      .Property("Minute", &DateTime::Minute)
      .Property("Second", &DateTime::Second)
      .Property("DayOfWeek", &DateTime::DayOfWeek)
      .Property("Kind", &DateTime::GetKind);

  api.Class<SUtil>("SUtil")
      .StaticField("IsLog", &SUtil::IsLog)
      .StaticField("IsTestMode", &SUtil::IsTestMode)
      .StaticMethod("NumberToString", &SUtil::NumberToString, {"value", "keepCount", "isTrimZero"})
      .StaticMethod("GetDotChar", [] { return std::string(1, SUtil::GetDotChar()); })
      .StaticMethod("ToKMBTUnitString", &SUtil::ToKMBTUnitString, {"value"})
      .StaticMethod("ToKMBTUnitStringL", &SUtil::ToKMBTUnitStringL, {"value"})
      .StaticMethod("ToKMBTUnitStringStr", [](const std::string& s) { return SUtil::ToKMBTUnitStringStr(s); }, {"numberStr"})
      .StaticMethod("ToThousandsTagString", &SUtil::ToThousandsTagString, {"value"})
      .StaticMethod("ToThousandsTagStringL", &SUtil::ToThousandsTagStringL, {"value"})
      .StaticProperty("localTimeStamp", &SUtil::localTimeStamp)
      .StaticProperty("localTimeStampMill", &SUtil::localTimeStampMill)
      .StaticMethod("ToBase64String", [](const std::string& s) { return SUtil::ToBase64String(s); }, {"value"})
      .StaticMethod("FromBase64String", [](const std::string& s) { return SUtil::FromBase64String(s); }, {"value"});

  api.Class<TUtil>("TUtil")
      .StaticMethod("DateToTimeStamp", &TUtil::DateToTimeStamp, {"date"})
      .StaticMethod("DateToTimeStampMill", &TUtil::DateToTimeStampMill, {"date"})
      .StaticMethod("TimeStampToDate", &TUtil::TimeStampToDate, {"secondTick"})
      .StaticMethod("TimeStampFormat", &TUtil::TimeStampFormat, {"timeStamp"})
      .StaticMethod("TimeStampFormatDate", &TUtil::TimeStampFormatDate, {"timeStamp"});
}
