#pragma once
// Copies of live scene objects: the hierarchy (names, active flags, tags, local transforms) and
// every component whose type has a registered copier. References a copier remaps through the
// CopyMap point into the copy when they pointed into the original. Components without a copier
// are left out with a warning naming them. The copy stays inactive until it is complete.
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

#include "engine/core/GameObject.h"

class CopyMap {
 public:
  // The copy of an object of the original hierarchy; anything else is returned unchanged.
  engine::Ref<engine::GameObject> Remap(const engine::Ref<engine::GameObject>& ref) const;
  std::map<const engine::GameObject*, std::shared_ptr<engine::GameObject>> copies;
};

class ObjectCopy {
 public:
  using Copier = std::function<void(const engine::Component& src, engine::GameObject& dst, const CopyMap& map)>;

  // A copy of original under parent (null: a root of the active scene); null for a dead original.
  static std::shared_ptr<engine::GameObject> Instantiate(const engine::GameObject* original,
                                                         engine::GameObject* parent = nullptr);
  template <class T>
  static void Register(std::function<void(const T& src, engine::GameObject& dst, const CopyMap& map)> copier) {
    RegisterType(typeid(T), [copier](const engine::Component& src, engine::GameObject& dst, const CopyMap& map) {
      copier(static_cast<const T&>(src), dst, map);
    });
  }
  static void RegisterType(std::type_index type, Copier copier);
};
