#pragma once
// The server's clocks: the device's wall clock shifted by a configured offset, and the HTTP date.
#include <cstdint>
#include <string>

class DevClock {
 public:
  // Unix milliseconds of the wall clock plus offsetSeconds.
  static int64_t NowMillis(double offsetSeconds);
  // RFC 1123 in GMT: "Sun, 06 Nov 1994 08:49:37 GMT".
  static std::string HttpDate(int64_t unixSeconds);
};
