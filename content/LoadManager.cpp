/*
 * Turns a resource name of a group into an asset, built in or read from an asset bundle, and
 * tracks what is open. A load looks the name up in the group's script table, notes it in groups,
 * then goes to Resources or through Acquire, which opens the bundle after its dependencies and
 * counts them in abNum. UnLoadGroup walks the noted names, takes those counts back and closes
 * bundles that reach zero. The configuration routine fills the dependency list, which asynchronous
 * loads wait for before they open a bundle.
 */
#include "content/LoadManager.h"

#include <algorithm>
#include <filesystem>

#include "content/DependencyList.h"
#include "content/StaticData.h"
#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIPackage.h"
#include "host/GameMaster.h"

using engine::Debug;
using engine::lua::LuaRef;

LoadManager* LoadManager::instance = nullptr;

namespace {
constexpr const char* kSceneType = "scene";
constexpr const char* kTemplateType = "template";
constexpr const char* kConfigBundle = "asset_bundle/config.abpack";

// A built-in resource, of the given type when one is asked for.
std::shared_ptr<engine::Asset> BuiltIn(const std::string& path, const std::string& type) {
  auto asset = engine::Resources::Load(path);
  if (!asset || type.empty()) return asset;
  // A request for "text" also accepts "json" and "bytes" assets; asking for "texture" where the
  // path holds a "json" asset gives null.
  if (asset->type == type || (type == "text" && (asset->type == "json" || asset->type == "bytes"))) return asset;
  return nullptr;
}
}  // namespace

LoadManager::LoadManager() {
  // The first live manager keeps the slot, and the destructor clears it just for its owner, so
  // destroying a second manager leaves the first one reachable.
  if (instance == nullptr || !engine::Object::IsAlive(instance)) instance = this;
  nameToTypes = {{"TMP_FontAsset", "font"}, {"GameObject", kTemplateType}, {"Font", "font"},
                 {"Sprite", "texture"},     {"Animator", "animator"},      {"Text", "text"},
                 {"TextAsset", "text"}};
}

LoadManager::~LoadManager() {
  if (instance == this) instance = nullptr;
}

LoadManager* LoadManager::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

GameConfig::LoadState LoadManager::State() const {
  GameMaster* gm = GameMaster::Instance();
  return gm != nullptr ? gm->gameConfig.loadState : GameConfig::LoadState::HotFix;
}

std::string LoadManager::BundleKey() { return engine::Settings::GetString("content.bundle_key", "Hd3uFz8mTc6jWs1N"); }

void LoadManager::Start() {
  // A run already started by ReloadConfig is left alone: a second one would close the
  // configuration bundle while the first still reads it.
  if (!isConfigLoading()) _loadConfigCoroutine = StartCoroutine(LoadConfigRoutine(nullptr));
}

void LoadManager::SetTableMsg(const std::string& group, LuaRef resTable) { resTabs[group] = std::move(resTable); }

LuaRef LoadManager::GetTableMsg(const std::string& group) {
  auto it = resTabs.find(group);
  if (it == resTabs.end() || !it->second.IsTable()) {
    Debug::LogError("没有资源配置表 : " + group);
    return LuaRef();
  }
  return it->second;
}

// Missing fields fall back to defaults, so an entry with only id and path is a bundle asset: path
// names the bundle, id the asset inside. For a local entry path is the resource path and id goes
// unused.
std::optional<LoadManager::Entry> LoadManager::GetEntry(const LuaRef& table, const std::string& resName) {
  LuaRef e = table.Get(resName);
  if (!e.IsTable()) return std::nullopt;
  Entry out;
  out.id = e.Get<std::optional<std::string>>("id").value_or("");
  out.path = e.Get<std::optional<std::string>>("path").value_or("");
  out.isLocal = e.Get<std::optional<bool>>("isLocal").value_or(false);
  out.type = e.Get<std::optional<std::string>>("type").value_or("");
  return out;
}

// A name is held once per group, so UnLoadGroup takes its counts back once however often it was
// loaded.
void LoadManager::NoteName(const std::string& group, const std::string& resName) {
  auto& names = groups[group];
  if (std::find(names.begin(), names.end(), resName) == names.end()) names.push_back(resName);
}

// Way 1 gives the downloaded file without checking that it exists, -1 (none registered) the
// downloaded file if there is one, and another value such as 0 the local file. With the error code
// a failed check does not throw and counts as absent.
std::string LoadManager::GetAssetBundlePath(const std::string& bundleName) {
  int32_t way = GetAssetBundleLoadWay(bundleName);
  std::string downloaded = StaticData::downloadPath() + "/" + bundleName;
  if (way == -1) {
    std::error_code ec;
    return std::filesystem::exists(downloaded, ec) ? downloaded : StaticData::localABPath() + "/" + bundleName;
  }
  if (way == 1) return downloaded;
  return StaticData::localABPath() + "/" + bundleName;
}

// Opens this one file: no dependency is opened and neither abs nor abNum changes, so keeping and
// unloading the result is up to the caller. The key is set before each open, so a changed setting
// applies to the next bundle.
std::shared_ptr<engine::AssetBundle> LoadManager::LoadAssetBundle(const std::string& bundleName) {
  engine::AssetBundle::SetDecryptKey(BundleKey());
  std::string file = GetAssetBundlePath(bundleName);
  auto bundle = engine::AssetBundle::LoadFromFile(file);
  if (!bundle) Debug::LogError("AssetBundle Load Failed:" + bundleName + ", path:" + file);
  return bundle;
}

std::shared_ptr<engine::AssetBundleCreateRequest> LoadManager::LoadAssetBundleRequest(const std::string& bundleName) {
  engine::AssetBundle::SetDecryptKey(BundleKey());
  std::string file = GetAssetBundlePath(bundleName);
  auto request = engine::AssetBundle::LoadFromFileAsync(file);
  if (!request) {
    Debug::LogError("AssetBundle Load Failed:" + bundleName + ", path:" + file);
    return nullptr;
  }
  request->OnCompleted([request, bundleName, file] {
    if (!request->assetBundle()) Debug::LogError("AssetBundle Load Failed:" + bundleName + ", path:" + file);
  });
  return request;
}

// Empty until the list has been parsed, which is why the asynchronous loads wait for it. The
// lookup by [] also adds an empty list for an unknown bundle.
std::vector<std::string> LoadManager::GetAssetBundleDependencies(const std::string& bundleName) {
  if (!dependencies) return {};
  return (*dependencies)[bundleName];
}

// An open bundle is returned with no count changed; counts move on the call that opens it. Each
// listed dependency then gains one and the bundle starts at 1: when A and B both list C, opening
// the two leaves C at 2, A and B at 1. A dependency's own list is not followed.
std::shared_ptr<engine::AssetBundle> LoadManager::Acquire(const std::string& bundleName,
                                                          const std::string& firstError) {
  auto open = abs.find(bundleName);
  if (open != abs.end()) return open->second;
  for (const std::string& dep : GetAssetBundleDependencies(bundleName)) {
    if (abs.count(dep) == 0) {
      auto d = LoadAssetBundle(dep);
      if (!d) {
        if (!firstError.empty()) Debug::LogError(firstError);
        Debug::LogError("没有加载到ab包：" + GetAssetBundlePath(dep));
        return nullptr;
      }
      abs[dep] = d;
      abNum[dep] = 0;
    }
    abNum[dep] += 1;
  }
  auto b = LoadAssetBundle(bundleName);
  if (!b) {
    Debug::LogError("没有加载到ab包：" + GetAssetBundlePath(bundleName));
    return nullptr;
  }
  abs[bundleName] = b;
  abNum[bundleName] = 1;
  return b;
}

std::shared_ptr<engine::Asset> LoadManager::Load(const std::string& resName, const std::string& group,
                                                 const std::string& type) {
  try {
    LuaRef table = GetTableMsg(group);
    if (table.IsNil()) return nullptr;
    auto entry = GetEntry(table, resName);
    if (!entry) {
      Debug::LogError("资源配置表没有该资源" + resName + " group = " + group);
      return nullptr;
    }
    NoteName(group, resName);
    std::string t = type;
    // The caller's type wins. Without one the table's type is mapped, so "Sprite" loads as
    // "texture"; a type name with no mapping leaves the load unfiltered.
    if (t.empty() && !entry->type.empty()) {
      auto it = nameToTypes.find(entry->type);
      if (it != nameToTypes.end()) t = it->second;
    }
    if (entry->isLocal) return BuiltIn(entry->path, t);
    if (State() != GameConfig::LoadState::HotFix) return nullptr;
    auto bundle = Acquire(entry->path);
    if (!bundle) return nullptr;
    return bundle->LoadAsset(entry->id, t);
  } catch (const std::exception& e) {
    Debug::LogError("加载失败" + (gameObject() ? gameObject()->name() : std::string()) + " " + e.what());
    return nullptr;
  }
}

// Gives an asset together with its sub-assets. For a bundle the type is compared exactly, without
// the nameToTypes mapping; a built-in entry gives at most one asset.
std::vector<std::shared_ptr<engine::Asset>> LoadManager::LoadAll(const std::string& resName, const std::string& group,
                                                                 const std::string& type) {
  std::vector<std::shared_ptr<engine::Asset>> out;
  try {
    LuaRef table = GetTableMsg(group);
    if (table.IsNil()) return out;
    auto entry = GetEntry(table, resName);
    if (!entry) {
      Debug::LogError("资源配置表没有该资源" + resName + " group = " + group);
      return out;
    }
    NoteName(group, resName);
    if (entry->isLocal) {
      if (auto a = BuiltIn(entry->path, type)) out.push_back(a);
      return out;
    }
    if (State() != GameConfig::LoadState::HotFix) return out;
    auto bundle = Acquire(entry->path);
    if (!bundle) return out;
    for (auto& a : bundle->LoadAssetWithSubAssets(entry->id))
      if (type.empty() || a->type == type) out.push_back(a);
  } catch (const std::exception& e) {
    Debug::LogError("下载失败" + (gameObject() ? gameObject()->name() : std::string()) + " " + e.what());
  }
  return out;
}

engine::Coroutine LoadManager::LoadAsync(const std::string& resName, const std::string& group, const std::string& type,
                                         AssetCallback callback) {
  return StartCoroutine(LoadAsyncRoutine(resName, group, type, std::move(callback)));
}

// Takes its arguments by value because it runs on after the caller's strings are gone. An unknown
// group or name, a state other than HotFix for a bundle entry, or a bundle that fails to open ends
// the routine without calling callback, so a caller must not count on being called back.
engine::Routine LoadManager::LoadAsyncRoutine(std::string resName, std::string group, std::string type,
                                              AssetCallback callback) {
  auto it = resTabs.find(group);
  if (it == resTabs.end() || !it->second.IsTable()) {
    Debug::LogError("resTab == null");
    co_return;
  }
  auto entry = GetEntry(it->second, resName);
  if (!entry) {
    Debug::LogError(group + "资源配置表没有该资源" + resName);
    co_return;
  }
  NoteName(group, resName);
  if (entry->isLocal) {
    // Waits a frame so that a built-in asset, too, reaches the callback after LoadAsync has
    // returned.
    co_await engine::NextFrame{};
    auto asset = BuiltIn(entry->path, type);
    if (callback) callback(asset);
    co_return;
  }
  if (State() != GameConfig::LoadState::HotFix) co_return;
  std::shared_ptr<engine::AssetBundle> bundle;
  if (auto open = abs.find(entry->path); open != abs.end()) {
    bundle = open->second;
  } else {
    while (!dependencies) co_await engine::NextFrame{};
    // Another load may have opened the bundle during the wait; Acquire looks in abs again, so it
    // is opened once. resName is logged first if a dependency fails.
    bundle = Acquire(entry->path, resName);
    if (!bundle) co_return;
  }
  if (type == kSceneType) {
    // For a scene there is no asset to hand over: null tells the caller that the bundle is open.
    if (callback) callback(nullptr);
    co_return;
  }
  auto request = bundle->LoadAssetAsync(entry->id, type);
  co_await request;
  if (callback) callback(request ? request->asset() : nullptr);
}

void LoadManager::LoadAssetBundleAllAssetsAsync(const std::string& path, std::function<void()> callback) {
  StartCoroutine(AllAssetsRoutine(path, std::move(callback)));
}

// Callback gets no assets, it just signals that they are loaded, and it is not called on failure.
// The path is not noted in groups, so UnLoadGroup reaches this bundle only through a noted name
// that uses it.
engine::Routine LoadManager::AllAssetsRoutine(std::string path, std::function<void()> callback) {
  if (State() != GameConfig::LoadState::HotFix) co_return;
  std::shared_ptr<engine::AssetBundle> bundle;
  if (auto open = abs.find(path); open != abs.end()) {
    bundle = open->second;
  } else {
    while (!dependencies) co_await engine::NextFrame{};
    bundle = Acquire(path, path);
    if (!bundle) co_return;
  }
  auto request = bundle->LoadAllAssetsAsync();
  if (!request) {
    Debug::LogError("加载失败" + path);
    co_return;
  }
  co_await request;
  if (callback) callback();
}

std::shared_ptr<engine::Asset> LoadManager::LoadFromPath(const std::string& path, const std::string& type) {
  return BuiltIn(path, type);
}

// The name is read again after the abs entry is gone, so it must not be a reference to that
// entry's key.
void LoadManager::UnloadBundle(const std::string& name) {
  auto it = abs.find(name);
  if (it == abs.end()) return;
  if (it->second) it->second->Unload(true);
  abs.erase(it);
  abNum.erase(name);
}

// Takes back what Acquire counted. With A and B both listing C, and one noted name in each: the
// first name takes C from 2 to 1 and closes A, the second takes C to 0 and closes it, then B. A
// further name from A finds the bundle gone and is skipped.
void LoadManager::UnLoadGroup(const std::string& group) {
  auto tab = resTabs.find(group);
  auto names = groups.find(group);
  if (tab == resTabs.end() || names == groups.end()) return;
  for (const std::string& resName : names->second) {
    auto entry = GetEntry(tab->second, resName);
    if (!entry) continue;
    if (entry->isLocal) {
      auto asset = engine::Resources::Load(entry->path);
      if (asset && asset->type == kTemplateType) isUnload = true;
      continue;  // a built-in asset is not cached by the engine: releasing it drops nothing more
    }
    if (abs.count(entry->path) == 0) continue;
    for (const std::string& dep : GetAssetBundleDependencies(entry->path)) {
      if (abs.count(dep) == 0) continue;
      if (--abNum[dep] < 1) UnloadBundle(dep);
    }
    // Looked up again because the loop above closes this bundle too if it is listed among its own
    // dependencies.
    if (abs.count(entry->path) > 0 && --abNum[entry->path] <= 0) UnloadBundle(entry->path);
  }
  groups.erase(names);
}

// Empty text keeps the present list; other text replaces it whole.
void LoadManager::ParseDependenciesInfo(const std::string& text) {
  if (text.empty()) return;
  dependencies = ParseDependencyList(text);
}

void LoadManager::ReloadConfig(std::function<void()> reloadFinish) {
  if (isConfigLoading()) StopCoroutine(_loadConfigCoroutine);
  _loadConfigCoroutine = StartCoroutine(LoadConfigRoutine(std::move(reloadFinish)));
}

engine::Routine LoadManager::LoadConfigRoutine(std::function<void()> finish) {
  if (State() == GameConfig::LoadState::HotFix) {
    // A run stopped by ReloadConfig between opening and unloading leaves its bundle in this map;
    // it is closed here before the file is opened again.
    for (const char* kept : {"config.abpack", "protobuf.abpack"}) {
      auto it = _configAssetBundles.find(kept);
      if (it != _configAssetBundles.end()) {
        if (it->second) it->second->Unload(true);
        _configAssetBundles.erase(it);
      }
    }
    // A game without bundle dependencies ships no configuration bundle: not an error.
    std::error_code ec;
    const bool present = std::filesystem::exists(GetAssetBundlePath(kConfigBundle), ec);
    auto config = present ? LoadAssetBundle(kConfigBundle) : nullptr;
    if (config) {
      _configAssetBundles["config.abpack"] = config;
      auto request = config->LoadAssetAsync("dependencies");
      co_await request;
      auto asset = request ? request->asset() : nullptr;
      if (asset && (asset->type == "text" || asset->type == "json" || asset->type == "bytes")) {
        ParseDependenciesInfo(asset->bytes);
        co_await engine::NextFrame{};
      }
      config->Unload(true);
      _configAssetBundles.erase("config.abpack");
    }
  }
  // Whatever happened, the map exists from now on, so that waiting loads go on.
  if (!dependencies) dependencies = Dependencies{};
  // Reached also outside HotFix and when no configuration bundle was found, so finish does not
  // tell that a list was read.
  if (finish) finish();
}

std::optional<std::string> LoadManager::GetProtobufFileData(const std::string& pbName) {
  auto it = protobufs.find(pbName);
  if (it == protobufs.end()) {
    Debug::LogError("LoadProtobufFileFailed:" + pbName);
    return std::nullopt;
  }
  return it->second;
}

int32_t LoadManager::GetAssetBundleLoadWay(const std::string& key) {
  auto it = assetBundleLoadWays.find(key);
  return it == assetBundleLoadWays.end() ? -1 : it->second;
}

void LoadManager::AddAssetBundleLoadWays(const std::string& key, int32_t way) { assetBundleLoadWays[key] = way; }
// Removal goes by key alone; the way passed in is ignored.
void LoadManager::RemoveAssetBundleLoadWays(const std::string& key, int32_t) { assetBundleLoadWays.erase(key); }
void LoadManager::ClearAssetBundleLoadWays() { assetBundleLoadWays.clear(); }

std::shared_ptr<FuiPackage> LoadManager::AddFuiPackage(const std::string& groupName, const std::string& pkgName) {
  auto pkg = std::make_shared<FuiPackage>();
  pkg->groupName = groupName;
  pkg->pkgName = pkgName;
  pkg->loadFunc = [this, groupName](const std::string& fileName,
                                    const std::string& type) -> std::shared_ptr<engine::Asset> {
    bool alpha = fileName.size() >= 2 && fileName.compare(fileName.size() - 2, 2, "!a") == 0;
    if (alpha) {
      // A name ending in "!a", such as "atlas0!a", may be absent: without a table entry the answer
      // is null at once, where Load would log an error.
      auto tab = resTabs.find(groupName);
      if (tab == resTabs.end() || !GetEntry(tab->second, fileName)) return nullptr;
    }
    return Load(fileName, groupName, type);
  };
  _fuiPackages[pkgName] = pkg;
  // The UI toolkit reads the package through it while this manager (and the entry) live.
  std::weak_ptr<FuiPackage> weak = pkg;
  engine::ui::UIPackage::RegisterSource(pkgName, [weak](const std::string& fileName, const std::string& type) {
    auto p = weak.lock();
    return p && p->loadFunc ? p->loadFunc(fileName, type) : nullptr;
  });
  return pkg;
}

void LoadManager::SetNameToType(const std::string& typeName, const std::string& type) { nameToTypes[typeName] = type; }
