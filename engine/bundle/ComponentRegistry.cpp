/*
 * Keeps one process-wide table from type names to factory functions and runs the matching factory
 * when a template names a type. Add turns a missing type, an unknown type or a throwing factory
 * into a log line and a false return, so one bad component does not stop the caller's loop over
 * the others.
 */
#include "engine/bundle/ComponentRegistry.h"

#include <map>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

std::map<std::string, ComponentRegistry::Factory>& Factories() {
  // Created on first use, so static initialisers elsewhere may register, and never deleted, so it
  // outlives static destruction.
  static auto* m = new std::map<std::string, ComponentRegistry::Factory>();
  return *m;
}

}  // namespace

void ComponentRegistry::Register(const std::string& typeName, Factory factory) {
  Factories()[typeName] = std::move(factory);
}

void ComponentRegistry::Unregister(const std::string& typeName) { Factories().erase(typeName); }

bool ComponentRegistry::Has(const std::string& typeName) { return Factories().count(typeName) > 0; }

bool ComponentRegistry::Add(GameObject& owner, const nlohmann::json& fields, const std::string& where) {
  const auto type = fields.find("type");
  if (type == fields.end() || !type->is_string()) {
    Debug::LogError("ObjectTemplate->A component of '" + where + "' has no \"type\"; skipped");
    return false;
  }
  const std::string name = type->get<std::string>();
  auto it = Factories().find(name);
  if (it == Factories().end()) {
    Debug::LogWarning("ObjectTemplate->Unknown component type '" + name + "' on '" + where + "'; skipped");
    return false;
  }
  Factory factory = it->second;  // a factory may register types itself
  try {
    // Nothing is rolled back on a throw: whatever the factory had already added stays on owner.
    factory(owner, fields);
    return true;
  } catch (const std::exception& e) {
    Debug::LogError("ObjectTemplate->Component '" + name + "' on '" + where + "' failed: " + e.what());
  } catch (...) { Debug::LogError("ObjectTemplate->Component '" + name + "' on '" + where + "' failed"); }
  return false;
}

void ComponentRegistry::Clear() { Factories().clear(); }

}  // namespace engine
