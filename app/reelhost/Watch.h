#pragma once
// The runner's live reload: notices changed Lua files under the project's script folder,
// compiles them without running them and, when they all compile, reloads the Lua world through
// the host's in-app restart. A file that does not compile is reported in the log and on screen
// and the running world stays.
#include <string>

namespace watch {

// How often the folder is looked at, in seconds of the device clock (real time, or the
// stepped clock in a stepped run).
constexpr double kPollSeconds = 0.25;

// Starts watching `folder` (its *.lua files, all levels); the frame loop does the polling.
void Start(const std::string& folder);
void Stop();

// The message shown on screen while the last change is refused; empty when none is.
const std::string& RefusedMessage();

}  // namespace watch
