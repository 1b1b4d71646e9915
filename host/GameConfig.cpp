/*
 * Converts run modes and server types between enum values and text through two tables searched
 * from the top. Names must match exactly, case included: "Normal" parses, "normal" does not.
 */
#include "host/GameConfig.h"

#include <utility>

namespace {
// A new RunMode needs a row here: without one ParseRunMode rejects its name and RunModeName
// reports it as "Normal".
constexpr std::pair<const char*, GameConfig::RunMode> kRunModes[] = {
    {"Normal", GameConfig::RunMode::Normal},
    {"EditorMode", GameConfig::RunMode::EditorMode},
    {"EditorSimulate", GameConfig::RunMode::EditorSimulate},
    {"EditorHalfSimulate", GameConfig::RunMode::EditorHalfSimulate},
    {"EditorLocalTest", GameConfig::RunMode::EditorLocalTest},
    {"BuildLocalTest", GameConfig::RunMode::BuildLocalTest},
};
constexpr std::pair<const char*, GameConfig::ServerType> kServerTypes[] = {
    {"development", GameConfig::ServerType::development},
    {"test", GameConfig::ServerType::test},
    {"online", GameConfig::ServerType::online},
    {"TestDate", GameConfig::ServerType::TestDate},
};
}  // namespace

bool GameConfig::ParseRunMode(const std::string& name, RunMode& out) {
  for (auto& [n, v] : kRunModes)
    if (name == n) {
      // Written only on a match, so a caller's preset value survives an unknown name.
      out = v;
      return true;
    }
  return false;
}

bool GameConfig::ParseServerType(const std::string& name, ServerType& out) {
  for (auto& [n, v] : kServerTypes)
    if (name == n) {
      out = v;
      return true;
    }
  return false;
}

const char* GameConfig::RunModeName(RunMode m) {
  for (auto& [n, v] : kRunModes)
    if (v == m) return n;
  return "Normal";
}
