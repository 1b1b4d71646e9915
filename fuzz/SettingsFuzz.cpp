// libFuzzer target: the TOML settings reader (Settings::LoadString, the path of reelhost.toml).
//
// A refused file leaves the settings as they were; an accepted one merges over what was set,
// every typed value reads back through its typed getter, and reading the same text again
// changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Settings.h"
#include "fuzz/FuzzCheck.h"

using engine::SettingKind;
using engine::Settings;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "") { fuzz::Fail("settings", what, detail); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Settings::Clear();
  Settings::Set("fuzz.kept", "before");
  const auto before = Settings::All();
  std::string error;
  if (!Settings::LoadString(text, &error)) {
    if (error.empty()) Fail("refused without a reason");
    if (Settings::All() != before || Settings::KindOf("fuzz.kept") != SettingKind::Text)
      Fail("refused text changed the settings");
    return 0;
  }
  const auto merged = Settings::All();
  for (const auto& [key, value] : merged) {
    switch (Settings::KindOf(key)) {
      case SettingKind::Integer:
        if (std::to_string(Settings::GetInt(key, -1)) != value) Fail("integer does not read back", key);
        break;
      case SettingKind::Float:
        if (value != "nan" && value != "-nan" && value != "inf" && value != "-inf" &&
            Settings::GetDouble(key, 0.5) == 0.5 && value != "0.5")
          Fail("float does not read back", key);
        break;
      case SettingKind::Boolean:
        if (Settings::GetBool(key, value != "true") != (value == "true")) Fail("boolean does not read back", key);
        break;
      case SettingKind::None: Fail("value without a kind", key);
      default: break;
    }
  }
  if (!merged.count("fuzz.kept")) Fail("merge dropped an earlier value");
  if (!Settings::LoadString(text, &error) || Settings::All() != merged) Fail("second read differs");
  return 0;
}
