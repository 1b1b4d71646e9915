#pragma once
// Object templates: a game-object hierarchy written as JSON, instantiated into engine::GameObject.
//
//   {"name": "Panel", "active": true, "tag": "ui",
//    "position": [0, 1, 0], "rotation": [0, 0, 90], "scale": [2, 2, 1],   (local, x y z)
//    "components": [{"type": "LuaBehaviour", "script": "ui/panel"}],
//    "children": [{"name": "Title"}]}
//
// Every field is optional. Components are added through ComponentRegistry; unknown types are
// logged and skipped, as are fields of the wrong kind (the default is kept). The whole hierarchy
// is built before it becomes active, so behaviours wake with their children in place.
//
// Scene entries (asset type "scene") hold {"name": "Main", "roots": [template, ...]};
// RegisterScenes makes each one loadable with SceneManager::LoadScene(name).
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/base/Resources.h"

namespace engine {

class AssetBundle;
class GameObject;

class ObjectTemplate {
 public:
  // From a "template" (or "json") asset; null with an error line naming the asset when its
  // text is not a template.
  static std::shared_ptr<GameObject> Instantiate(const Asset& asset, GameObject* parent = nullptr);
  static std::shared_ptr<GameObject> InstantiateFromText(std::string_view json, GameObject* parent = nullptr,
                                                         const std::string& source = "template");
  // source names the template in log lines.
  static std::shared_ptr<GameObject> Instantiate(const nlohmann::json& node, GameObject* parent,
                                                 const std::string& source);

  // Registers a scene entry with SceneManager; false with an error line when it is malformed.
  static bool RegisterScene(const Asset& scene);
  // Registers every "scene" entry of the bundle; returns how many were registered.
  static int RegisterScenes(AssetBundle& bundle);
};

}  // namespace engine
