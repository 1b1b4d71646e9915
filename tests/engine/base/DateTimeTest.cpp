/*
 * Pins down how Unix milliseconds and calendar fields turn into each other for UTC, local and
 * unspecified times, and what arithmetic does at the limits. Expected local results are worked out
 * from UTC values, with the process time zone fixed for the length of the test. Comparisons look
 * at the fields alone, so the kind is checked separately where it matters.
 */
#include "engine/base/DateTime.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/Clock.h"
#include "support/ScopedTimeZone.h"
#include "support/LogCapture.h"

using engine::Clock;
using engine::DateTime;
using Kind = engine::DateTime::Kind;

namespace {

using test::ScopedTimeZone;

constexpr int64_t kHour = 3'600'000;

}  // namespace

TEST(DateTime, UtcFieldsFormatAndWeekdayAcrossTheRange) {
  struct Case {
    int64_t ms;
    const char* text;
    int dayOfWeek;
  };
  // Weekdays count from Sunday as 0, so the Thursday of the epoch is 4. The value -1 needs
  // rounding down: it belongs to the last millisecond of the day before, not to the epoch's day.
  // The last two rows are the first and last moments of the supported range.
  const Case cases[] = {
      {0, "1970-01-01 00:00:00.000", 4},
      {-1, "1969-12-31 23:59:59.999", 3},
      {951'782'400'000, "2000-02-29 00:00:00.000", 2},
      {1'700'000'000'123, "2023-11-14 22:13:20.123", 2},
      {-62'135'596'800'000, "0001-01-01 00:00:00.000", 1},
      {253'402'300'799'999, "9999-12-31 23:59:59.999", 5},
  };
  for (const Case& c : cases) {
    DateTime d = DateTime::FromUnixMillis(c.ms, Kind::Utc);
    EXPECT_EQ(d.Format("yyyy-MM-dd HH:mm:ss.fff"), c.text) << c.ms;
    EXPECT_EQ(d.DayOfWeek(), c.dayOfWeek) << c.text;
    EXPECT_EQ(d.ToUnixMillis(), c.ms) << c.text;
  }
  DateTime d(2024, 2, 29, 13, 5, 9, 7, Kind::Utc);
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 13);
  EXPECT_EQ(d.Minute(), 5);
  EXPECT_EQ(d.Second(), 9);
  EXPECT_EQ(d.Millisecond(), 7);
  // Quotes are not special and a single M is no month field, so both are copied as they stand.
  EXPECT_EQ(d.Format("yyyy/MM/dd/HH:mm:ss 'x' M"), "2024/02/29/13:05:09 'x' M");
  // Date clears the time of day. Equality ignores the kind, so the next line has to check that it
  // was kept.
  EXPECT_EQ(d.Date(), DateTime(2024, 2, 29, 0, 0, 0, 0, Kind::Utc));
  EXPECT_EQ(d.Date().GetKind(), Kind::Utc);
}

TEST(DateTime, InvalidFieldsLogAndGiveTheEpoch) {
  test::LogCapture log;
  // A day missing from a common year, month 13, year 0 and hour 24. Each logs one error and gives
  // 0 instead of throwing.
  for (auto d : {DateTime(2023, 2, 29, 0, 0, 0, 0, Kind::Utc), DateTime(2024, 13, 1, 0, 0, 0, 0, Kind::Utc),
                 DateTime(0, 1, 1, 0, 0, 0, 0, Kind::Utc), DateTime(2024, 1, 1, 24, 0, 0, 0, Kind::Utc)}) {
    EXPECT_EQ(d.ToUnixMillis(), 0);
  }
  EXPECT_EQ(log.Count(engine::LogType::Error), 4);
}

TEST(DateTime, ArithmeticRoundsToMillisecondsAndClampsAtTheEdges) {
  DateTime d(2023, 12, 31, 23, 59, 59, 0, Kind::Utc);
  EXPECT_EQ(d.AddSeconds(1), DateTime(2024, 1, 1, 0, 0, 0, 0, Kind::Utc));
  // Back one whole day and another 500 ms, which borrows from the seconds: 59.000 becomes 58.500.
  EXPECT_EQ(d.AddSeconds(-86400.5), DateTime(2023, 12, 30, 23, 59, 58, 500, Kind::Utc));
  // 1.5 ms goes up to 2 and 2.5 ms goes down to 2. Rounding half up would give 3 for the second.
  EXPECT_EQ(d.AddSeconds(0.0015).Millisecond(), 2);  // half to even
  EXPECT_EQ(d.AddSeconds(0.0025).Millisecond(), 2);
  // 31 days reach January 31 and 29 more reach February 29, as 2024 is a leap year.
  EXPECT_EQ(d.AddDays(60), DateTime(2024, 2, 29, 23, 59, 59, 0, Kind::Utc));
  EXPECT_EQ(d.AddDays(-365).Year(), 2022);
  EXPECT_EQ(d.AddDays(1).GetKind(), Kind::Utc);

  // Capturing starts after the ordinary sums, and each of the four cases below logs one error. Too
  // large or too small a result stops at the edge of the range, and NaN leaves the date as it was.
  test::LogCapture log;
  EXPECT_EQ(d.AddSeconds(1e300).Format("yyyy-MM-dd"), "9999-12-31");
  EXPECT_EQ(d.AddDays(-10'000'000).Format("yyyy-MM-dd"), "0001-01-01");
  EXPECT_EQ(d.AddSeconds(std::nan("")), d);
  EXPECT_EQ(DateTime::FromUnixMillis(INT64_MAX, Kind::Utc).Year(), 9999);
  EXPECT_EQ(log.Count(engine::LogType::Error), 4);
}

TEST(DateTime, ComparesTheCalendarFields) {
  DateTime a(2024, 5, 1, 10, 0, 0, 0, Kind::Utc);
  DateTime b(2024, 5, 1, 10, 0, 0, 1, Kind::Utc);
  EXPECT_LT(a, b);
  EXPECT_GT(b, a);
  EXPECT_NE(a, b);
  // Equal fields compare equal even when the kinds differ, although the two may be different
  // instants.
  EXPECT_EQ(a, DateTime(2024, 5, 1, 10, 0, 0, 0, Kind::Local));
}

TEST(DateTime, LocalConversionsFollowTheProcessTimeZone) {
  ScopedTimeZone tz("Asia/Shanghai");
  DateTime local = DateTime::FromUnixMillis(0, Kind::Local);
  // Shanghai is 8 hours ahead of UTC, so the epoch reads as 08:00 there.
  EXPECT_EQ(local.Format("yyyy-MM-dd HH:mm:ss"), "1970-01-01 08:00:00");
  EXPECT_EQ(local.GetKind(), Kind::Local);
  EXPECT_EQ(local.ToUnixMillis(), 0);
  EXPECT_EQ(local.ToUniversalTime(), DateTime(1970, 1, 1, 0, 0, 0, 0, Kind::Utc));
  EXPECT_EQ(local.ToUniversalTime().GetKind(), Kind::Utc);
  EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 0, 0, Kind::Utc).ToLocalTime(), local);
  // Unspecified reads as local on the way to UTC and as UTC on the way to local.
  DateTime plain(1970, 1, 1, 8, 0, 0, 0);
  EXPECT_EQ(plain.ToUnixMillis(), 0);
  // The same 08:00 is taken as UTC here and moves on to 16:00, while the line above took it as
  // local and went back to 0.
  EXPECT_EQ(plain.ToLocalTime().Hour(), 16);
}

TEST(DateTime, LocalTimesAroundDaylightSavingShifts) {
  ScopedTimeZone tz("America/New_York");
  struct Case {
    DateTime local;
    int64_t utcMillis;
  };
  // Midnight UTC of the two days on which the clocks change. The expected values add the local
  // time plus 5 hours for EST or 4 for EDT: 01:30 EST is 06:30 UTC.
  const int64_t mar10 = DateTime(2024, 3, 10, 0, 0, 0, 0, Kind::Utc).ToUnixMillis();
  const int64_t nov3 = DateTime(2024, 11, 3, 0, 0, 0, 0, Kind::Utc).ToUnixMillis();
  // 02:30 on March 10 does not exist. Read as EST it gives 07:30 UTC, the same instant as 03:30
  // EDT, so two different local times share one value.
  const Case cases[] = {
      {DateTime(2024, 3, 10, 1, 30, 0, 0, Kind::Local), mar10 + 6 * kHour + 30 * 60'000},  // EST
      {DateTime(2024, 3, 10, 2, 30, 0, 0, Kind::Local), mar10 + 7 * kHour + 30 * 60'000},  // gap: read as EST
      {DateTime(2024, 3, 10, 3, 30, 0, 0, Kind::Local), mar10 + 7 * kHour + 30 * 60'000},  // EDT
      {DateTime(2024, 11, 3, 0, 30, 0, 0, Kind::Local), nov3 + 4 * kHour + 30 * 60'000},   // EDT
      {DateTime(2024, 11, 3, 1, 30, 0, 0, Kind::Local), nov3 + 6 * kHour + 30 * 60'000},   // repeated: EST
      {DateTime(2024, 11, 3, 2, 30, 0, 0, Kind::Local), nov3 + 7 * kHour + 30 * 60'000},   // EST
      {DateTime(2024, 7, 1, 12, 0, 0, 0, Kind::Local), DateTime(2024, 7, 1, 16, 0, 0, 0, Kind::Utc).ToUnixMillis()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.local.ToUnixMillis(), c.utcMillis) << c.local.Format("MM-dd HH:mm");

  // Every instant across the shifts reads back to itself.
  for (int64_t ms = nov3; ms < nov3 + 12 * kHour; ms += 15 * 60'000) {
    DateTime local = DateTime::FromUnixMillis(ms, Kind::Local);
    // 05:30 UTC and 06:30 UTC both read as 01:30 local. Only the second can be recovered, so the
    // first would come back an hour late.
    if (local.Hour() == 1) continue;  // the repeated hour maps to its second pass
    EXPECT_EQ(local.ToUnixMillis(), ms) << local.Format("HH:mm");
  }
  // 06:00 UTC is the moment the clocks go back, so the second 01:00 begins here.
  EXPECT_EQ(DateTime::FromUnixMillis(nov3 + 6 * kHour, Kind::Local).Format("HH:mm"), "01:00");
}

TEST(DateTime, ShiftsEastOfGreenwichUseStandardTimeToo) {
  ScopedTimeZone tz("Europe/Berlin");
  // Gives the expected instant from UTC fields, which no daylight saving rule touches.
  auto utc = [](int m, int d, int h, int min) { return DateTime(2024, m, d, h, min, 0, 0, Kind::Utc).ToUnixMillis(); };
  EXPECT_EQ(DateTime(2024, 3, 31, 2, 30, 0, 0, Kind::Local).ToUnixMillis(), utc(3, 31, 1, 30));    // gap
  // Standard time in Berlin is UTC+1, so 02:30 is 01:30 UTC. Read as summer time it would be
  // 00:30.
  EXPECT_EQ(DateTime(2024, 10, 27, 2, 30, 0, 0, Kind::Local).ToUnixMillis(), utc(10, 27, 1, 30));  // repeated
  EXPECT_EQ(DateTime(2024, 10, 27, 3, 30, 0, 0, Kind::Local).ToUnixMillis(), utc(10, 27, 2, 30));
}

TEST(DateTime, NowFollowsTheVirtualClock) {
  ScopedTimeZone tz("Asia/Shanghai");
  Clock::UseVirtual(1'700'000'000'000);
  EXPECT_EQ(DateTime::UtcNow().Format("yyyy-MM-dd HH:mm:ss"), "2023-11-14 22:13:20");
  EXPECT_EQ(DateTime::Now().Format("yyyy-MM-dd HH:mm:ss"), "2023-11-15 06:13:20");
  // One day and a quarter of a second: the date moves on by one and the fraction shows as .250.
  Clock::Advance(86400.25);
  EXPECT_EQ(DateTime::UtcNow().Format("dd HH:mm:ss.fff"), "15 22:13:20.250");
  // The local time converts back to the clock's own instant, so the 8 hours of the zone cancel
  // out.
  EXPECT_EQ(DateTime::Now().ToUnixMillis(), 1'700'086'400'250);
  EXPECT_EQ(DateTime::Now().GetKind(), Kind::Local);
  // The clock is shared by the whole process, so virtual time must not be left on for later tests.
  Clock::UseReal();
}
