#pragma once
// Static Add/Get of a component for the scripts, as the engine's classic UI binds its own.
#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"

namespace uilua {

template <class T>
T* AddTo(engine::GameObject* go) {
  if (!engine::Object::IsAlive(go)) {
    engine::Debug::LogError("Add needs a live game object; ignored");
    return nullptr;
  }
  return go->AddComponent<T>();
}

template <class T>
T* GetFrom(engine::GameObject* go) {
  return engine::Object::IsAlive(go) ? go->GetComponent<T>() : nullptr;
}

// Binds T.Add(gameObject) and T.Get(gameObject) on a class builder.
template <class T, class B>
B& AddGet(B& b) {
  return b
      .StaticMethod("Add", &AddTo<T>, "Adds the component to a game object (nil: logged, nil back).", {"gameObject"})
      .StaticMethod("Get", &GetFrom<T>, "The component of a game object, or nil.", {"gameObject"});
}

}  // namespace uilua
