#pragma once
// Checks every setting the runner knows (after the file, --set and the flags are merged): an
// unknown key or section, a value of the wrong type or out of range is one line naming the key
// (or the flag that set it) and what is wrong.
#include <map>
#include <optional>
#include <string>

// Keys set by a command-line flag, named by the flag in errors ("run.frames" -> "--frames").
using FlagNames = std::map<std::string, std::string>;

// The first problem found, as "name: what is wrong", or none.
std::optional<std::string> CheckSettings(const FlagNames& flags);
