/*
 * Exposes the resource loader to Lua: the asset and bundle classes, the UI package and LoadManager
 * itself. The bindings hold no state; an entry points at a C++ member or a small lambda, with its
 * help text beside it. A script takes LoadManager.Instance, registers a group's table with
 * SetTableMsg and can then load names of that group.
 */
#include "content/LoadManagerLua.h"

#include "content/LoadManager.h"
#include "engine/lua/Lua.h"

// Asset is registered before BundleAsset, which names it as its base. Opt carries the asset type
// of the load bindings: a member pointer loses C++ default arguments, so lambdas turn an absent
// type into "", which LoadManager treats as no type asked for.
void RegisterLoadManagerLua(engine::lua::Api& api) {
  using engine::Asset;
  using engine::AssetBundle;
  using engine::BundleAsset;
  using Opt = std::optional<std::string>;
  // Both text and bytes return the whole content, copied on each read, so a script that needs it
  // repeatedly should keep it in a local.
  api.Class<Asset>("engine.Asset",
                   "Built-in resources: files of the packaged Resources/ tree (engine::Paths::ResourcesPath()), looked "
                   "up by a \"/\"-separated path without extension.")
      .Field("name", &Asset::name, "The name: file name without the extension.")
      .Field("path", &Asset::path, "The file it was read from.")
      .Field("type", &Asset::type, "The type: \"text\", \"bytes\", \"json\", \"texture\" or \"audio\"")
      .Property(
          "text", [](const Asset& a) { return a.bytes; }, "The file's text.")
      .Property(
          "bytes", [](const Asset& a) { return a.bytes; }, "The whole file.");
  // Through its base it takes over name, path, type, text and bytes, so scripts read a bundle
  // asset as they read a built-in one.
  api.Class<BundleAsset>("engine.BundleAsset",
                         "An asset loaded from a bundle: name is the entry's full name, path the bundle's file (\"\" "
                         "for a bundle opened from memory).")
      .Base<Asset>()
      .Field("bundleName", &BundleAsset::bundleName, "Name of the bundle the asset came from.")
      .Field("unloaded", &BundleAsset::unloaded, "Whether its bundle has been unloaded.");
  // Unload suits a bundle that a script opened itself with LoadAssetBundle. Bundles opened by Load
  // are shared and counted in LoadManager's abs and abNum; UnLoadGroup releases those together
  // with their entries.
  api.Class<AssetBundle>("engine.AssetBundle",
                         "Asset bundles: .abpack files opened from a file or from memory, synchronously or as a "
                         "request completed over frames.")
      .Property("name", &AssetBundle::name, "The name written in the bundle (\"game/lua.abpack\").")
      .Property("path", &AssetBundle::path, "The file it was opened from.")
      .Property("isUnloaded", &AssetBundle::isUnloaded, "Whether the bundle has been unloaded.")
      .Method("Contains", [](const AssetBundle& b, const std::string& n) { return b.Contains(n); },
              "Whether the bundle holds an asset of that name.", {"name"})
      .Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames,
              "Returns the all asset names: full entry names in file order (sub-assets included).")
      .Method("LoadAsset", [](AssetBundle& b, const std::string& n, Opt t) { return b.LoadAsset(n, t.value_or("")); },
              "The asset, or null when there is none (of that type).", {"name", "type"})
      .Method("LoadAllAssets", &AssetBundle::LoadAllAssets, "Every asset of the bundle.")
      .Method("Unload", &AssetBundle::Unload,
              "Releases the bundle: it reads nothing from now on and leaves the loaded list.",
              {"unloadAllLoadedObjects"});
  // A finished request may still have no bundle: LoadManager's own completion handler tests
  // assetBundle for null, and a script has to do the same before using it.
  api.Class<engine::AssetBundleCreateRequest>(
         "engine.AssetBundleCreateRequest",
         "An asynchronous bundle open: read, checked and decrypted on a worker thread, published by a frame hook.")
      .Property("isDone", &engine::AssetBundleCreateRequest::isDone, "Whether the bundle has been opened.")
      .Property("progress", &engine::AssetBundleCreateRequest::progress, "Progress of the open, 0 to 1.")
      .Property("assetBundle", &engine::AssetBundleCreateRequest::assetBundle, "The opened bundle, once done.");
  // The loadFunc member is not bound: scripts see the two names, while the UI toolkit fetches
  // files through the source that AddFuiPackage registers.
  api.Class<FuiPackage>("FuiPackage", "A UI-toolkit package fed from a resource group.")
      .Field("groupName", &FuiPackage::groupName, "The resource group the package is fed from.")
      .Field("pkgName", &FuiPackage::pkgName, "The package's name.");

  using LM = LoadManager;
  // The tables, counts and open bundles are not bound as fields, so scripts work on them through
  // the methods. For AddAssetBundleLoadWays a way of 1 selects the downloaded file and 0 the local
  // one; after RemoveAssetBundleLoadWays the downloaded file is used if it exists.
  api.Class<LM>("LoadManager",
                "Resource names to assets: per-group resource tables registered by the scripts and the bundles that "
                "hold them.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &LM::Instance, "The live LoadManager.")
      .Property("State", &LM::State, "Where resources are loaded from.")
      .Field("isUnload", &LM::isUnload, "Set while the manager is unloading.")
      .Method("SetTableMsg", &LM::SetTableMsg, "Registers a group's resource table (name to bundle and path).",
              {"group", "resTable"})
      .Method("GetTableMsg", &LM::GetTableMsg, "The resource table of a group.", {"group"})
      .Method("Load",
              [](LM& m, const std::string& r, const std::string& g, Opt t) { return m.Load(r, g, t.value_or("")); },
              "Loads a resource of a group by name.", {"resName", "group", "type"})
      .Method("LoadAll",
              [](LM& m, const std::string& r, const std::string& g, Opt t) { return m.LoadAll(r, g, t.value_or("")); },
              "Loads every resource of a group.", {"resName", "group", "type"})
      .Method("LoadAsync",
              [](LM& m, const std::string& r, const std::string& g, Opt t, LM::AssetCallback cb) {
                // The coroutine handle is dropped, so the call gives a script nothing to stop the
                // load with. An empty callback is allowed, since LoadAsyncRoutine tests it before
                // calling; for type "scene" it receives null once the bundle is open.
                m.LoadAsync(r, g, t.value_or(""), std::move(cb));
              },
              "Loads a resource of a group over frames and hands it to callback.",
              {"resName", "group", "type", "callback(asset)"})
      .Method("LoadAssetBundleAllAssetsAsync", &LM::LoadAssetBundleAllAssetsAsync,
              "Opens a bundle over frames and hands every asset to callback.", {"path", "callback"})
      .Method("LoadFromPath", [](LM& m, const std::string& p, Opt t) { return m.LoadFromPath(p, t.value_or("")); },
              "Loads a resource from a path.", {"path", "type"})
      .Method("UnLoadGroup", &LM::UnLoadGroup, "Unloads a group's bundles.", {"group"})
      .Method("LoadAssetBundle", &LM::LoadAssetBundle, "Opens a bundle with its dependencies.", {"bundleName"})
      .Method("LoadAssetBundleRequest", &LM::LoadAssetBundleRequest, "Opens a bundle over frames.", {"bundleName"})
      .Method("GetAssetBundlePath", &LM::GetAssetBundlePath, "The file of a bundle.", {"bundleName"})
      .Method("GetAssetBundleDependencies", &LM::GetAssetBundleDependencies, "The bundles a bundle depends on.",
              {"bundleName"})
      .Method("ParseDependenciesInfo", &LM::ParseDependenciesInfo, "Reads the dependency table of the bundles.",
              {"text"})
      .Method("ReloadConfig", &LM::ReloadConfig, "Reads the resource configuration again.", {"reloadFinish"})
      .Method("GetProtobufFileData", &LM::GetProtobufFileData, "The bytes of a protocol-buffer description file.",
              {"pbName"})
      .Method("GetAssetBundleLoadWay", &LM::GetAssetBundleLoadWay, "The way to find bundles under key.", {"key"})
      .Method("AddAssetBundleLoadWays", &LM::AddAssetBundleLoadWays, "Adds a way to find bundles, under key.",
              {"key", "way"})
      .Method("RemoveAssetBundleLoadWays", &LM::RemoveAssetBundleLoadWays, "Removes the way to find bundles under key.",
              {"key", "way"})
      .Method("ClearAssetBundleLoadWays", &LM::ClearAssetBundleLoadWays, "Removes every way to find bundles.")
      .Method("AddFuiPackage", &LM::AddFuiPackage, "Registers a UI package fed from a group.", {"groupName", "pkgName"})
      .Method("SetNameToType", &LM::SetNameToType, "Maps a type name to the type its resources are loaded as.",
              {"typeName", "type"});
}
