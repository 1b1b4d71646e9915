#pragma once
// Component types that object templates can name: "type" -> a function that adds the component
// to a game object from the template's component object (all its fields, "type" included).
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class GameObject;

class ComponentRegistry {
 public:
  using Factory = std::function<void(GameObject& owner, const nlohmann::json& fields)>;

  // Registers or replaces a type.
  static void Register(const std::string& typeName, Factory factory);
  static void Unregister(const std::string& typeName);
  static bool Has(const std::string& typeName);
  // Adds the component described by fields (which carries "type"). False, with a line in the log,
  // for an unknown type (a warning) or a factory that throws (an error).
  static bool Add(GameObject& owner, const nlohmann::json& fields, const std::string& where);
  // Forgets every type (tests).
  static void Clear();
};

}  // namespace engine
