/*
 * Lets UINode code drive a classic text through one adapter per text, kept in a map by the text's
 * instance id. Of, Find and liveCount first clear out adapters whose text is gone, and disposal
 * removes the map entry. Accessors fetch the text afresh through target(), so they fall back to
 * defaults or do nothing once it is gone. Variables are stored by SetVar and reach the text only
 * with FlushVars.
 */
#include "ui/ClassicTextNode.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace ui {

using engine::classic::Text;

namespace {
// Text instance id → its adapter. The adapters are owned here until their text goes.
std::unordered_map<uint64_t, std::shared_ptr<ClassicTextNode>>& TextAdapters() {
  // Allocated once and never deleted, so the map outlasts the destruction of other statics at
  // exit.
  static auto* map = new std::unordered_map<uint64_t, std::shared_ptr<ClassicTextNode>>();
  return *map;
}

// Disposes the adapters whose text is gone.
void PruneTextAdapters() {
  // Collected first because disposing erases from the map, which would invalidate the loop's
  // iterator.
  std::vector<std::shared_ptr<ClassicTextNode>> gone;
  for (auto& [id, node] : TextAdapters())
    if (node->target() == nullptr) gone.push_back(node);
  for (auto& node : gone) node->Dispose();
}
}  // namespace

ClassicTextNode* ClassicTextNode::Of(Text* text) {
  PruneTextAdapters();
  if (!engine::Object::IsAlive(text)) return nullptr;
  auto& map = TextAdapters();
  // The map keeps ownership; callers get a plain pointer that is good only until the adapter is
  // disposed.
  if (auto it = map.find(text->InstanceId()); it != map.end()) return it->second.get();
  auto node = std::make_shared<ClassicTextNode>(text);
  map.emplace(text->InstanceId(), node);
  return node.get();
}

ClassicTextNode* ClassicTextNode::Find(const Text* text) {
  PruneTextAdapters();
  if (text == nullptr) return nullptr;
  auto& map = TextAdapters();
  auto it = map.find(text->InstanceId());
  return it == map.end() ? nullptr : it->second.get();
}

size_t ClassicTextNode::liveCount() {
  PruneTextAdapters();
  return TextAdapters().size();
}

// Needs a non-null text. The id is kept separately because OnDispose must find the map entry after
// the text is gone.
ClassicTextNode::ClassicTextNode(Text* text) : UINode("ClassicTextNode"), text_(text), textId_(text->InstanceId()) {}

void ClassicTextNode::OnDispose() {
  auto& map = TextAdapters();
  std::shared_ptr<ClassicTextNode> self;  // lives until the end of this call
  // The identity test stops an adapter constructed directly, outside Of, from removing another
  // adapter's entry.
  if (auto it = map.find(textId_); it != map.end() && it->second.get() == this) {
    // The map may hold the last reference; without this copy, erase would delete the object while
    // its own method runs.
    self = it->second;
    map.erase(it);
  }
  engine::Object::Destroy(this);
}

engine::Transform* ClassicTextNode::transform() const {
  Text* t = target();
  return t != nullptr && t->gameObject() != nullptr ? &t->gameObject()->transform() : nullptr;
}

engine::Vector3 ClassicTextNode::position() const {
  engine::Transform* t = transform();
  return t ? t->localPosition : engine::Vector3{};
}
void ClassicTextNode::SetPosition(const engine::Vector3& p) {
  if (engine::Transform* t = transform()) t->localPosition = p;
}
engine::Vector2 ClassicTextNode::scale() const {
  engine::Transform* t = transform();
  return t ? engine::Vector2{t->localScale.x, t->localScale.y} : engine::Vector2{1, 1};
}
void ClassicTextNode::SetScale(const engine::Vector2& s) {
  // Only x and y belong to the node's scale; the transform's z is kept.
  if (engine::Transform* t = transform()) t->localScale = {s.x, s.y, t->localScale.z};
}
float ClassicTextNode::rotation() const {
  engine::Transform* t = transform();
  return t ? t->localEulerAngles.z : 0;
}
void ClassicTextNode::SetRotation(float degrees) {
  if (engine::Transform* t = transform()) t->localEulerAngles.z = degrees;
}
float ClassicTextNode::alpha() const {
  Text* t = target();
  return t ? t->color().a / 255.0f : 0;
}
void ClassicTextNode::SetAlpha(float a) {
  Text* t = target();
  if (t == nullptr || !(a == a)) return;  // NaN is ignored
  auto c = t->color();
  // Rounds to the nearest step: 0.5 becomes 127.5, stored as 128, and reads back as about 0.502.
  c.a = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
  t->SetColor(c);
}
std::string ClassicTextNode::text() const {
  Text* t = target();
  return t ? t->text() : std::string();
}
void ClassicTextNode::SetText(const std::string& text) {
  if (Text* t = target()) t->SetText(text);
}

void ClassicTextNode::SetVar(const std::string& key, const std::string& value) {
  Text* t = target();
  if (t == nullptr) return;
  // The template is taken once, at the first variable. A later SetText does not change it, and the
  // next FlushVars writes over that text.
  if (!haveTemplate_) {
    template_ = t->text();
    haveTemplate_ = true;
  }
  vars_[key] = value;
}

// Builds the text in one pass, so braces inside inserted values are not expanded again. With coins
// = 5, "{coins}/{max}" becomes "5/{max}"; unknown names stay as written.
void ClassicTextNode::FlushVars() {
  Text* t = target();
  if (t == nullptr || !haveTemplate_) return;
  std::string out;
  for (size_t i = 0; i < template_.size();) {
    size_t close = template_[i] == '{' ? template_.find('}', i) : std::string::npos;
    if (close != std::string::npos) {
      auto it = vars_.find(template_.substr(i + 1, close - i - 1));
      if (it != vars_.end()) {
        out += it->second;
        i = close + 1;
        continue;
      }
    }
    // For an unknown name only the brace is copied and scanning goes on right behind it, so
    // "{a{coins}" still has its inner variable replaced.
    out += template_[i++];
  }
  t->SetText(out);
}

}  // namespace ui
