#pragma once
// Copies of live scene objects, and destruction after a delay.
#include <functional>
#include <memory>
#include <typeindex>

#include "engine/classic_ui/UIBehaviour.h"

namespace engine::classic {

class Instantiator {
 public:
  using Copier = std::function<void(const Component& original, GameObject& target, CloneMap& map)>;
  // How components of a type that is not a classic UI component are copied (a script
  // behaviour, for instance); registered by the library that owns the type.
  static void RegisterCopier(std::type_index type, Copier copier);
  static void UnregisterCopier(std::type_index type);

  // A copy of original and its subtree under parent (null: a root of the active scene), named
  // "<name>(Clone)", with the same local placement, active flags, tags and components; references
  // between parts of the copied subtree point at the copies. Components with no way to copy them
  // are skipped with a warning. Null (logged) for a null or destroyed original.
  static std::shared_ptr<GameObject> Instantiate(GameObject* original, GameObject* parent = nullptr);
};

}  // namespace engine::classic
