#pragma once
// Where the Lua runtime gets its hot-update Lua bundles: by default the asset-bundle loader
// (LoadManager); tests set their own.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"

// A loaded bundle of Lua sources.
class ILuaBundle {
 public:
  virtual ~ILuaBundle() = default;
  // Bytes of a text asset, released at once; none when the bundle has no such asset.
  virtual std::optional<std::string> LoadText(const std::string& assetName) = 0;
  // Unloads the bundle together with everything loaded from it.
  virtual void Unload() = 0;
};

class LuaBundleSource {
 public:
  // Starts the asynchronous load of a named bundle; `out` holds the bundle (or null) when the
  // routine ends.
  using Loader = std::function<engine::Routine(const std::string& bundleName, std::shared_ptr<ILuaBundle>& out)>;
  static void Set(Loader loader);
  static const Loader& Get();
};
