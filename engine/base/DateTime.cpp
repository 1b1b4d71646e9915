/*
 * Stores a date and time as one count of wall-clock milliseconds from 1970 and derives the
 * calendar fields from it by floor division and day arithmetic. The kind does not alter that
 * arithmetic; it decides how conversions to and from Unix time treat the local offset. The C
 * library supplies the offset at a given instant, so turning a local wall time back into an
 * instant takes several probes. Results outside years 1 to 9999 are clamped.
 */
#include "engine/base/DateTime.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/base/Clock.h"
#include "engine/base/Debug.h"

namespace engine {
namespace {

constexpr int64_t kMillisPerDay = 86'400'000;

// Rounds toward minus infinity, so times before 1970 land in the right day: -1 ms belongs to day
// -1 (1969-12-31), where plain division gives day 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March here, which puts the leap day last and makes January and February
  // part of the year before.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day within the March-based year: March 1 gives 2 / 5 + 0 = 0, January 1 gives (153 * 10 + 2) /
  // 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 1970-01-01, era 4 and doe 135080 add up to 719468, so the result is 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  int year, month, day;
};

Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days gathered so far in the era before dividing by 365; without that, late
  // days of the era would spill into the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March, so 10 and 11 are January and February, which belong to the next
  // calendar year; the return line adds that year.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

const int64_t kMinWall = DaysFromCivil(1, 1, 1) * kMillisPerDay;
const int64_t kMaxWall = (DaysFromCivil(9999, 12, 31) + 1) * kMillisPerDay - 1;

std::once_flag g_tzOnce;

void EnsureTimeZone() {
  // POSIX does not require localtime_r to read TZ itself, so tzset has to run before the first
  // lookup.
  std::call_once(g_tzOnce, [] { tzset(); });
}

// Offset of local time from UTC at the instant ms, in milliseconds.
int64_t LocalOffsetAt(int64_t ms) {
  EnsureTimeZone();
  const time_t t = static_cast<time_t>(FloorDiv(ms, 1000));
  struct tm tm {};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  return static_cast<int64_t>(tm.tm_gmtoff) * 1000;
}

// The instant whose local wall time is wall. Offsets a day either side bracket any single shift.
int64_t LocalWallToUnix(int64_t wall) {
  const int64_t before = LocalOffsetAt(wall - kMillisPerDay);
  const int64_t after = LocalOffsetAt(wall + kMillisPerDay);
  if (before == after) return wall - before;
  // Near a shift, an offset fits only if it is in force at the instant it yields. With +1 h
  // changing to +2 h at 01:00 UTC, wall time 03:30 read with +1 h gives 02:30 UTC, where +2 h
  // already holds, so only +2 h fits.
  const bool beforeFits = LocalOffsetAt(wall - before) == before;
  const bool afterFits = LocalOffsetAt(wall - after) == after;
  if (beforeFits != afterFits) return beforeFits ? wall - before : wall - after;
  // In a gap neither offset fits, in an overlap both do. A 02:30 repeated by a change from +2 h to
  // +1 h becomes 01:30 UTC, the later of its two instants.
  return wall - std::min(before, after);  // repeated or skipped wall time: standard offset
}

int64_t ClampWall(int64_t wall) { return std::clamp(wall, kMinWall, kMaxWall); }

void AppendPadded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, Kind kind)
    : _kind(kind) {
  // The order of the tests matters: month is known to be 1 to 12 before DaysInMonth uses it as an
  // array index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
    Debug::LogError("DateTime->invalid fields: " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                    std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                    std::to_string(second) + "." + std::to_string(millisecond));
    return;
  }
  _wallMillis = DaysFromCivil(year, month, day) * kMillisPerDay + ((hour * 60 + minute) * 60 + second) * int64_t{1000} +
                millisecond;
}

DateTime DateTime::FromUnixMillis(int64_t ms, Kind kind) {
  if (ms < kMinWall || ms > kMaxWall) {
    Debug::LogError("DateTime->instant out of range: " + std::to_string(ms));
    ms = ClampWall(ms);
  }
  if (kind != Kind::Local) return DateTime(ms, kind);
  // Near either end of the range the offset can push the fields past it, so they are clamped
  // again, this time without an error line.
  return DateTime(ClampWall(ms + LocalOffsetAt(ms)), kind);
}

DateTime DateTime::Now() { return FromUnixMillis(Clock::UnixMillis(), Kind::Local); }

DateTime DateTime::UtcNow() { return FromUnixMillis(Clock::UnixMillis(), Kind::Utc); }

void DateTime::RefreshTimeZone() { tzset(); }

int64_t DateTime::ToUnixMillis() const { return _kind == Kind::Utc ? _wallMillis : LocalWallToUnix(_wallMillis); }

DateTime DateTime::ToUniversalTime() const {
  if (_kind == Kind::Utc) return *this;
  return FromUnixMillis(ToUnixMillis(), Kind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (_kind == Kind::Local) return *this;
  return FromUnixMillis(_wallMillis, Kind::Local);
}

DateTime DateTime::AddSeconds(double seconds) const {
  if (!std::isfinite(seconds)) {
    Debug::LogError("DateTime->AddSeconds: not a finite number");
    return *this;
  }
  // Summed as a double so that a huge step reaches the range check before the cast to int64_t,
  // which would be undefined for it. Counts within the range are far below 2^53 and stay exact.
  const double target = static_cast<double>(_wallMillis) + std::nearbyint(seconds * 1000.0);
  if (target < static_cast<double>(kMinWall) || target > static_cast<double>(kMaxWall)) {
    Debug::LogError("DateTime->AddSeconds: result out of range");
    // The target is known to be out of range here, so its sign alone tells which end it passed.
    return DateTime(target < 0 ? kMinWall : kMaxWall, _kind);
  }
  return DateTime(static_cast<int64_t>(target), _kind);
}

DateTime DateTime::AddDays(int days) const {
  const int64_t target = _wallMillis + static_cast<int64_t>(days) * kMillisPerDay;
  if (target < kMinWall || target > kMaxWall) {
    Debug::LogError("DateTime->AddDays: result out of range");
    return DateTime(ClampWall(target), _kind);
  }
  return DateTime(target, _kind);
}

DateTime DateTime::Date() const { return DateTime(FloorDiv(_wallMillis, kMillisPerDay) * kMillisPerDay, _kind); }

int DateTime::Year() const { return CivilFromDays(FloorDiv(_wallMillis, kMillisPerDay)).year; }
int DateTime::Month() const { return CivilFromDays(FloorDiv(_wallMillis, kMillisPerDay)).month; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(_wallMillis, kMillisPerDay)).day; }

int DateTime::Hour() const {
  // The floor keeps the hour within 0 to 23 before 1970: -1 ms is 86,399,999 ms into its day, hour
  // 23.
  return static_cast<int>((_wallMillis - FloorDiv(_wallMillis, kMillisPerDay) * kMillisPerDay) / 3'600'000);
}

int DateTime::Minute() const {
  return static_cast<int>((_wallMillis - FloorDiv(_wallMillis, 3'600'000) * 3'600'000) / 60'000);
}

int DateTime::Second() const { return static_cast<int>((_wallMillis - FloorDiv(_wallMillis, 60'000) * 60'000) / 1000); }

int DateTime::Millisecond() const { return static_cast<int>(_wallMillis - FloorDiv(_wallMillis, 1000) * 1000); }

int DateTime::DayOfWeek() const {
  const int64_t days = FloorDiv(_wallMillis, kMillisPerDay);
  // The second % 7 lifts negative remainders: day -5 gives -1, then 6, a Saturday.
  return static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

std::string DateTime::Format(std::string_view pattern) const {
  const Civil c = CivilFromDays(FloorDiv(_wallMillis, kMillisPerDay));
  struct Token {
    std::string_view text;
    int value;
    int width;
  };
  const Token tokens[] = {{"yyyy", c.year, 4}, {"MM", c.month, 2},  {"dd", c.day, 2},         {"HH", Hour(), 2},
                          {"mm", Minute(), 2}, {"ss", Second(), 2}, {"fff", Millisecond(), 3}};
  std::string out;
  out.reserve(pattern.size() + 8);
  size_t i = 0;
  while (i < pattern.size()) {
    bool matched = false;
    for (const Token& t : tokens) {
      // Matching is case-sensitive, so MM and mm stay apart. Longer runs are taken piecewise: on
      // the 5th, "ddd" gives "05d".
      if (pattern.substr(i, t.text.size()) == t.text) {
        AppendPadded(out, t.value, t.width);
        i += t.text.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += pattern[i++];
  }
  return out;
}

}  // namespace engine
