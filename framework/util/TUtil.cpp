/*
 * Converts between DateTime values and Unix time by way of milliseconds; both text methods go
 * through TimeStampToDate.
 */
#include "framework/util/TUtil.h"

#include <algorithm>

namespace {
// Keeps secondTick * 1000 inside int64; DateTime clamps the rest of the way to its range.
constexpr int64_t kMaxSeconds = INT64_MAX / 1000;
}  // namespace

// Before the epoch the cut goes towards zero: -1500 ms gives -1.
int64_t TUtil::DateToTimeStamp(const engine::DateTime& date) { return date.ToUnixMillis() / 1000; }

int64_t TUtil::DateToTimeStampMill(const engine::DateTime& date) { return date.ToUnixMillis(); }

engine::DateTime TUtil::TimeStampToDate(int64_t secondTick) {
  if (!s_isTimeZoneRefreshed) {
    engine::DateTime::RefreshTimeZone();
    s_isTimeZoneRefreshed = true;
  }
  // The clamp must come before the multiplication, since signed overflow is undefined.
  const int64_t ms = std::clamp(secondTick, -kMaxSeconds, kMaxSeconds) * 1000;
  return engine::DateTime::FromUnixMillis(ms, engine::DateTime::Kind::Local);
}

std::string TUtil::TimeStampFormat(int64_t timeStamp) {
  return TimeStampToDate(timeStamp).Format("yyyy-MM-dd HH:mm:ss");
}

std::string TUtil::TimeStampFormatDate(int64_t timeStamp) { return TimeStampToDate(timeStamp).Format("yyyy-MM-dd"); }
