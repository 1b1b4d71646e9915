#pragma once
// Asset bundles: .abpack files (BundleFile.h) opened from a file or from memory, synchronously
// or as a request completed over frames, with the process-wide decryption key and, when set,
// the content public key that every bundle's signature must verify against.
//
//   engine::AssetBundle::SetDecryptKey(settings.bundleKey);
//   auto bundle = engine::AssetBundle::LoadFromFile(path);     // null + error line on failure
//   auto main = bundle->LoadTextAsset("assets/hostlua/lua/game/main.lua");
//   bundle->Unload(false);
//
// Asset names: an entry is found by its full name in any case ("Assets/UI/Main.png"), or by its
// short name, the file name without extensions ("main"), when only one entry has that short
// name. Sub-assets are entries named "<name>#<sub>" ("assets/ui/atlas.png#coin.png").
// Main thread only; the requests decrypt on a worker thread and publish on the main thread.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Resources.h"
#include "engine/bundle/BundleFile.h"

namespace engine {

class AssetBundleCreateRequest;
class AssetBundleRequest;

// An asset loaded from a bundle: name is the entry's full name, path the bundle's file ("" for a
// bundle opened from memory). Unload(true) of its bundle clears bytes and sets unloaded.
struct BundleAsset : Asset {
  std::string bundleName;
  bool unloaded = false;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  // The process-wide decryption key (16 ASCII characters). It is read when an open starts.
  static void SetDecryptKey(std::string key);
  static void ClearDecryptKey();
  static bool HasDecryptKey();
  // The content public key, 32 raw bytes or their Base64. While set, bundles whose signature is
  // missing or does not verify are refused. "" clears it. An unusable value is logged, returns
  // false and stays set, so that every bundle is refused rather than none checked.
  static bool SetContentPublicKey(std::string_view key);
  static void ClearContentPublicKey();
  static bool HasContentPublicKey();

  // Null with an error line naming the bundle on any failure.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string_view bytes);
  // Read and decrypted on a worker thread, published by a frame hook; awaitable in routines.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::string bytes);

  // Bundles loaded and not unloaded, in load order. A bundle stays loaded (and its name taken)
  // until it is unloaded, whoever still holds it.
  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllObjects);

  // The name written in the bundle ("game/lua.abpack").
  const std::string& name() const { return name_; }
  // The file it was opened from; "" for memory.
  const std::string& path() const { return path_; }
  bool isSigned() const { return signed_; }
  bool isUnloaded() const { return unloaded_; }

  bool Contains(std::string_view name) const;
  // Full entry names in file order (sub-assets included).
  std::vector<std::string> GetAllAssetNames() const;

  // The asset, or null when there is none (of that type). Loading the same entry again gives the
  // same object. type "text" takes every text kind ("text", "json", "bytes").
  std::shared_ptr<BundleAsset> LoadAsset(std::string_view name, std::string_view type = {});
  std::shared_ptr<BundleAsset> LoadTextAsset(std::string_view name) { return LoadAsset(name, "text"); }
  // The entry itself (when present) followed by its "<name>#..." entries, in file order.
  std::vector<std::shared_ptr<BundleAsset>> LoadAssetWithSubAssets(std::string_view name);
  std::vector<std::shared_ptr<BundleAsset>> LoadAllAssets();
  // The same, completed on the next frame.
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, std::string_view type = {});
  std::shared_ptr<AssetBundleRequest> LoadAssetWithSubAssetsAsync(std::string_view name);
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync();

  // Releases the bundle: it reads nothing from now on and leaves the loaded list. With true the
  // assets loaded from it are unloaded too (bytes cleared, unloaded set).
  void Unload(bool unloadAllLoadedObjects);

  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

 private:
  friend class AssetBundleCreateRequest;
  struct Entry {
    std::string name;
    std::string type;
    std::string bytes;  // moved into the asset when first loaded
    std::shared_ptr<BundleAsset> loaded;
  };
  static constexpr long kAmbiguous = -2;

  AssetBundle(BundleContents contents, std::string path, std::string canonicalPath);
  static BundleReader::Keys CurrentKeys();
  // Registers a decoded bundle unless one with the same file or name is loaded.
  static std::shared_ptr<AssetBundle> Publish(BundleContents contents, const std::string& display, std::string path,
                                              std::string canonicalPath);
  static std::shared_ptr<AssetBundle> Open(std::string_view bytes, const std::string& display, std::string path,
                                           std::string canonicalPath);
  bool CheckLoaded() const;
  long Resolve(std::string_view name, bool logAmbiguous) const;
  std::shared_ptr<BundleAsset> Materialize(size_t index);

  std::string name_;
  std::string path_;
  std::string canonicalPath_;
  bool signed_ = false;
  bool unloaded_ = false;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, long> byName_;    // full names
  std::unordered_map<std::string, long> byFolded_;  // lower-case full names
  std::unordered_map<std::string, long> byShort_;   // lower-case short names
};

}  // namespace engine
