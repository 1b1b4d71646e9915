#pragma once
// UI packages: a JSON description (design size, image and component items) with its PNG
// pictures, read through a load function, checked against the schema (engine/ui/README.md),
// and the factory of nodes from its items: by (package, item), by "ui://package/item", with a
// custom class per item URL.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/GLoader.h"

namespace engine {
class AssetBundle;
}

namespace engine::ui {

class UIPackage {
 public:
  // The file for a name and asset type ("json", "texture"); null when there is none. Answers
  // belong to the caller of the package (the host), the package keeps only what it decodes.
  using LoadFunc = std::function<std::shared_ptr<Asset>(const std::string& fileName, const std::string& type)>;
  // Makes the node of an item URL (a subclass of a component, button …).
  using ClassFactory = std::function<std::shared_ptr<GComponent>()>;
  // Runs on every node made from an item URL once its children exist (a script's extension).
  using ConstructHook = std::function<void(GComponent* node)>;

  struct Item {
    std::string name;
    std::string type;  // "image" or "component"
    std::string kind;  // component items: "component", "button", "label", "progress"
    render::TexturePtr texture;
    render::Borders nineSlice;
    float width = 0, height = 0;
    std::string url;  // "ui://package/item"
  };

  // Reads the package `name` through `load`: the description "package.json" and its pictures.
  // A package that does not parse or breaks the schema is refused: every error is logged, it
  // stays unloaded, null.
  static UIPackage* AddPackage(const std::string& name, LoadFunc load);
  // A package folder on disk (its folder name is the package name unless the JSON says so).
  static UIPackage* AddPackageFromFolder(const std::string& folder);
  // A package packed by `reelpack ui` (entries: the folder's files, lower-case names).
  static UIPackage* AddPackageFromBundle(const std::string& name, const std::shared_ptr<AssetBundle>& bundle);
  // A source to load `name` from later (the bundle loader's UI packages).
  static void RegisterSource(const std::string& name, LoadFunc load);
  // Loads a registered source unless loaded; null (with an error line) when it cannot.
  static UIPackage* AddPackage(const std::string& name);
  static bool IsLoaded(const std::string& name);
  static UIPackage* GetByName(const std::string& name);
  // Forgets the package and lets its pictures go.
  static bool RemovePackage(const std::string& name);
  static void RemoveAllPackages();

  // Null with an error line for an unknown package or item.
  static std::shared_ptr<GObject> CreateObject(const std::string& package, const std::string& item);
  static std::shared_ptr<GObject> CreateObjectFromURL(const std::string& url);
  // The item of "ui://package/item", or null (no error line: a lookup).
  static const Item* GetItemByURL(const std::string& url);
  static std::string GetItemURL(const std::string& package, const std::string& item);

  static void SetClassFactory(const std::string& url, ClassFactory make);
  static void SetConstructHook(const std::string& url, ConstructHook hook);
  static void ClearExtensions();

  // Checks a description (the text of package.json) and the pictures it names (`hasFile`);
  // every error as "<file>: <JSON path>: <what is wrong>".
  static std::vector<std::string> Check(const std::string& json, const std::function<bool(const std::string&)>& hasFile,
                                        const std::string& fileName = "package.json");

  const std::string& name() const { return name_; }
  int designWidth() const { return designW_; }
  int designHeight() const { return designH_; }
  const Item* GetItem(const std::string& name) const;
  std::vector<std::string> itemNames() const;

  struct Impl;
  const Impl& impl() const { return *impl_; }
  UIPackage();
  ~UIPackage();

 private:
  std::string name_;
  int designW_ = 720, designH_ = 1280;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::ui
