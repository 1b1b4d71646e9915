#pragma once
// The runner's hold on its writable data folder: one runner per folder (an exclusive lock kept
// until the process ends, SIGKILL included), and a note of the clock the folder was last used on.
#include <optional>
#include <string>

// Creates the folder when needed and locks it; the error line when it cannot (another runner
// holds it, or the folder cannot be made).
std::optional<std::string> LockDataFolder(const std::string& dir);

// Remembers whether this run is stepped, and warns once when the folder was last used on the
// other kind of clock (its stored times then lie far from the device's clock).
void NoteClockKind(const std::string& dir, bool stepped);
