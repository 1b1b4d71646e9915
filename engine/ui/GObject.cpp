/*
 * Implements the placement, events, drawing and hit testing shared by UI nodes. LocalMatrix turns
 * the placement fields into a transform; Draw combines it with the parent's on the way down, while
 * GlobalMatrix climbs the parent links to do the same for point conversion. Disposal goes through
 * Object::Destroy, with OnDestroyObject doing the node's own clean-up.
 */
#include "engine/ui/GObject.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/GComponent.h"

namespace engine::ui {

GObject::GObject() = default;
GObject::~GObject() = default;

void GObject::SetPosition(float x, float y) {
  x_ = x;
  y_ = y;
}

void GObject::SetSize(float w, float h) {
  w = std::max(0.0f, w), h = std::max(0.0f, h);
  // Compared after clamping, so a size of -5 on a node already at 0 raises no event.
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  OnSizeChanged();
  EventContext ctx;
  ctx.sender = ctx.initiator = this;
  onSizeChanged.Call(ctx);
}

void GObject::SetPivot(float px, float py, bool asAnchor) {
  pivotX_ = px;
  pivotY_ = py;
  pivotAsAnchor_ = asAnchor;
}

void GObject::SetAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

void GObject::SetSortingOrder(int order) {
  if (order == sortingOrder_) return;
  sortingOrder_ = order;
  if (parent_) parent_->ChildOrderChanged();
}

bool GObject::onStage() const {
  for (const GObject* p = this; p; p = p->parent_)
    if (auto* c = dynamic_cast<const GComponent*>(p); c && c->isRoot_) return true;
  return false;
}

void GObject::Dispose() { Object::Destroy(this); }

void GObject::RemoveFromParent() {
  if (parent_) parent_->RemoveChild(this);
}

void GObject::OnDestroyObject() {
  EventContext ctx;
  ctx.sender = ctx.initiator = this;
  onDisposed.Call(ctx);
  // Detached after onDisposed, so its listeners still see the parent, and before the lists are
  // cleared, so listeners to the removal are still there.
  RemoveFromParent();
  onClick.Clear(), onTouchBegin.Clear(), onTouchMove.Clear(), onTouchEnd.Clear();
  onAddedToStage.Clear(), onRemovedFromStage.Clear(), onDisposed.Clear(), onSizeChanged.Clear();
}

void GObject::StageChanged(bool on) {
  EventContext ctx;
  ctx.sender = ctx.initiator = this;
  (on ? onAddedToStage : onRemovedFromStage).Call(ctx);
}

Affine GObject::LocalMatrix() const {
  float px = pivotX_ * width_, py = pivotY_ * height_;
  float ax = pivotAsAnchor_ ? x_ : x_ + px, ay = pivotAsAnchor_ ? y_ : y_ + py;
  float r = rotation_ * 3.14159265358979f / 180.0f;
  float cs = std::cos(r), sn = std::sin(r);
  // T(anchor) · R · S · T(-pivot)
  Affine m{cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, 0, 0};
  // Chosen so the pivot lands on the anchor. With width 100, pivotX 0.5, scaleX 2, x 10 and no
  // rotation, px is 50, ax is 60 and tx is -40, so local 50 maps to 60.
  m.tx = ax - (m.a * px + m.c * py);
  m.ty = ay - (m.b * px + m.d * py);
  return m;
}

Affine GObject::GlobalMatrix() const {
  Affine m = LocalMatrix();
  // Stops below the root, whose own transform is left out, so results are in root units.
  for (const GComponent* p = parent_; p && !p->isRoot_; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

Vector2 GObject::LocalToGlobal(Vector2 local) const { return GlobalMatrix().Apply(local); }
Vector2 GObject::GlobalToLocal(Vector2 global) const { return GlobalMatrix().Inverse().Apply(global); }
Vector2 GObject::LocalToNode(Vector2 local, const GObject* target) const {
  Vector2 g = LocalToGlobal(local);
  return target ? target->GlobalToLocal(g) : g;
}

render::Color GObject::Tint(render::Color c, float alpha) const {
  if (grayed_) {
    // Weighted brightness darkened to 60%: white gives 255, then 153.
    uint8_t l = uint8_t((c.r * 30 + c.g * 59 + c.b * 11) / 100 * 0.6f);
    c = render::Color::Rgba(l, l, l, c.a);
  }
  return c.WithAlpha(alpha);
}

void GObject::Draw(Canvas& canvas, const Affine& parent, float parentAlpha) {
  if (!visible_ || IsDestroyed()) return;
  float a = parentAlpha * alpha_;
  // Opacity multiplies down the tree, so a fully transparent node skips its content too. HitTest
  // does not look at alpha.
  if (a <= 0) return;
  DrawContent(canvas, parent * LocalMatrix(), a);
}

GObject* GObject::HitTest(Vector2 local) {
  if (!visible_ || !touchable_) return nullptr;
  return HitBox(local) ? this : nullptr;
}

}  // namespace engine::ui
