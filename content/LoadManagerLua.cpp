#include "content/LoadManagerLua.h"

#include "content/LoadManager.h"
#include "engine/lua/Lua.h"

void RegisterLoadManagerLua(engine::lua::Api& api) {
  using engine::Asset;
  using engine::AssetBundle;
  using engine::BundleAsset;
  using Opt = std::optional<std::string>;
  api.Class<Asset>("engine.Asset")
      .Field("name", &Asset::name)
      .Field("path", &Asset::path)
      .Field("type", &Asset::type)
      .Property("text", [](const Asset& a) { return a.bytes; })
      .Property("bytes", [](const Asset& a) { return a.bytes; });
  api.Class<BundleAsset>("engine.BundleAsset")
      .Base<Asset>()
      .Field("bundleName", &BundleAsset::bundleName)
      .Field("unloaded", &BundleAsset::unloaded);
  api.Class<AssetBundle>("engine.AssetBundle")
      .Property("name", &AssetBundle::name)
      .Property("path", &AssetBundle::path)
      .Property("isUnloaded", &AssetBundle::isUnloaded)
      .Method("Contains", [](const AssetBundle& b, const std::string& n) { return b.Contains(n); }, {"name"})
      .Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames)
      .Method("LoadAsset", [](AssetBundle& b, const std::string& n, Opt t) { return b.LoadAsset(n, t.value_or("")); },
              {"name", "type"})
      .Method("LoadAllAssets", &AssetBundle::LoadAllAssets)
      .Method("Unload", &AssetBundle::Unload, {"unloadAllLoadedObjects"});
  api.Class<engine::AssetBundleCreateRequest>("engine.AssetBundleCreateRequest")
      .Property("isDone", &engine::AssetBundleCreateRequest::isDone)
      .Property("progress", &engine::AssetBundleCreateRequest::progress)
      .Property("assetBundle", &engine::AssetBundleCreateRequest::assetBundle);
  api.Class<FuiPackage>("FuiPackage").Field("groupName", &FuiPackage::groupName).Field("pkgName", &FuiPackage::pkgName);

  using LM = LoadManager;
  api.Class<LM>("LoadManager")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &LM::Instance)
      .Property("State", &LM::State)
      .Field("isUnload", &LM::isUnload)
      .Method("SetTableMsg", &LM::SetTableMsg, {"group", "resTable"})
      .Method("GetTableMsg", &LM::GetTableMsg, {"group"})
      .Method("Load", [](LM& m, const std::string& r, const std::string& g, Opt t) { return m.Load(r, g, t.value_or("")); },
              {"resName", "group", "type"})
      .Method("LoadAll", [](LM& m, const std::string& r, const std::string& g, Opt t) { return m.LoadAll(r, g, t.value_or("")); },
              {"resName", "group", "type"})
      .Method("LoadAsync",
              [](LM& m, const std::string& r, const std::string& g, Opt t, LM::AssetCallback cb) {
                m.LoadAsync(r, g, t.value_or(""), std::move(cb));
              },
              {"resName", "group", "type", "callback"})
      .Method("LoadAssetBundleAllAssetsAsync", &LM::LoadAssetBundleAllAssetsAsync, {"path", "callback"})
      .Method("LoadFromPath", [](LM& m, const std::string& p, Opt t) { return m.LoadFromPath(p, t.value_or("")); }, {"path", "type"})
      .Method("UnLoadGroup", &LM::UnLoadGroup, {"group"})
      .Method("LoadAssetBundle", &LM::LoadAssetBundle, {"bundleName"})
      .Method("LoadAssetBundleRequest", &LM::LoadAssetBundleRequest, {"bundleName"})
      .Method("GetAssetBundlePath", &LM::GetAssetBundlePath, {"bundleName"})
      .Method("GetAssetBundleDependencies", &LM::GetAssetBundleDependencies, {"bundleName"})
      .Method("ParseDependenciesInfo", &LM::ParseDependenciesInfo, {"text"})
      .Method("ReloadConfig", &LM::ReloadConfig, {"reloadFinish"})
      .Method("GetProtobufFileData", &LM::GetProtobufFileData, {"pbName"})
      .Method("GetAssetBundleLoadWay", &LM::GetAssetBundleLoadWay, {"key"})
      .Method("AddAssetBundleLoadWays", &LM::AddAssetBundleLoadWays, {"key", "way"})
      .Method("RemoveAssetBundleLoadWays", &LM::RemoveAssetBundleLoadWays, {"key", "way"})
      .Method("ClearAssetBundleLoadWays", &LM::ClearAssetBundleLoadWays)
      .Method("AddFuiPackage", &LM::AddFuiPackage, {"groupName", "pkgName"})
      .Method("SetNameToType", &LM::SetNameToType, {"typeName", "type"});
}
