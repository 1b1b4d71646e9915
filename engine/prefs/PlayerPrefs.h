#pragma once
// The engine's key-value preferences store (strings, 32-bit ints, floats). Sets are visible at
// once; Save makes every change since the last Save durable in one transaction. Keys and values
// are arbitrary bytes. Meant for the main thread; other threads may read safely.
#include <cstdint>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int32_t value);
  static int32_t GetInt(const std::string& key, int32_t def = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float def = 0.0f);
  // A key holds one type; a Get of another type returns the default.
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();

  // Uses the store at file (saving and closing the current one). Without it, the first use opens
  // Paths::PersistentDataPath() + "/prefs.db".
  static void Open(const std::string& file);
  // Saves and closes; the next use opens the default store again.
  static void Close();
  // The open store's file, else the default one.
  static std::string FilePath();
};

}  // namespace engine
