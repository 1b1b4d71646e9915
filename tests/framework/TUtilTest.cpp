/*
 * Checks the conversion between Unix seconds and calendar dates in a chosen time zone, and that
 * the current time stamps follow the virtual clock. Each test first sets the zone through a scoped
 * object, because the local results depend on it.
 */
#include "framework/util/TUtil.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/Clock.h"
#include "support/ScopedTimeZone.h"
#include "framework/util/SUtil.h"

using engine::Clock;
using engine::DateTime;

namespace {

using test::ScopedTimeZone;

}  // namespace

TEST(TUtil, FormatsTimeStampsInTheDeviceTimeZone) {
  ScopedTimeZone tz("Asia/Shanghai");
  EXPECT_EQ(TUtil::TimeStampFormat(0), "1970-01-01 08:00:00");
  EXPECT_EQ(TUtil::TimeStampFormatDate(0), "1970-01-01");
  EXPECT_EQ(TUtil::TimeStampFormat(1'700'000'000), "2023-11-15 06:13:20");
  // Shanghai is 28'800 seconds ahead of UTC, so this stamp is one second before local midnight.
  EXPECT_EQ(TUtil::TimeStampFormatDate(-28'801), "1969-12-31");
  EXPECT_EQ(TUtil::TimeStampToDate(0).GetKind(), DateTime::Kind::Local);
  EXPECT_EQ(TUtil::TimeStampToDate(1'700'000'000).Format("yyyy/MM/dd/HH:mm:ss"), "2023/11/15/06:13:20");
}

TEST(TUtil, DatesGoBackToTheSameTimeStamps) {
  ScopedTimeZone tz("America/New_York");
  // 1'730'615'400 falls in the hour New York repeats when clocks go back, so the date must
  // remember which of the two passes it belongs to.
  for (int64_t ts :
       {int64_t{0}, int64_t{-86'400}, int64_t{1'710'052'200}, int64_t{1'730'615'400}, int64_t{4'102'444'800}}) {
    EXPECT_EQ(TUtil::DateToTimeStamp(TUtil::TimeStampToDate(ts)), ts) << ts;
    EXPECT_EQ(TUtil::DateToTimeStampMill(TUtil::TimeStampToDate(ts)), ts * 1000) << ts;
  }
  // Whole seconds are cut toward zero.
  DateTime justBefore(1969, 12, 31, 23, 59, 59, 500, DateTime::Kind::Utc);
  EXPECT_EQ(TUtil::DateToTimeStampMill(justBefore), -500);
  // Rounding down would give -1 here.
  EXPECT_EQ(TUtil::DateToTimeStamp(justBefore), 0);
  EXPECT_EQ(TUtil::DateToTimeStamp(DateTime(2024, 1, 1, 0, 0, 0, 999, DateTime::Kind::Utc)), 1'704'067'200);
  // Far-out stamps are clamped to the calendar's range instead of overflowing.
  EXPECT_EQ(TUtil::TimeStampFormatDate(INT64_MAX), "9999-12-31");
  EXPECT_EQ(TUtil::TimeStampFormatDate(INT64_MIN), "0001-01-01");
}

TEST(TUtil, LocalTimeStampFollowsTheVirtualClock) {
  ScopedTimeZone tz("America/New_York");
  Clock::UseVirtual(1'730'613'600'123);  // 2024-11-03 02:00 EDT, an hour before clocks go back
  EXPECT_EQ(SUtil::localTimeStamp(), 1'730'613'600);
  EXPECT_EQ(SUtil::localTimeStampMill(), 1'730'613'600'123);
  // Every step adds 900'500 ms, so the first gives 1'730'614'500'623 ms, which is cut to
  // 1'730'614'500 s.
  for (int step = 0; step < 8; ++step) {
    Clock::Advance(900.5);
    const int64_t expected = 1'730'613'600'123 + (step + 1) * int64_t{900'500};
    EXPECT_EQ(SUtil::localTimeStampMill(), expected) << step;
    EXPECT_EQ(SUtil::localTimeStamp(), expected / 1000) << step;
  }
  // The virtual clock is static state that would carry over into later tests. An ASSERT above
  // could return early and skip this line.
  Clock::UseReal();
}
