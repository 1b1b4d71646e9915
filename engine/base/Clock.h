#pragma once
// The device clock. Every read of wall-clock or real time goes through here, so that the
// stepped (virtual) mode moves the device's Unix time and realtime together.
#include <cstdint>

namespace engine {

class Clock {
 public:
  // Unix time of the device in milliseconds / seconds.
  static int64_t UnixMillis();
  static double UnixSeconds();
  // Seconds since the clock was started (process start, or entering virtual mode).
  static double Realtime();

  // Virtual mode: time only moves with Advance. startUnixMillis < 0 starts at the current wall
  // time's whole second.
  static void UseVirtual(int64_t startUnixMillis = -1);
  static void UseReal();
  static bool IsVirtual();
  static void Advance(double seconds);
  // Virtual mode only: sets the device's wall clock (the player changing the phone's clock).
  static void SetVirtualUnixMillis(int64_t unixMillis);
};

}  // namespace engine
