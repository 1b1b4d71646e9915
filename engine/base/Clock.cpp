/*
 * Answers time queries from one mutex-guarded state that is either real or virtual. In real mode
 * Unix time comes from the system clock and realtime from a steady clock; in virtual mode both
 * come from stored counters that Advance moves by the same step. UseVirtual has to come first,
 * since Advance and SetVirtualUnixMillis change nothing in real mode.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {
namespace {

struct ClockState {
  std::mutex mutex;
  bool isVirtual = false;
  double virtualRealtime = 0;    // seconds
  double virtualUnixMillis = 0;  // kept as double so sub-millisecond steps add up
  // Set on the first call of State(), so real Realtime() counts from the first use of the clock.
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

ClockState& State() {
  static ClockState state;
  return state;
}

int64_t RealUnixMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t Clock::UnixMillis() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Floor also rounds toward the past before 1970: -0.5 gives -1, where a plain cast would give 0.
  if (s.isVirtual) return static_cast<int64_t>(std::floor(s.virtualUnixMillis));
  return RealUnixMillis();
}

double Clock::UnixSeconds() { return static_cast<double>(UnixMillis()) / 1000.0; }

double Clock::Realtime() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.isVirtual) return s.virtualRealtime;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
}

void Clock::UseVirtual(int64_t startUnixMillis) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.isVirtual = true;
  s.virtualRealtime = 0;
  // From the wall clock: on a whole second, so that what a run sees does not depend on the
  // millisecond it started at.
  if (startUnixMillis < 0) startUnixMillis = RealUnixMillis() / 1000 * 1000;
  s.virtualUnixMillis = static_cast<double>(startUnixMillis);
}

void Clock::UseReal() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.isVirtual = false;
}

bool Clock::IsVirtual() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.isVirtual;
}

void Clock::Advance(double seconds) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.isVirtual || seconds <= 0) return;
  s.virtualRealtime += seconds;
  s.virtualUnixMillis += seconds * 1000.0;
}

void Clock::SetVirtualUnixMillis(int64_t unixMillis) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // virtualRealtime is left alone, so intervals measured with Realtime() do not jump with the wall
  // clock.
  if (s.isVirtual) s.virtualUnixMillis = static_cast<double>(unixMillis);
}

}  // namespace engine
