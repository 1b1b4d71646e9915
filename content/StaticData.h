#pragma once
// The app's storage paths. All settable; each takes its platform default on first read.
#include <string>

class StaticData {
 public:
  // Writable data folder for downloads: engine::Paths::PersistentDataPath() with one trailing
  // "/" removed. Setting "" makes the next read take the default again.
  static std::string downloadPath();
  static void SetDownloadPath(const std::string& value);

  // Packaged read-only data folder: engine::Paths::StreamingAssetsPath() with one trailing "/"
  // removed. Setting "" makes the next read take the default again.
  static std::string localABPath();
  static void SetLocalABPath(const std::string& value);

  // Writable data folder as the platform gives it; the local version files live here.
  static std::string resPath();
  static void SetResPath(const std::string& value);

  // Writable data folder as the platform gives it; read by the scripts only.
  static std::string luaABPath();
  static void SetLuaABPath(const std::string& value);
};
