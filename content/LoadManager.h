#pragma once
// Resource names to assets: per-group resource tables registered by the scripts, bundles opened
// with their dependencies and counted per bundle, synchronous, asynchronous and whole-bundle
// loads, group release, and the dependency list of the configuration bundle.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Resources.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/core/Behaviour.h"
#include "engine/lua/LuaRef.h"
#include "host/GameConfig.h"

// A UI-toolkit package fed from a resource group; the toolkit asks it for its files.
struct FuiPackage {
  std::string groupName;
  std::string pkgName;
  // The file for a name and asset type; null when there is none. Answers are released by the
  // host, never by the toolkit.
  std::function<std::shared_ptr<engine::Asset>(const std::string& fileName, const std::string& type)> loadFunc;
};

class LoadManager : public engine::Behaviour {
 public:
  using Dependencies = std::map<std::string, std::vector<std::string>>;  // as ParseDependencyList gives it
  using AssetCallback = std::function<void(std::shared_ptr<engine::Asset>)>;

  LoadManager();
  ~LoadManager() override;
  static LoadManager* Instance();
  GameConfig::LoadState State() const;

  // The hot-update bundle key (setting content.bundle_key).
  static std::string BundleKey();

  bool isUnload = false;
  std::map<std::string, engine::lua::LuaRef> resTabs;
  std::map<std::string, std::vector<std::string>> groups;
  std::map<std::string, std::shared_ptr<engine::AssetBundle>> abs;
  std::map<std::string, int32_t> abNum;
  std::optional<Dependencies> dependencies;
  std::map<std::string, std::string> protobufs;
  std::map<std::string, int32_t> assetBundleLoadWays;
  std::map<std::string, std::shared_ptr<engine::AssetBundle>> _configAssetBundles;
  engine::Coroutine _loadConfigCoroutine;
  std::map<std::string, std::string> nameToTypes;

  void SetTableMsg(const std::string& group, engine::lua::LuaRef resTable);
  engine::lua::LuaRef GetTableMsg(const std::string& group);
  std::shared_ptr<engine::Asset> Load(const std::string& resName, const std::string& group,
                                      const std::string& type = "");
  std::vector<std::shared_ptr<engine::Asset>> LoadAll(const std::string& resName, const std::string& group,
                                                      const std::string& type = "");
  engine::Coroutine LoadAsync(const std::string& resName, const std::string& group, const std::string& type = "",
                              AssetCallback callback = nullptr);
  void LoadAssetBundleAllAssetsAsync(const std::string& path, std::function<void()> callback);
  std::shared_ptr<engine::Asset> LoadFromPath(const std::string& path, const std::string& type = "");
  void UnLoadGroup(const std::string& group);
  std::shared_ptr<engine::AssetBundle> LoadAssetBundle(const std::string& bundleName);
  std::shared_ptr<engine::AssetBundleCreateRequest> LoadAssetBundleRequest(const std::string& bundleName);
  std::string GetAssetBundlePath(const std::string& bundleName);
  std::vector<std::string> GetAssetBundleDependencies(const std::string& bundleName);
  void ParseDependenciesInfo(const std::string& text);
  void ReloadConfig(std::function<void()> reloadFinish = nullptr);
  std::optional<std::string> GetProtobufFileData(const std::string& pbName);
  int32_t GetAssetBundleLoadWay(const std::string& key);
  void AddAssetBundleLoadWays(const std::string& key, int32_t way);
  void RemoveAssetBundleLoadWays(const std::string& key, int32_t way);
  void ClearAssetBundleLoadWays();
  std::shared_ptr<FuiPackage> AddFuiPackage(const std::string& groupName, const std::string& pkgName);
  void SetNameToType(const std::string& typeName, const std::string& type);
  bool isConfigLoading() const { return _loadConfigCoroutine.IsValid() && !_loadConfigCoroutine.IsDone(); }
  const std::map<std::string, std::shared_ptr<FuiPackage>>& fuiPackages() const { return _fuiPackages; }

  void Start() override;

 private:
  struct Entry {
    std::string id, path, type;
    bool isLocal = false;
  };
  std::optional<Entry> GetEntry(const engine::lua::LuaRef& table, const std::string& resName);
  void NoteName(const std::string& group, const std::string& resName);
  // Opens B and its dependencies with their counts; null on failure.
  std::shared_ptr<engine::AssetBundle> Acquire(const std::string& bundleName, const std::string& firstError = "");
  void UnloadBundle(const std::string& name);
  engine::Routine LoadAsyncRoutine(std::string resName, std::string group, std::string type, AssetCallback callback);
  engine::Routine AllAssetsRoutine(std::string path, std::function<void()> callback);
  engine::Routine LoadConfigRoutine(std::function<void()> finish);

  static LoadManager* instance;
  std::map<std::string, std::shared_ptr<FuiPackage>> _fuiPackages;
};
