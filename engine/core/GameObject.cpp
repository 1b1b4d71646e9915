/*
 * Keeps the tree of game objects, where a parent owns its children and components through shared
 * pointers and is itself reached by a raw back pointer. An object made or moved without a parent
 * is handed to a scene as a root, so linking and unlinking have to edit both directions. Whether
 * an object is active is worked out by walking up the parents, not stored. Code that may alter the
 * answer therefore samples it first, makes its change and passes the old value to PropagateActive,
 * which tells behaviours down the tree only if the result differs.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

// Runs inside Object::Destroy. A component that was never attached has no game object and no list
// to leave.
void Component::OnDestroyObject() {
  if (gameObject_ != nullptr) gameObject_->DetachComponent(this);
}

GameObject* Transform::parent() const { return owner ? owner->parent() : nullptr; }

Vector3 Transform::position() const {
  Vector3 p = localPosition;
  for (GameObject* g = parent(); g != nullptr; g = g->parent()) {
    const Transform& t = g->transform();
    // Scale comes before offset at each level: local x 1 under a parent with scale 2 and x 10
    // gives 1 * 2 + 10 = 12.
    p = Vector3{p.x * t.localScale.x, p.y * t.localScale.y, p.z * t.localScale.z} + t.localPosition;
  }
  return p;
}

void Transform::SetPosition(const Vector3& world) {
  GameObject* par = parent();
  if (par == nullptr) {
    localPosition = world;
    return;
  }
  // Inverts position(): for world x 12 under that same parent, base is 10, the combined scale is
  // 2, and (12 - 10) / 2 stores 1.
  Vector3 base = par->transform().position();
  Vector3 scale{1, 1, 1};
  for (GameObject* g = par; g != nullptr; g = g->parent()) {
    scale.x *= g->transform().localScale.x;
    scale.y *= g->transform().localScale.y;
    scale.z *= g->transform().localScale.z;
  }
  Vector3 d = world - base;
  // On an axis with zero scale every local value lands on the same world coordinate, so 0 is
  // stored instead of dividing.
  localPosition = {scale.x != 0 ? d.x / scale.x : 0, scale.y != 0 ? d.y / scale.y : 0,
                   scale.z != 0 ? d.z / scale.z : 0};
}

std::shared_ptr<GameObject> GameObject::Create(std::string name, GameObject* parent) {
  auto go = std::make_shared<GameObject>(std::move(name));
  if (parent != nullptr) {
    go->parent_ = parent;
    parent->children_.push_back(go);
  } else {
    SceneManager::GetActiveScene()->AddRoot(go);
  }
  return go;
}

GameObject::GameObject(std::string name) : Object(std::move(name)) { transform_.owner = this; }
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g != nullptr; g = g->parent_)
    if (!g->activeSelf_) return false;
  return !IsDestroyed();
}

Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (g->parent_ != nullptr) g = g->parent_;
  return g->scene_;
}

// The caller passes the state from before its change. A child with its own flag off is skipped,
// since it was inactive and stays so; the others shared this object's old state, so the same
// wasActive holds for them.
void GameObject::PropagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  // Copies: callbacks may add or destroy components and children.
  auto comps = components_;
  for (auto& c : comps)
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && !b->IsDestroyed()) b->EngineActivated(now);
  auto kids = children_;
  for (auto& ch : kids)
    if (ch->activeSelf_ && !ch->IsDestroyed()) ch->PropagateActive(wasActive);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || IsDestroyed()) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  PropagateActive(was);
}

void GameObject::SetParent(GameObject* parent) {
  if (parent == parent_ || parent == this || IsDestroyed()) return;
  for (GameObject* g = parent; g != nullptr; g = g->parent_)
    if (g == this) return;  // no cycles
  bool was = activeInHierarchy();
  // The old parent's list may hold the last shared pointer, so this one keeps the object alive
  // between leaving one list and joining the next. The scene is also read before unlinking,
  // because scene() climbs through parent_.
  auto self = std::static_pointer_cast<GameObject>(shared_from_this());
  Scene* oldScene = scene();
  if (parent_ != nullptr) {
    parent_->DetachChild(this);
  } else if (scene_ != nullptr) {
    scene_->RemoveRoot(this);
  }
  parent_ = parent;
  if (parent != nullptr) {
    parent->children_.push_back(self);
  } else if (oldScene != nullptr) {
    oldScene->AddRoot(self);
  } else {
    SceneManager::GetActiveScene()->AddRoot(self);
  }
  PropagateActive(was);
}

// Takes one path segment per round: "a/b" finds child "a", then looks for "b" below it. The first
// live child with the name wins, with no backtracking. An empty path returns null, and a trailing
// slash is ignored.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (!ch->IsDestroyed() && ch->name() == part) {
        next = ch.get();
        break;
      }
    if (next == nullptr) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  // The back pointer and the list entry are set before EngineAwake, so awake code can already
  // reach its game object. On an inactive object the awake call is skipped here.
  c->gameObject_ = this;
  components_.push_back(c);
  if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && activeInHierarchy()) b->EngineAwake();
}

void GameObject::DetachComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  if (it != components_.end()) {
    auto keep = *it;  // freed after the erase, not inside it
    components_.erase(it);
  }
}

void GameObject::DetachChild(GameObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](auto& p) { return p.get() == child; });
  if (it != children_.end()) {
    auto keep = *it;
    children_.erase(it);
  }
}

void GameObject::OnDestroyObject() {
  auto self = shared_from_this();
  // Each child's Destroy erases it from children_, and each component's from components_, so both
  // loops walk copies. This object leaves its own parent last, which lets callbacks below it still
  // climb the tree.
  auto kids = children_;
  for (auto& ch : kids) Object::Destroy(ch.get());
  auto comps = components_;
  for (auto& c : comps) Object::Destroy(c.get());
  if (parent_ != nullptr) {
    parent_->DetachChild(this);
    parent_ = nullptr;
  } else if (scene_ != nullptr) {
    scene_->RemoveRoot(this);
  }
}

}  // namespace engine
