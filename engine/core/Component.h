#pragma once
#include "engine/core/Object.h"

namespace engine {

class GameObject;
struct Transform;

// A part attached to a game object; destroyed with it.
class Component : public Object {
 public:
  using Object::Object;
  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;

 protected:
  void OnDestroyObject() override;

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;  // the owner outlives its components
};

}  // namespace engine
