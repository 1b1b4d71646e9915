/*
 * Keeps a tree of nodes and routes drawing and touches through it. The child list owns the nodes,
 * while a sorted list of raw pointers is derived from it and rebuilt lazily after a change.
 * Drawing walks that list forwards and hit testing walks it backwards, so the node drawn last is
 * asked first. Both use the same mask matrix and content offset, which keeps what is seen and what
 * is touched in step. Adding, moving and removing children must mark the order dirty.
 */
#include "engine/ui/GComponent.h"

#include <algorithm>

namespace engine::ui {

GComponent::GComponent() = default;
GComponent::~GComponent() {
  // Children can outlive the component through other shared pointers, so their raw parent pointer
  // is cleared.
  for (auto& c : children_) c->parent_ = nullptr;
}

GObject* GComponent::AddChild(const GObjectPtr& child) { return AddChildAt(child, numChildren()); }

GObject* GComponent::AddChildAt(const GObjectPtr& child, int index) {
  if (!child || child->IsDestroyed() || IsDestroyed()) return nullptr;
  // The walk starts at this node and goes up; accepting a node found on the way would close a
  // cycle in the tree.
  for (const GObject* p = this; p; p = p->parent_)
    if (p == child.get()) return nullptr;
  GObjectPtr keep = child;
  if (child->parent_ == this) {
    SetChildIndex(child.get(), index);
    return child.get();
  }
  bool wasOnStage = child->onStage();
  if (child->parent_) child->parent_->Detach(child.get());
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  orderDirty_ = true;
  bool nowOnStage = onStage();
  if (wasOnStage != nowOnStage) child->StageChanged(nowOnStage);
  return child.get();
}

void GComponent::Detach(GObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const GObjectPtr& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Erasing may drop the last reference, and the child is still used below.
  GObjectPtr keep = *it;
  bool wasOnStage = onStage();
  children_.erase(it);
  child->parent_ = nullptr;
  orderDirty_ = true;
  if (wasOnStage) child->StageChanged(false);
}

bool GComponent::RemoveChild(GObject* child, bool dispose) {
  if (!child || child->parent_ != this) return false;
  GObjectPtr keep = std::static_pointer_cast<GObject>(child->shared_from_this());
  // Detached first, so the node is already out of the tree when it is disposed.
  Detach(child);
  if (dispose) child->Dispose();
  return true;
}

GObjectPtr GComponent::RemoveChildAt(int index, bool dispose) {
  if (index < 0 || index >= numChildren()) return nullptr;
  GObjectPtr c = children_[size_t(index)];
  RemoveChild(c.get(), dispose);
  return dispose ? nullptr : c;
}

void GComponent::RemoveChildren(int begin, int end, bool dispose) {
  if (end < 0 || end > numChildren()) end = numChildren();
  begin = std::max(0, begin);
  if (begin >= end) return;
  // RemoveChild shrinks children_ and shifts the indexes, so the range is copied before the first
  // removal.
  std::vector<GObjectPtr> gone(children_.begin() + begin, children_.begin() + end);
  for (auto& c : gone) RemoveChild(c.get(), dispose);
}

void GComponent::SetChildIndex(GObject* child, int index) {
  int at = GetChildIndex(child);
  if (at < 0) return;
  GObjectPtr keep = children_[size_t(at)];
  children_.erase(children_.begin() + at);
  // Clamped after the erase, so the index is the final place: in A, B, C, moving A to 2 gives B,
  // C, A, and 3 gives the same.
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, keep);
  orderDirty_ = true;
}

GObject* GComponent::GetChildAt(int index) const {
  return index >= 0 && index < numChildren() ? children_[size_t(index)].get() : nullptr;
}

int GComponent::GetChildIndex(const GObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return int(i);
  return -1;
}

GObject* GComponent::GetChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name() == name) return c.get();
  return nullptr;
}

GObject* GComponent::GetChildByPath(std::string_view path) const {
  const GComponent* at = this;
  GObject* found = nullptr;
  while (true) {
    size_t dot = path.find('.');
    // Without a dot the length is npos and the whole rest is taken as the last name. A name that
    // itself contains a dot can't be reached this way.
    found = at->GetChild(path.substr(0, dot));
    if (!found || dot == std::string_view::npos) return found;
    at = found->asCom();
    if (!at) return nullptr;
    path.remove_prefix(dot + 1);
  }
}

std::vector<GObject*> GComponent::GetRendererList() {
  std::vector<GObject*> out;
  std::vector<GObject*> order = DrawOrder();
  for (GObject* c : order) {
    // A node goes in ahead of its descendants. One that is left out still has its children listed.
    if (c->displayObjectName() != "GComponent") out.push_back(c);
    if (GComponent* com = c->asCom()) {
      auto inner = com->GetRendererList();
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

const std::vector<GObject*>& GComponent::DrawOrder() {
  if (orderDirty_) {
    order_.clear();
    for (auto& c : children_) order_.push_back(c.get());
    // The sort must be stable to keep child order among equals: A, B, C with orders 0, 5, 0 are
    // drawn A, C, B.
    std::stable_sort(order_.begin(), order_.end(),
                     [](const GObject* a, const GObject* b) { return a->sortingOrder() < b->sortingOrder(); });
    orderDirty_ = false;
  }
  return order_;
}

void GComponent::SetMask(GObject* node, bool reversed) {
  mask_ = Ref<GObject>(node && !node->IsDestroyed() && node != this ? node : nullptr);
  reversedMask_ = mask_.get() && reversed;
}

bool GComponent::MaskMatrix(Affine& out) const {
  const GObject* n = mask_.get();
  if (!n) return false;
  Affine rel;
  // Climbs from the mask to this component, putting each parent's transform and content offset in
  // front. With pure shifts, a mask at 10 inside a child at 5 and no offsets ends at 15. If the
  // climb runs out of parents first, the mask lies outside this component and doesn't apply.
  for (; n && n != this; n = n->parent_) {
    rel = n->LocalMatrix() * rel;
    const GComponent* p = n->parent_;
    if (!p) return false;
    Vector2 off = p->ContentOffset();
    rel = Affine{1, 0, 0, 1, off.x, off.y} * rel;
    if (p == this) {
      out = rel;
      return true;
    }
  }
  return false;
}

void GComponent::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  if (clip_) canvas.PushClip(m, {0, 0, width(), height()});
  Vector2 off = ContentOffset();
  Affine inner = m * Affine{1, 0, 0, 1, off.x, off.y};
  // Copy: a child's drawing never changes the tree, but keep the loop safe anyway.
  std::vector<GObject*> order = DrawOrder();
  Affine rel;
  GObject* maskNode = MaskMatrix(rel) ? mask_.get() : nullptr;
  auto drawChildren = [&] {
    for (GObject* c : order)
      if (c != maskNode) c->Draw(canvas, inner, alpha);
  };
  if (!maskNode) {
    drawChildren();
  } else if (!reversedMask_) {
    // The matrix rel already contains this component's content offset, so it is combined with m;
    // using inner would add the offset twice.
    canvas.PushClip(m * rel, {0, 0, maskNode->width(), maskNode->height()});
    drawChildren();
    canvas.PopClip();
  } else {
    // Everything but the window: the children drawn four times, each cut to one band around it.
    Affine px = m * rel;
    float w = maskNode->width(), h = maskNode->height();
    Vector2 p[4] = {px.Apply({0, 0}), px.Apply({w, 0}), px.Apply({w, h}), px.Apply({0, h})};
    // The window is the upright box around the four transformed corners, so a rotated mask cuts
    // out its bounding box.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p)
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    constexpr float kFar = 1e6f;
    // The bands are in the transformed space of px, hence the push on the list without a matrix.
    // For a window with x 100 to 200 and y 50 to 80, the top band ends at y 50, the bottom one
    // starts at 80, and the side bands fill 50 to 80. They don't overlap, so translucent children
    // aren't blended twice.
    const render::RectF bands[4] = {{-kFar, -kFar, 2 * kFar, y0 + kFar},
                                    {-kFar, y1, 2 * kFar, kFar},
                                    {-kFar, y0, x0 + kFar, y1 - y0},
                                    {x1, y0, kFar, y1 - y0}};
    for (const auto& band : bands) {
      if (band.w <= 0 || band.h <= 0) continue;
      canvas.list().PushClip(band);
      drawChildren();
      canvas.list().PopClip();
    }
  }
  if (clip_) canvas.PopClip();
}

GObject* GComponent::HitTest(Vector2 local) {
  if (!visible() || !touchable()) return nullptr;
  // Runs before the modal check, which is how touches get through the window of a modal overlay. A
  // singular matrix has no inverse, so the mask is then ignored for touches.
  if (Affine rel; MaskMatrix(rel) && !rel.singular()) {
    Vector2 q = rel.Inverse().Apply(local);
    GObject* n = mask_.get();
    bool inMask = q.x >= 0 && q.y >= 0 && q.x < n->width() && q.y < n->height();
    // Rejects a touch outside a normal mask (false, false) or inside a reversed one (true, true).
    if (inMask == reversedMask_) return nullptr;
  }
  bool inside = HitBox(local);
  // With clipping on, children reaching beyond the box can't be hit there; without it they can.
  if (!clip_ || inside) {
    Vector2 off = ContentOffset();
    Vector2 content{local.x - off.x, local.y - off.y};
    const auto& order = DrawOrder();
    for (size_t i = order.size(); i-- > 0;) {
      GObject* c = order[i];
      if (!c->visible() || c == mask_.get()) continue;
      Affine inv = c->LocalMatrix();
      // A child scaled to nothing has no inverse matrix and no area to hit.
      if (inv.singular()) continue;
      if (GObject* hit = c->HitTest(inv.Inverse().Apply(content))) return hit;
    }
  }
  if (modal_) return this;
  return opaque_ && inside ? this : nullptr;
}

Controller* GComponent::AddController(std::string name, std::vector<Controller::Page> pages) {
  // Held by unique_ptr, so the pointer handed out stays valid when the vector grows.
  controllers_.push_back(std::make_unique<Controller>(std::move(name), std::move(pages)));
  return controllers_.back().get();
}

Controller* GComponent::GetController(std::string_view name) const {
  for (auto& c : controllers_)
    if (c->name() == name) return c.get();
  return nullptr;
}

Controller* GComponent::GetControllerAt(int index) const {
  return index >= 0 && index < numControllers() ? controllers_[size_t(index)].get() : nullptr;
}

void GComponent::StageChanged(bool on) {
  GObject::StageChanged(on);
  // Iterates over a copy because a child's handler may change the child list.
  std::vector<GObjectPtr> copy = children_;
  for (auto& c : copy) c->StageChanged(on);
}

void GComponent::OnDestroyObject() {
  std::vector<GObjectPtr> copy = children_;
  // The copy keeps the children alive and the loop valid should a disposal change the list.
  for (auto& c : copy) c->Dispose();
  GObject::OnDestroyObject();
}

}  // namespace engine::ui
