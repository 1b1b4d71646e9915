#pragma once
// reelpack ui: checks a UI package folder against the package schema and packs it into a bundle.
#include "app/reelpack/PackCommands.h"

struct UiPackOptions {
  std::string folder, out, name;
  PackKeys keys;
};

// Every schema error on stderr as "<file>: <JSON path>: <what is wrong>"; 1 when any.
int PackUi(const UiPackOptions& o);
