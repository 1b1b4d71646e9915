#pragma once
// Scripted playthroughs: a Lua file of steps (wait, tap, type, drag, expect, screenshot) that
// drives the game from the frame loop as a player would, through injected input. The file runs
// as a coroutine in a Lua state of its own, resumed once a frame; a failed step ends the run
// with exit code 1 and a log line naming the step, its line and the reason.
#include <string>

namespace playthrough {

// Reads `file` and hooks the frame loop; screenshots go to `outDir`. False with `error` when the
// file cannot be read or compiled, or the folder cannot be made.
bool Start(const std::string& file, const std::string& outDir, std::string& error);
// After the frame loop: the exit code, 1 when the playthrough failed or had not finished.
int Finish(int exitCode);
// Forgets the playthrough (tests).
void Reset();

}  // namespace playthrough
