#pragma once
// The app's data folders: the writable one (downloads, preferences) and the packaged read-only
// one, whose Resources/ tree holds the built-in resources.
#include <string>

namespace engine {

class Paths {
 public:
  // Writable data folder; default $XDG_DATA_HOME/reelhost (else ~/.local/share/reelhost).
  static std::string PersistentDataPath();
  static void SetPersistentDataPath(const std::string& path);
  // Packaged read-only folder; default "package" beside the running binary.
  static std::string StreamingAssetsPath();
  static void SetStreamingAssetsPath(const std::string& path);
  // StreamingAssetsPath() + "/Resources".
  static std::string ResourcesPath();

  // The folder of the running executable.
  static std::string ExecutableDir();
};

}  // namespace engine
