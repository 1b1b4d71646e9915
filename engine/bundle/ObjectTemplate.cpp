/*
 * Turns template JSON into live game objects and scene entries into loaders that do the same
 * later. Text goes through Parse, then the JSON overload of Instantiate checks the outermost node
 * and parent, and Build recurses through the tree. A bad field costs only that field, while a bad
 * document yields null or false. Scene registration keeps the parsed roots in memory and builds
 * fresh objects from them whenever the scene's callback runs.
 */
#include "engine/bundle/ObjectTemplate.h"

#include <cmath>
#include <limits>

#include "engine/base/Debug.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

using nlohmann::json;

void BadField(const std::string& where, const char* field, const char* expected) {
  Debug::LogError("ObjectTemplate->'" + where + "': \"" + field + "\" must be " + expected + "; ignored");
}

// All or nothing: *out is written only when all three elements pass, so a bad third number leaves
// the default x and y untouched too.
void ReadVector(const json& node, const char* field, Vector3* out, const std::string& where) {
  auto it = node.find(field);
  if (it == node.end()) return;
  float v[3];
  bool ok = it->is_array() && it->size() == 3;
  for (size_t i = 0; ok && i < 3; ++i) {
    const json& x = (*it)[i];
    // NaN stands in for a non-number so the finite check below rejects it. The range is tested
    // while the value is still a double, since casting something like 1e39 to float would be
    // undefined.
    double d = x.is_number() ? x.get<double>() : std::nan("");
    ok = std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
    if (ok) v[i] = static_cast<float>(d);
  }
  if (!ok) {
    BadField(where, field, "an array of 3 numbers");
    return;
  }
  *out = Vector3{v[0], v[1], v[2]};
}

// Builds one object and its subtree under parent; the caller decides when it becomes active.
std::shared_ptr<GameObject> Build(const json& node, GameObject* parent, const std::string& where, bool isRoot) {
  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end()) {
    if (it->is_string()) name = it->get<std::string>();
    else BadField(where, "name", "a string");
  }
  // The log path grows with depth: source "ui/panel" with root "Panel" and child "Title" gives
  // "ui/panel/Panel/Title".
  const std::string here = where + "/" + name;
  bool active = true;
  if (auto it = node.find("active"); it != node.end()) {
    if (it->is_boolean()) active = it->get<bool>();
    else BadField(here, "active", "true or false");
  }

  auto go = GameObject::Create(name, parent);
  // The root stays inactive until everything is in place; the others take their own flag now.
  go->SetActive(isRoot ? false : active);
  if (auto it = node.find("tag"); it != node.end()) {
    if (it->is_string()) go->tag = it->get<std::string>();
    else BadField(here, "tag", "a string");
  }
  Transform& t = go->transform();
  ReadVector(node, "position", &t.localPosition, here);
  ReadVector(node, "rotation", &t.localEulerAngles, here);
  ReadVector(node, "scale", &t.localScale, here);

  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) {
      BadField(here, "children", "an array");
    } else {
      for (const auto& child : *it) {
        if (!child.is_object()) {
          BadField(here, "children", "an array of objects");
          continue;
        }
        // The returned pointer can be dropped because the child was created under go; an inactive
        // flag on a child is already set before its own children and components are added.
        Build(child, go.get(), here, false);
      }
    }
  }
  // Components come after the children, so a factory can already find the finished subtree below
  // its object. Within a subtree the deepest components are therefore added first.
  if (auto it = node.find("components"); it != node.end()) {
    if (!it->is_array()) {
      BadField(here, "components", "an array");
    } else {
      for (const auto& c : *it) {
        if (!c.is_object()) {
          BadField(here, "components", "an array of objects");
          continue;
        }
        ComponentRegistry::Add(*go, c, here);
      }
    }
  }
  // Last step on purpose: activating the root any earlier would wake behaviours before their
  // siblings and children exist.
  if (isRoot) go->SetActive(active);
  return go;
}

// Exceptions are switched off in the parser, so malformed text comes back as a discarded value and
// is reported here instead of being thrown to the caller.
std::optional<json> Parse(std::string_view text, const std::string& source) {
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    Debug::LogError("ObjectTemplate->'" + source + "' is not valid JSON");
    return std::nullopt;
  }
  return doc;
}

bool IsTemplateType(const std::string& type) { return type == "template" || type == "json"; }

}  // namespace

std::shared_ptr<GameObject> ObjectTemplate::Instantiate(const json& node, GameObject* parent,
                                                        const std::string& source) {
  if (!node.is_object()) {
    Debug::LogError("ObjectTemplate->'" + source + "' is not a template (a JSON object)");
    return nullptr;
  }
  if (parent != nullptr && parent->IsDestroyed()) {
    Debug::LogError("ObjectTemplate->'" + source + "' can't be instantiated under a destroyed object");
    return nullptr;
  }
  // Only this outermost node counts as the root; Build passes false for all nested ones.
  return Build(node, parent, source, true);
}

std::shared_ptr<GameObject> ObjectTemplate::InstantiateFromText(std::string_view text, GameObject* parent,
                                                                const std::string& source) {
  auto doc = Parse(text, source);
  if (!doc) return nullptr;
  return Instantiate(*doc, parent, source);
}

std::shared_ptr<GameObject> ObjectTemplate::Instantiate(const Asset& asset, GameObject* parent) {
  if (!IsTemplateType(asset.type)) {
    Debug::LogError("ObjectTemplate->'" + asset.name + "' is a " + asset.type + " asset, not a template");
    return nullptr;
  }
  return InstantiateFromText(asset.bytes, parent, asset.name);
}

bool ObjectTemplate::RegisterScene(const Asset& scene) {
  auto doc = Parse(scene.bytes, scene.name);
  if (!doc) return false;
  auto name = doc->is_object() ? doc->find("name") : doc->end();
  if (!doc->is_object() || name == doc->end() || !name->is_string() || name->get<std::string>().empty()) {
    Debug::LogError("ObjectTemplate->Scene entry '" + scene.name + "' has no \"name\"; not registered");
    return false;
  }
  // Without "roots" this stays an empty array and the scene is still registered, just with nothing
  // in it. It is shared so that copies of the callback below do not copy the JSON.
  auto roots = std::make_shared<json>(json::array());
  if (auto it = doc->find("roots"); it != doc->end()) {
    if (!it->is_array()) {
      Debug::LogError("ObjectTemplate->Scene entry '" + scene.name + "': \"roots\" must be an array; not registered");
      return false;
    }
    *roots = std::move(*it);
  }
  const std::string sceneName = name->get<std::string>();
  const std::string source = scene.name;
  // Everything is captured by value because doc and the asset reference may be gone when the scene
  // loads. The callback only reads roots, so it can run again with the same result. A root that is
  // not an object is logged by Instantiate and the next one is still built.
  SceneManager::RegisterScene(sceneName, [roots, source](Scene&) {
    for (const auto& root : *roots) Instantiate(root, nullptr, source);
  });
  return true;
}

int ObjectTemplate::RegisterScenes(AssetBundle& bundle) {
  int count = 0;
  for (const auto& n : bundle.GetAllAssetNames()) {
    auto asset = bundle.LoadAsset(n, "scene");
    // Names for which no scene asset comes back are passed over without a log line here; a
    // malformed scene logs its own error and is not counted.
    if (asset && RegisterScene(*asset)) ++count;
  }
  return count;
}

}  // namespace engine
