/*
 * Supplies the shifted wall clock that requests are checked against, and formats HTTP dates
 * without help from the locale.
 */
#include "app/reeldev/DevClock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/base/Clock.h"

int64_t DevClock::NowMillis(double offsetSeconds) {
  // Rounded to the nearest millisecond, so an offset of 0.0006 s adds 1 ms; a negative offset sets
  // the clock back.
  return engine::Clock::UnixMillis() + static_cast<int64_t>(std::llround(offsetSeconds * 1000.0));
}

std::string DevClock::HttpDate(int64_t unixSeconds) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // The reentrant form, since the plain gmtime shares one static buffer between threads. For 0 the
  // result is "Thu, 01 Jan 1970 00:00:00 GMT".
  gmtime_r(&t, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}
