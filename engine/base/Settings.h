#pragma once
// The settings: one TOML file (reelhost.toml) flattened to dotted keys ("startup.bundle_key"),
// overridden by command-line values. Every reader passes its documented default.
#include <cstdint>
#include <map>
#include <string>

namespace engine {

// How a value was written: by the TOML file (with its type) or as text (flags, --set, Set).
enum class SettingKind { None, Text, String, Integer, Float, Boolean, Array };

class Settings {
 public:
  // Merges a TOML file; false (with the parser's message in error) when it cannot be read.
  static bool LoadFile(const std::string& path, std::string* error = nullptr);
  static bool LoadString(const std::string& toml, std::string* error = nullptr);
  // "key=value" from the command line; the value is kept as text.
  static bool SetFromAssignment(const std::string& assignment);
  static void Set(const std::string& key, const std::string& value);

  static bool Has(const std::string& key);
  static SettingKind KindOf(const std::string& key);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static int64_t GetInt(const std::string& key, int64_t def = 0);
  static double GetDouble(const std::string& key, double def = 0);
  static bool GetBool(const std::string& key, bool def = false);

  static std::map<std::string, std::string> All();
  static void Clear();
};

}  // namespace engine
