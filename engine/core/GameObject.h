#pragma once
// Scene objects: an active flag, a parent/children transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class Scene;
class GameObject;

struct Transform {
  Vector3 localPosition;
  Vector3 localEulerAngles;
  Vector3 localScale{1, 1, 1};
  GameObject* owner = nullptr;

  // Position in the world: the parents' scales and offsets applied (rotation is kept, not composed).
  Vector3 position() const;
  void SetPosition(const Vector3& world);
  GameObject* parent() const;
};

class GameObject : public Object {
 public:
  // A new root object of the active scene, or a child of parent.
  static std::shared_ptr<GameObject> Create(std::string name = "GameObject", GameObject* parent = nullptr);
  explicit GameObject(std::string name);
  ~GameObject() override;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  // Moves the object under a new parent (null: a root of its scene).
  void SetParent(GameObject* parent);
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  // Descendant by a "/"-separated path of names.
  GameObject* Find(std::string_view path) const;
  Scene* scene() const;
  std::string tag;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !t->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !t->IsDestroyed()) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

 protected:
  void OnDestroyObject() override;

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::shared_ptr<Component> c);
  void DetachComponent(Component* c);
  void DetachChild(GameObject* child);
  void PropagateActive(bool wasActive);

  bool activeSelf_ = true;
  Transform transform_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // scene of a root object
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine
