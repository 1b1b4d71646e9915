#pragma once
// Built-in resources: files of the packaged Resources/ tree (engine::Paths::ResourcesPath()),
// looked up by a "/"-separated path without extension.
#include <memory>
#include <optional>
#include <string>

namespace engine {

struct Asset {
  std::string name;   // file name without the extension
  std::string path;   // the file it was read from
  std::string type;   // "text", "bytes", "json", "texture" or "audio"
  std::string bytes;  // the whole file
};

class Resources {
 public:
  // Resources/<path> itself if it is a file, else the first of <path> + ".txt", ".bytes", ".json",
  // ".lua", ".lua.txt", ".png", ".jpg", ".wav", ".ogg" that exists. Null when none does, and
  // (with an error line) for a path that leaves the tree: absolute or holding "..".
  static std::shared_ptr<Asset> Load(const std::string& path);
  // The same lookup restricted to text kinds (text, bytes, json); the file's bytes.
  static std::optional<std::string> LoadText(const std::string& path);

  // Asset type of a file name by its extension; unknown extensions are "bytes".
  static std::string TypeOf(const std::string& fileName);
};

}  // namespace engine
