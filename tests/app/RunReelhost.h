#pragma once
// Runs the reelhost binary as a child process and gives back its exit code and what it wrote
// on stderr.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace test {

struct Run {
  int code = -1;
  std::string err;
};

inline std::string ReelhostBinary() { return std::string(REEL_BINARY_DIR) + "/app/reelhost"; }

// `args` go to the shell as they stand; stderr is kept in a file of `dir`. A run that does not
// end within a minute is killed (exit code 137).
inline Run Reelhost(const TempDir& dir, const std::string& args) {
  std::string errFile = dir / "stderr.txt";
  std::string cmd = "timeout -s KILL 60 " + ReelhostBinary() + " " + args + " >/dev/null 2>" + errFile;
  int status = std::system(cmd.c_str());
  Run r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadAll(errFile);
  return r;
}

// The demo with reeldev beside it on the stepped clock (0.05 s a frame), started by a start-up
// script that first sets `globals` (Lua lines), running one of its shipped playthroughs with the
// screenshots in `dir`/shots; a failing script fails the run.
inline Run DemoPlaythrough(const TempDir& dir, const std::string& globals, const std::string& playthrough,
                           int seconds) {
  WriteAll(dir / "gate.lua", globals + "require(\"game.main\").Start()\n");
  const std::string src = REEL_SOURCE_DIR;
  return Reelhost(dir, "--config " + src + "/reelhost.toml --package-dir " + src + "/games/demo --data-dir " +
                           (dir / "data") + " --enter-gate " + (dir / "gate.lua") +
                           " --set reeldev.start=true --fail-on-script-error --log-level info --step 0.05 --seconds " +
                           std::to_string(seconds) + " --playthrough " + src + "/games/demo/playthroughs/" +
                           playthrough + " --playthrough-out " + (dir / "shots"));
}

}  // namespace test
