#pragma once
// reelpack new DIR: a minimal game that runs at once with reelhost --config DIR/reelhost.toml.
#include <string>

struct NewGameOptions {
  std::string dir;
};

// Writes the starter's files; an existing file is never replaced. Exit code 0 done, 1 failed.
int NewGame(const NewGameOptions& o);
