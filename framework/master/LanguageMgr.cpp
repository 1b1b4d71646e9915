/*
 * Reads display texts from the scripts' language table, with the prefixed key as the fallback for
 * each failed lookup.
 */
#include "framework/master/LanguageMgr.h"

#include "framework/master/SPlayer.h"

namespace Language {

LanguageMgr* LanguageMgr::Instance() {
  static LanguageMgr one;
  return &one;
}

bool LanguageMgr::GetTextByKey(const std::string& key, std::string& text) {
  const std::string entryKey = "S_" + key;
  // Set before the checks, so each early return leaves a displayable text: "Buy" gives "S_Buy".
  text = entryKey;
  const auto& table = Master::SPlayer::LanguageConfig;
  if (!table.IsTable()) return false;
  auto entry = table.Get<engine::lua::LuaRef>(entryKey);
  if (!entry.IsTable()) return false;
  auto en = entry.Get<engine::lua::LuaRef>("en");
  if (en.type() != engine::lua::Type::String) return false;
  std::string value = en.As<std::string>();
  if (value.empty()) return false;
  text = std::move(value);
  return true;
}

void LanguageMgr::AddObserver(const void*) {}

}  // namespace Language
