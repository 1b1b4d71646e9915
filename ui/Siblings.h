#pragma once
// Sibling order of scene objects: moving a child to the end or the front of its parent's list
// (re-parenting appends). Done only while the parent is active in the hierarchy, so the move
// never switches a child's activity (and its callbacks) on and off.
#include "engine/core/GameObject.h"

namespace siblings {

inline void MoveToEnd(engine::GameObject* go) {
  engine::GameObject* parent = go != nullptr ? go->parent() : nullptr;
  if (parent == nullptr || !parent->activeInHierarchy()) return;
  go->SetParent(nullptr);
  go->SetParent(parent);
}

inline void MoveToFront(engine::GameObject* go) {
  engine::GameObject* parent = go != nullptr ? go->parent() : nullptr;
  if (parent == nullptr || !parent->activeInHierarchy()) return;
  auto others = parent->children();
  for (auto& c : others)
    if (c.get() != go && engine::Object::IsAlive(c.get())) MoveToEnd(c.get());
}

}  // namespace siblings
