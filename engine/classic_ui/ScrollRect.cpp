/*
 * Scrolls a content rectangle inside a viewport by drags, inertia, scrollbars and normalised
 * positions. These all end in MoveContent, which holds disabled axes still and pulls the content
 * back within its bounds. LateUpdate measures the speed of a drag, lets the content coast
 * afterwards and calls SyncScrollbars, which updates the bars and reports the new position. The
 * bars steer back through listeners added by Link, and updatingBars_ breaks that circle.
 */
#include "engine/classic_ui/ScrollRect.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/Time.h"

namespace engine::classic {

// The bars may outlive this object, so its listeners are taken off them.
ScrollRect::~ScrollRect() {
  Unlink(hbar_, hbarHandle_);
  Unlink(vbar_, vbarHandle_);
}

void ScrollRect::SetContent(RectTransform* rt) {
  content_.ref = rt ? Ref<RectTransform>(rt) : Ref<RectTransform>(), content_.pending = false;
}

// Falls back to the object's own rectangle when no viewport is set.
RectTransform* ScrollRect::viewport() const {
  if (auto* v = viewport_.get()) return v;
  return RectTransform::Of(gameObject());
}

void ScrollRect::SetViewport(RectTransform* rt) {
  viewport_.ref = rt ? Ref<RectTransform>(rt) : Ref<RectTransform>(), viewport_.pending = false;
}

void ScrollRect::SetVelocity(Vector2 v) {
  if (!Finite(v)) {
    Debug::LogError("ScrollRect.velocity must be finite; ignored");
    return;
  }
  velocity_ = v;
}

Rect ScrollRect::viewBounds() const {
  RectTransform* v = viewport();
  return v != nullptr ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
  RectTransform* c = content();
  RectTransform* v = viewport();
  if (c == nullptr || v == nullptr) return {};
  // Content local → viewport local, through the canvas space of both.
  Affine2 toView =
      RectTransform::ToCanvasMatrix(v->gameObject()).Inverse() * RectTransform::ToCanvasMatrix(c->gameObject());
  Rect r = c->rect();
  // All four corners are needed because a rotated content can have its extremes at any of them;
  // the result is the upright box around them.
  Vector2 p[4] = {toView.Apply({r.x, r.y}), toView.Apply({r.x, r.yMax()}), toView.Apply({r.xMax(), r.yMax()}),
                  toView.Apply({r.xMax(), r.y})};
  float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
  for (auto& q : p) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Gives 0 when the low edges of content and view meet and 1 when the high edges do; y points up,
// so a vertical 1 is the top. A view from -100, 200 wide, over content from -300, 600 wide, gives
// 200 / 400 = 0.5.
float ScrollRect::Axis(int axis) {
  Rect view = viewBounds(), content = contentBounds();
  float cs = axis == 0 ? content.width : content.height;
  float vs = axis == 0 ? view.width : view.height;
  float cmin = axis == 0 ? content.x : content.y;
  float vmin = axis == 0 ? view.x : view.y;
  // Content that fits has no scroll range, and this also avoids dividing by zero.
  if (!(cs > vs)) return 0;
  float n = (vmin - cmin) / (cs - vs);
  return std::isfinite(n) ? n : 0;
}

float ScrollRect::horizontalNormalizedPosition() { return Axis(0); }
float ScrollRect::verticalNormalizedPosition() { return Axis(1); }
Vector2 ScrollRect::normalizedPosition() { return {Axis(0), Axis(1)}; }

void ScrollRect::SetAxis(int axis, float value) {
  if (std::isnan(value)) {
    Debug::LogError("ScrollRect: a normalised position must be a number; ignored");
    return;
  }
  RectTransform* c = content();
  if (c == nullptr) return;
  Rect view = viewBounds(), content = contentBounds();
  float cs = axis == 0 ? content.width : content.height;
  float vs = axis == 0 ? view.width : view.height;
  float cmin = axis == 0 ? content.x : content.y;
  float vmin = axis == 0 ? view.x : view.y;
  if (!(cs > vs)) return;
  if (movementType == MovementType::Clamped) value = Clamp01(value);
  // Axis solved for the content's low edge, less where that edge is now. In the example there,
  // going to 1 means an edge at -100 - 400 = -500, so content at -300 moves by -200.
  float offset = vmin - value * (cs - vs) - cmin;
  Vector2 a = c->anchoredPosition();
  if (axis == 0) a.x += offset;
  else a.y += offset;
  MoveContent(a);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetAxis(0, v), SyncScrollbars(); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetAxis(1, v), SyncScrollbars(); }
// Syncs once after both axes, so listeners are told of one combined position.
void ScrollRect::SetNormalizedPosition(Vector2 p) { SetAxis(0, p.x), SetAxis(1, p.y), SyncScrollbars(); }

// Returns the correction needed after a move by delta; zero means the move is fine as it is. For a
// view from -100 to 100, wider content whose left edge would land at -50 leaves a gap of 50, so
// off.x is -50.
Vector2 ScrollRect::ClampOffset(Vector2 delta) const {
  Vector2 off;
  if (movementType == MovementType::Unrestricted) return off;
  Rect v = viewBounds(), c = contentBounds();
  c.x += delta.x, c.y += delta.y;
  // Content smaller than the viewport sits at its left and top edges.
  if (horizontal) {
    if (c.width <= v.width) off.x = v.x - c.x;
    else if (c.x > v.x) off.x = v.x - c.x;
    else if (c.xMax() < v.xMax()) off.x = v.xMax() - c.xMax();
  }
  if (vertical) {
    // The top edge is yMax because y points up.
    if (c.height <= v.height) off.y = v.yMax() - c.yMax();
    else if (c.yMax() < v.yMax()) off.y = v.yMax() - c.yMax();
    else if (c.y > v.y) off.y = v.y - c.y;
  }
  return off;
}

void ScrollRect::MoveContent(Vector2 anchored) {
  RectTransform* c = content();
  if (c == nullptr || !Finite(anchored)) return;
  Vector2 now = c->anchoredPosition();
  // A disabled axis keeps its present place, whichever caller asked for the move.
  if (!horizontal) anchored.x = now.x;
  if (!vertical) anchored.y = now.y;
  c->SetAnchoredPosition(anchored);
  // Moves first and then measures the real bounds, hence a delta of zero; a second write follows
  // only when an edge was passed.
  Vector2 off = ClampOffset({});
  if (off.x != 0 || off.y != 0) c->SetAnchoredPosition({anchored.x + off.x, anchored.y + off.y});
}

bool ScrollRect::HandlesPointer(PointerEventType type) const {
  return type == PointerEventType::Down || type == PointerEventType::BeginDrag || type == PointerEventType::Drag ||
         type == PointerEventType::EndDrag;
}

void ScrollRect::OnPointerEvent(PointerEventType type, PointerEventData& data) {
  RectTransform* v = viewport();
  RectTransform* c = content();
  if (v == nullptr || c == nullptr) return;
  Vector2 local;
  switch (type) {
    // A press stops content that is still coasting.
    case PointerEventType::Down: velocity_ = {}; break;
    case PointerEventType::BeginDrag:
      // Measured from where the press began, so movement before the drag was recognised still
      // counts. The point is taken in the viewport's space because the content itself moves under
      // the pointer.
      if (!RectTransform::ScreenPointToLocalPoint(v->gameObject(), data.pressPosition, local)) return;
      pointerStart_ = local;
      contentStart_ = c->anchoredPosition();
      dragging_ = true;
      // Makes LateUpdate skip one speed measurement, as the stored position dates from before the
      // drag.
      hasPrev_ = false;
      velocity_ = {};
      onBeginDrag.Invoke(&data);
      break;
    case PointerEventType::Drag:
      if (!dragging_ || !RectTransform::ScreenPointToLocalPoint(v->gameObject(), data.position, local)) return;
      // Worked out from the start of the drag, not step by step: errors do not add up, and after a
      // pull past an edge the content meets the pointer again on the way back.
      MoveContent({contentStart_.x + local.x - pointerStart_.x, contentStart_.y + local.y - pointerStart_.y});
      break;
    case PointerEventType::EndDrag:
      // velocity_ is kept, so LateUpdate can carry the movement on.
      dragging_ = false;
      onEndDrag.Invoke(&data);
      break;
    default: break;
  }
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content();
  if (c == nullptr) return;
  double dt = Time::unscaledDeltaTime();
  Vector2 pos = c->anchoredPosition();
  if (dragging_) {
    if (hasPrev_ && dt > 0) {
      // The velocity follows the last movements (smoothed).
      Vector2 inst{float((pos.x - prevPosition_.x) / dt), float((pos.y - prevPosition_.y) / dt)};
      // Goes half of the way to the latest speed each frame: from 0, a steady 400 gives 200, 300,
      // 350. One jerky frame thus counts for less.
      velocity_ = {velocity_.x + (inst.x - velocity_.x) * 0.5f, velocity_.y + (inst.y - velocity_.y) * 0.5f};
    }
  } else if (inertia && (velocity_.x != 0 || velocity_.y != 0) && dt > 0) {
    // decelerationRate is the share of speed left after one second. The power makes this
    // independent of frame rate: at 0.25, two half-second steps each multiply by 0.5.
    float k = float(std::pow(decelerationRate, dt));
    velocity_ = {velocity_.x * k, velocity_.y * k};
    // Decay alone would hardly ever reach zero, so speeds below one unit per second are cut off.
    if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
    if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
    Vector2 target{pos.x + velocity_.x * float(dt), pos.y + velocity_.y * float(dt)};
    MoveContent(target);
    Vector2 after = c->anchoredPosition();
    // An exact comparison works because a move that was not corrected reads back the very value
    // stored.
    if (after.x != target.x) velocity_.x = 0;  // stopped at an edge
    if (after.y != target.y) velocity_.y = 0;
  } else if (!inertia) {
    // Without inertia a speed left from a drag or set by SetVelocity is dropped.
    velocity_ = {};
  }
  prevPosition_ = c->anchoredPosition();
  hasPrev_ = true;
  SyncScrollbars();
}

void ScrollRect::SyncScrollbars() {
  Vector2 n = normalizedPosition();
  Rect v = viewBounds(), c = contentBounds();
  // Setting a bar can call the listener from Link; the flag makes it ignore values that came from
  // here.
  updatingBars_ = true;
  if (auto* h = hbar_.get()) {
    // The handle shows the visible share: a view of 200 over content of 600 gives a third. Empty
    // content fills the bar.
    h->SetSize(c.width > 0 ? std::min(1.0f, v.width / c.width) : 1);
    h->SetValue(n.x);
  }
  if (auto* b = vbar_.get()) {
    b->SetSize(c.height > 0 ? std::min(1.0f, v.height / c.height) : 1);
    b->SetValue(n.y);
  }
  updatingBars_ = false;
  if (!(n == lastNormalized_)) {
    bool first = lastNormalized_.x < 0;
    // Stored before the listeners run, so one that scrolls again is compared with the current
    // position.
    lastNormalized_ = n;
    if (!first) onValueChanged.Invoke(n);
  }
}

void ScrollRect::Link(PathRef<Scrollbar>& bar, int& handle, int axis) {
  Scrollbar* s = bar.get();
  if (s == nullptr) return;
  // The callback holds a Ref instead of a bare pointer, so it can notice that the scroll view is
  // gone.
  Ref<ScrollRect> self(this);
  handle = s->onValueChanged.AddListener([self, axis](float v) {
    ScrollRect* r = self.get();
    if (r == nullptr || r->updatingBars_) return;
    // Only moves the content; the bars and onValueChanged follow at the next SyncScrollbars.
    r->SetAxis(axis, v);
  });
}

void ScrollRect::Unlink(PathRef<Scrollbar>& bar, int& handle) {
  // Listener ids start at 1, so a handle of 0 means not linked.
  if (Scrollbar* s = bar.get(); s != nullptr && handle != 0) s->onValueChanged.RemoveListener(handle);
  handle = 0;
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
  // Must come before the reference changes, since the old bar is found through it.
  Unlink(hbar_, hbarHandle_);
  hbar_.ref = s ? Ref<Scrollbar>(s) : Ref<Scrollbar>(), hbar_.pending = false;
  Link(hbar_, hbarHandle_, 0);
  SyncScrollbars();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
  Unlink(vbar_, vbarHandle_);
  vbar_.ref = s ? Ref<Scrollbar>(s) : Ref<Scrollbar>(), vbar_.pending = false;
  Link(vbar_, vbarHandle_, 1);
  SyncScrollbars();
}

void ScrollRect::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<ScrollRect>();
  // The bar handles are left out because they name the original's listeners; Remap links the copy.
  // Speed, drag state and listeners stay behind too.
  c->content_ = content_, c->viewport_ = viewport_, c->hbar_ = hbar_, c->vbar_ = vbar_;
  c->horizontal = horizontal, c->vertical = vertical, c->movementType = movementType, c->inertia = inertia;
  c->decelerationRate = decelerationRate;
  c->SetEnabled(enabled());
  map.Add(this, c);
}

void ScrollRect::Remap(const CloneMap& map) {
  content_.ref = map.Map(content_.ref);
  viewport_.ref = map.Map(viewport_.ref);
  Scrollbar* h = map.Map(hbar_.ref).get();
  Scrollbar* v = map.Map(vbar_.ref).get();
  // Both are emptied first because SetHorizontalScrollbar syncs at once and would otherwise write
  // to the original's vertical bar, still held in vbar_. Content and viewport are mapped earlier
  // since that sync measures them.
  hbar_.ref = {}, vbar_.ref = {};
  SetHorizontalScrollbar(h);
  SetVerticalScrollbar(v);
}

void ScrollRect::ReadFields(const nlohmann::json& f, const std::string& where) {
  if (fields::Path(f, "content", &content_.path, where)) content_.pending = true;
  if (fields::Path(f, "viewport", &viewport_.path, where)) viewport_.pending = true;
  if (fields::Path(f, "horizontalScrollbar", &hbar_.path, where)) hbar_.pending = true;
  if (fields::Path(f, "verticalScrollbar", &vbar_.path, where)) vbar_.pending = true;
  fields::Bool(f, "horizontal", &horizontal, where);
  fields::Bool(f, "vertical", &vertical, where);
  fields::Bool(f, "inertia", &inertia, where);
  fields::Number(f, "decelerationRate", &decelerationRate, where);
  std::string m;
  if (fields::Text(f, "movementType", &m, where)) {
    if (m == "Clamped") movementType = MovementType::Clamped;
    else if (m == "Unrestricted") movementType = MovementType::Unrestricted;
    else fields::Bad(where, "movementType", "\"Clamped\" or \"Unrestricted\"");
  }
}

void ScrollRect::ResolvePaths() {
  ResolvePath(content_, gameObject(), "RectTransform");
  ResolvePath(viewport_, gameObject(), "RectTransform");
  // Noted before the paths are resolved, so that only bars that came by path are linked below. A
  // bar given through a setter is linked already, and a second Link would add a second listener.
  bool h = hbar_.pending, v = vbar_.pending;
  ResolvePath(hbar_, gameObject(), "Scrollbar");
  ResolvePath(vbar_, gameObject(), "Scrollbar");
  if (h) Link(hbar_, hbarHandle_, 0);
  if (v) Link(vbar_, vbarHandle_, 1);
}

}  // namespace engine::classic
