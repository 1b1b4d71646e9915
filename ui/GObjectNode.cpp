/*
 * Adapts toolkit nodes to the UINode interface so that the tween runners can drive them. A map
 * keyed by instance id owns the adapters: Of makes one when needed, Find only looks it up, and the
 * entry is erased either when the node raises onDisposed or when the adapter itself is disposed.
 * Reads and writes go through a reference to the node, so once it is gone setters do nothing and
 * getters return fixed fallback values.
 */
#include "ui/GObjectNode.h"

#include <memory>
#include <unordered_map>

#include "engine/ui/GButton.h"
#include "engine/ui/GTextField.h"
#include "ui/Tw.h"

namespace ui {

using engine::ui::GObject;

namespace {
// Node instance id → its adapter. The adapters are owned here until their node goes.
std::unordered_map<uint64_t, std::shared_ptr<GObjectNode>>& Adapters() {
  // Allocated once and never deleted, so the map still exists if a node is disposed during static
  // destruction at exit.
  static auto* map = new std::unordered_map<uint64_t, std::shared_ptr<GObjectNode>>();
  return *map;
}
}  // namespace

GObjectNode* GObjectNode::Of(GObject* object) {
  if (!engine::Object::IsAlive(object)) return nullptr;
  auto& map = Adapters();
  if (auto it = map.find(object->InstanceId()); it != map.end()) return it->second.get();
  // The map's shared_ptr keeps the adapter alive; callers get a plain pointer that they must not
  // delete or keep past the node's disposal.
  auto node = std::make_shared<GObjectNode>(object);
  map.emplace(object->InstanceId(), node);
  return node.get();
}

GObjectNode* GObjectNode::Find(const GObject* object) {
  if (object == nullptr) return nullptr;
  auto& map = Adapters();
  auto it = map.find(object->InstanceId());
  return it == map.end() ? nullptr : it->second.get();
}

size_t GObjectNode::liveCount() { return Adapters().size(); }

GObjectNode::GObjectNode(GObject* object) : UINode(object->name()), object_(object), objectId_(object->InstanceId()) {
  // The handler captures the id instead of this and looks the adapter up again, so a call that
  // comes after the entry was erased finds nothing and returns.
  const uint64_t id = objectId_;
  listener_ = object->onDisposed.Add([id](engine::ui::EventContext&) {
    auto& map = Adapters();
    auto it = map.find(id);
    if (it == map.end()) return;
    std::shared_ptr<GObjectNode> self = it->second;  // lives until the end of this call
    map.erase(it);
    // With listener_ at 0, OnDispose and the destructor skip onDisposed.Remove, so the handler is
    // not removed from the event that is calling it.
    self->listener_ = 0;
    self->Dispose();
  });
}

GObjectNode::~GObjectNode() {
  if (GObject* o = object_.get(); o != nullptr && listener_ != 0) o->onDisposed.Remove(listener_);
}

void GObjectNode::OnDispose() {
  // Disposed directly (not through the node): the node stays, the adapter goes.
  auto& map = Adapters();
  auto it = map.find(objectId_);
  std::shared_ptr<GObjectNode> self;
  // Erasing the entry may drop the last owner while members are still used below, so self holds
  // the adapter until the function returns. The comparison with this keeps an adapter constructed
  // outside Of from evicting the registered one.
  if (it != map.end() && it->second.get() == this) {
    self = it->second;
    map.erase(it);
  }
  if (GObject* o = object_.get(); o != nullptr && listener_ != 0) o->onDisposed.Remove(listener_);
  listener_ = 0;
  engine::Object::Destroy(this);
}

engine::Vector3 GObjectNode::position() const {
  GObject* o = object();
  return o ? engine::Vector3{o->x(), o->y(), 0} : engine::Vector3{};
}
void GObjectNode::SetPosition(const engine::Vector3& p) {
  if (GObject* o = object()) o->SetPosition(p.x, p.y);
}
engine::Vector2 GObjectNode::scale() const {
  GObject* o = object();
  return o ? engine::Vector2{o->scaleX(), o->scaleY()} : engine::Vector2{1, 1};
}
void GObjectNode::SetScale(const engine::Vector2& s) {
  if (GObject* o = object()) o->SetScale(s.x, s.y);
}
float GObjectNode::rotation() const {
  GObject* o = object();
  return o ? o->rotation() : 0;
}
void GObjectNode::SetRotation(float degrees) {
  if (GObject* o = object()) o->SetRotation(degrees);
}
float GObjectNode::alpha() const {
  GObject* o = object();
  return o ? o->alpha() : 0;
}
void GObjectNode::SetAlpha(float a) {
  if (GObject* o = object()) o->SetAlpha(a);
}
std::string GObjectNode::text() const {
  GObject* o = object();
  return o ? o->text() : std::string();
}
void GObjectNode::SetText(const std::string& text) {
  if (GObject* o = object()) o->SetText(text);
}

// Tries the node itself first, then a label's title, then a button's. For other nodes the result
// is null and SetVar and FlushVars do nothing.
engine::ui::GTextField* GObjectNode::textField() const {
  GObject* o = object();
  if (o == nullptr) return nullptr;
  if (auto* t = o->asTextField()) return t;
  if (auto* l = o->asLabel()) return l->titleField();
  if (auto* b = o->asButton()) return b->titleField();
  return nullptr;
}
void GObjectNode::SetVar(const std::string& key, const std::string& value) {
  if (auto* t = textField()) t->SetVar(key, value);
}
void GObjectNode::FlushVars() {
  if (auto* t = textField()) t->ApplyVars();
}

// The facade's runners for toolkit nodes.
engine::tween::Tween tw::RunTween(GObject* object, const Ptr& action) {
  // Of returns null for a null or disposed object, so the UINode overload can receive a null node.
  return RunTween(static_cast<UINode*>(GObjectNode::Of(object)), action);
}
engine::tween::Tween tw::RunTweenX(GObject* object, const Ptr& action) {
  return RunTweenX(static_cast<UINode*>(GObjectNode::Of(object)), action);
}
void tw::StopAllTween(GObject* object) {
  // Looks up without creating, so stopping the tweens of a node that has no adapter does not make
  // one.
  if (GObjectNode* n = GObjectNode::Find(object)) StopAllTween(static_cast<UINode*>(n));
}

}  // namespace ui
