#pragma once
// Conversions between calendar dates and Unix timestamps.
#include <cstdint>
#include <string>

#include "engine/base/DateTime.h"

class TUtil {
 public:
  // Whole seconds / milliseconds from the Unix epoch to date taken as UTC (truncated toward zero).
  static int64_t DateToTimeStamp(const engine::DateTime& date);
  static int64_t DateToTimeStampMill(const engine::DateTime& date);
  // The epoch plus secondTick seconds in the device's local time. The first call re-reads the
  // device's time zone.
  static engine::DateTime TimeStampToDate(int64_t secondTick);
  static std::string TimeStampFormat(int64_t timeStamp);      // "yyyy-MM-dd HH:mm:ss"
  static std::string TimeStampFormatDate(int64_t timeStamp);  // "yyyy-MM-dd"

 private:
  static inline bool s_isTimeZoneRefreshed = false;
};
