#include "content/LoadManagerLua.h"

#include "content/LoadManager.h"
#include "engine/lua/Lua.h"

void RegisterLoadManagerLua(engine::lua::Api& api) {
  using engine::Asset;
  using engine::AssetBundle;
  using engine::BundleAsset;
  using Opt = std::optional<std::string>;
  api.Class<Asset>("engine.Asset", "Built-in resources: files of the packaged Resources/ tree (engine::Paths::ResourcesPath()), looked up by a \"/\"-separated path without extension.")
      .Field("name", &Asset::name, "The name: file name without the extension.")
      .Field("path", &Asset::path, "The file it was read from.")
      .Field("type", &Asset::type, "The type: \"text\", \"bytes\", \"json\", \"texture\" or \"audio\"")
      .Property("text", [](const Asset& a) { return a.bytes; }, "The text.")
      .Property("bytes", [](const Asset& a) { return a.bytes; }, "The whole file.");
  api.Class<BundleAsset>("engine.BundleAsset", "An asset loaded from a bundle: name is the entry's full name, path the bundle's file (\"\" for a bundle opened from memory).")
      .Base<Asset>()
      .Field("bundleName", &BundleAsset::bundleName, "The bundle name.")
      .Field("unloaded", &BundleAsset::unloaded, "The unloaded.");
  api.Class<AssetBundle>("engine.AssetBundle", "Asset bundles: .abpack files opened from a file or from memory, synchronously or as a request completed over frames.")
      .Property("name", &AssetBundle::name, "The name written in the bundle (\"game/lua.abpack\").")
      .Property("path", &AssetBundle::path, "The file it was opened from.")
      .Property("isUnloaded", &AssetBundle::isUnloaded, "Whether unloaded.")
      .Method("Contains", [](const AssetBundle& b, const std::string& n) { return b.Contains(n); }, "Contains.", {"name"})
      .Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames, "Returns the all asset names: full entry names in file order (sub-assets included).")
      .Method("LoadAsset", [](AssetBundle& b, const std::string& n, Opt t) { return b.LoadAsset(n, t.value_or("")); }, "The asset, or null when there is none (of that type).",
              {"name", "type"})
      .Method("LoadAllAssets", &AssetBundle::LoadAllAssets, "Loads all assets.")
      .Method("Unload", &AssetBundle::Unload, "Releases the bundle: it reads nothing from now on and leaves the loaded list.", {"unloadAllLoadedObjects"});
  api.Class<engine::AssetBundleCreateRequest>("engine.AssetBundleCreateRequest", "An asynchronous bundle open: read, checked and decrypted on a worker thread, published by a frame hook.")
      .Property("isDone", &engine::AssetBundleCreateRequest::isDone, "Whether done.")
      .Property("progress", &engine::AssetBundleCreateRequest::progress, "The progress.")
      .Property("assetBundle", &engine::AssetBundleCreateRequest::assetBundle, "The asset bundle.");
  api.Class<FuiPackage>("FuiPackage", "A UI-toolkit package fed from a resource group.").Field("groupName", &FuiPackage::groupName, "The group name.").Field("pkgName", &FuiPackage::pkgName, "The pkg name.");

  using LM = LoadManager;
  api.Class<LM>("LoadManager", "Resource names to assets: per-group resource tables registered by the scripts and the bundles that hold them.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &LM::Instance, "The instance.")
      .Property("State", &LM::State, "The state.")
      .Field("isUnload", &LM::isUnload, "Whether unload.")
      .Method("SetTableMsg", &LM::SetTableMsg, "Sets the table message.", {"group", "resTable"})
      .Method("GetTableMsg", &LM::GetTableMsg, "Returns the table message.", {"group"})
      .Method("Load", [](LM& m, const std::string& r, const std::string& g, Opt t) { return m.Load(r, g, t.value_or("")); }, "Loads.",
              {"resName", "group", "type"})
      .Method("LoadAll", [](LM& m, const std::string& r, const std::string& g, Opt t) { return m.LoadAll(r, g, t.value_or("")); }, "Loads all.",
              {"resName", "group", "type"})
      .Method("LoadAsync",
              [](LM& m, const std::string& r, const std::string& g, Opt t, LM::AssetCallback cb) {
                m.LoadAsync(r, g, t.value_or(""), std::move(cb));
              }, "Loads async.",
              {"resName", "group", "type", "callback(asset)"})
      .Method("LoadAssetBundleAllAssetsAsync", &LM::LoadAssetBundleAllAssetsAsync, "Loads asset bundle all assets async.", {"path", "callback"})
      .Method("LoadFromPath", [](LM& m, const std::string& p, Opt t) { return m.LoadFromPath(p, t.value_or("")); }, "Loads from path.", {"path", "type"})
      .Method("UnLoadGroup", &LM::UnLoadGroup, "Un load group.", {"group"})
      .Method("LoadAssetBundle", &LM::LoadAssetBundle, "Loads asset bundle.", {"bundleName"})
      .Method("LoadAssetBundleRequest", &LM::LoadAssetBundleRequest, "Loads asset bundle request.", {"bundleName"})
      .Method("GetAssetBundlePath", &LM::GetAssetBundlePath, "Returns the asset bundle path.", {"bundleName"})
      .Method("GetAssetBundleDependencies", &LM::GetAssetBundleDependencies, "Returns the asset bundle dependencies.", {"bundleName"})
      .Method("ParseDependenciesInfo", &LM::ParseDependenciesInfo, "Parse dependencies info.", {"text"})
      .Method("ReloadConfig", &LM::ReloadConfig, "Reload config.", {"reloadFinish"})
      .Method("GetProtobufFileData", &LM::GetProtobufFileData, "Returns the protobuf file data.", {"pbName"})
      .Method("GetAssetBundleLoadWay", &LM::GetAssetBundleLoadWay, "Returns the asset bundle load way.", {"key"})
      .Method("AddAssetBundleLoadWays", &LM::AddAssetBundleLoadWays, "Adds asset bundle load ways.", {"key", "way"})
      .Method("RemoveAssetBundleLoadWays", &LM::RemoveAssetBundleLoadWays, "Removes asset bundle load ways.", {"key", "way"})
      .Method("ClearAssetBundleLoadWays", &LM::ClearAssetBundleLoadWays, "Clears asset bundle load ways.")
      .Method("AddFuiPackage", &LM::AddFuiPackage, "Adds fui package.", {"groupName", "pkgName"})
      .Method("SetNameToType", &LM::SetNameToType, "Sets the name to type.", {"typeName", "type"});
}
