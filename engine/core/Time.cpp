/*
 * Reads the clock on each call instead of a stored frame value.
 */
#include "engine/core/Time.h"

#include "engine/base/Clock.h"

namespace engine {
double Time::realtimeSinceStartup() { return Clock::Realtime(); }
}  // namespace engine
