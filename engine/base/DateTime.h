#pragma once
// A calendar date and time to the millisecond, years 1 to 9999, with a kind (local, UTC or
// unspecified). Local conversions use the process time zone (TZ). "Now" reads engine::Clock,
// so the virtual clock moves it.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class DateTime {
 public:
  enum class Kind { Unspecified = 0, Utc = 1, Local = 2 };

  // 1970-01-01 00:00:00.000, unspecified.
  DateTime() = default;
  // Out-of-range fields log an error and give 1970-01-01 00:00:00.000 of that kind.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           Kind kind = Kind::Unspecified);

  // The instant ms (Unix milliseconds) as UTC or as local time; Unspecified keeps the UTC fields.
  // Instants outside years 1..9999 are clamped, with an error line.
  static DateTime FromUnixMillis(int64_t ms, Kind kind);
  static DateTime Now();
  static DateTime UtcNow();
  // Re-reads the process time zone (tzset). Done once on first local conversion anyway.
  static void RefreshTimeZone();

  // Unix milliseconds of this value. Utc reads the fields as UTC; Local and Unspecified as local
  // time. A local time inside a forward gap, or repeated by a backward shift, is read with the
  // smaller of the two offsets (standard time): 02:30 in a gap becomes 03:30 of the new offset.
  int64_t ToUnixMillis() const;
  // Unspecified counts as local time here and as UTC in ToLocalTime.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // Rounded to the nearest millisecond (halves to even); results are clamped to years 1..9999.
  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(int days) const;
  DateTime Date() const;  // midnight of the same day, same kind

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfWeek() const;  // 0 = Sunday
  Kind GetKind() const { return _kind; }

  // Tokens yyyy, MM, dd, HH, mm, ss, fff; every other character is copied as it stands.
  std::string Format(std::string_view pattern) const;

  // Compare the calendar fields; the kind is not compared.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a._wallMillis == b._wallMillis; }
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a._wallMillis <=> b._wallMillis;
  }

 private:
  DateTime(int64_t wallMillis, Kind kind) : _wallMillis(wallMillis), _kind(kind) {}

  int64_t _wallMillis = 0;  // the fields counted as milliseconds from 1970-01-01 00:00:00
  Kind _kind = Kind::Unspecified;
};

}  // namespace engine
