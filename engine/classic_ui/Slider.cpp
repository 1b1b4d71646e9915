/*
 * Turns presses, drags and value changes into anchor positions for a slider's fill and handle and
 * a scrollbar's handle. In both classes a pointer event becomes a fraction of the object's
 * rectangle, which is mapped to a value and passed to the private Set. Set refuses NaN, stores the
 * value, redraws, and then notifies listeners if the value changed. When loading, ReadFields only
 * records the paths of the linked rectangles, so ResolvePaths must follow before they can move.
 * When cloning, CopyTo is followed by Remap, which redirects the copied references through the
 * clone map.
 */
#include "engine/classic_ui/Slider.h"

#include <cmath>

#include "engine/base/Debug.h"

namespace engine::classic {

namespace {
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

// The pointer as a fraction [0, 1] of an object's rectangle along one axis.
bool Fraction(GameObject* go, const PointerEventData& data, bool vertical, float* out) {
  // Subtracting the rectangle's origin makes the result independent of where local zero lies: with
  // x from -100 and width 200, a local x of 50 gives 150 / 200 = 0.75. On false, out is left
  // unwritten, so callers must return without reading it.
  auto* rt = RectTransform::Of(go);
  Vector2 local;
  if (rt == nullptr || !RectTransform::ScreenPointToLocalPoint(go, data.position, local)) return false;
  Rect r = rt->rect();
  float len = vertical ? r.height : r.width;
  if (!(len > 0)) return false;
  *out = Clamp01(((vertical ? local.y - r.y : local.x - r.x)) / len);
  return true;
}

// Sets the anchors from one fraction to another along the chosen axis and stretches them over the
// full parent on the other. A null rectangle is skipped, so a slider works without a fill or a
// handle.
void PlaceAlong(RectTransform* rt, bool vertical, float from, float to) {
  if (rt == nullptr) return;
  if (vertical) rt->SetAnchors({0, from}, {1, to});
  else rt->SetAnchors({from, 0}, {to, 1});
}
}  // namespace

// Equal bounds are accepted, and normalizedValue then reads 0. Clamping the current value again
// can notify: a value of 8 under a new range of 0 to 5 becomes 5 and listeners hear it.
void Slider::SetRange(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max) || min > max) {
    Debug::LogError("Slider: the range needs finite min <= max; ignored");
    return;
  }
  min_ = min, max_ = max;
  Set(value_, true);
}

// Turning this on rounds the current value at once, so 2.6 becomes 3 and listeners are told.
void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) {
    Debug::LogError("Slider.value must be a number; ignored");
    return;
  }
  v = v < min_ ? min_ : (v > max_ ? max_ : v);
  if (whole_) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // The value is stored and drawn before listeners run, so a listener that reads the slider back
  // sees the new state.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

void Slider::SetNormalizedValue(float n) {
  if (std::isnan(n)) {
    Debug::LogError("Slider.normalizedValue must be a number; ignored");
    return;
  }
  // The fraction is clamped before scaling, and Set may still round it: 0.34 on a whole-number
  // range of 0 to 10 gives 3.4, then 3.
  Set(min_ + Clamp01(n) * (max_ - min_), true);
}

void Slider::SetFillRect(RectTransform* r) {
  // Clearing pending drops a path that was read but not yet resolved, in favour of the rectangle
  // given here. Null unlinks the fill.
  fill_.ref = r ? Ref<RectTransform>(r) : Ref<RectTransform>(), fill_.pending = false;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handle_.ref = r ? Ref<RectTransform>(r) : Ref<RectTransform>(), handle_.pending = false;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool vertical = Vertical(direction), rev = Reversed(direction);
  if (rev) PlaceAlong(fill_.get(), vertical, 1 - n, 1);
  else PlaceAlong(fill_.get(), vertical, 0, n);
  float at = rev ? 1 - n : n;
  PlaceAlong(handle_.get(), vertical, at, at);
}

bool Slider::HandlesPointer(PointerEventType type) const {
  return type == PointerEventType::Down || type == PointerEventType::Drag || type == PointerEventType::BeginDrag;
}

void Slider::OnPointerEvent(PointerEventType type, PointerEventData& data) {
  // BeginDrag is accepted by HandlesPointer but changes nothing here; the value moves on Down and
  // Drag.
  if (!interactable || type == PointerEventType::BeginDrag) return;
  float f;
  if (!Fraction(gameObject(), data, Vertical(direction), &f)) return;
  SetNormalizedValue(Reversed(direction) ? 1 - f : f);
}

void Slider::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<Slider>();
  // The fill and handle references still name the source's rectangles until Remap runs. Listeners
  // are not copied.
  c->interactable = interactable, c->direction = direction, c->min_ = min_, c->max_ = max_, c->value_ = value_;
  c->whole_ = whole_, c->fill_ = fill_, c->handle_ = handle_;
  c->SetEnabled(enabled());
  map.Add(this, c);
}

void Slider::Remap(const CloneMap& map) {
  fill_.ref = map.Map(fill_.ref);
  handle_.ref = map.Map(handle_.ref);
  UpdateVisuals();
}

void Slider::ReadFields(const nlohmann::json& f, const std::string& where) {
  fields::Bool(f, "interactable", &interactable, where);
  // The bounds are read into locals so that a bad pair leaves the old range whole. A NaN bound
  // also fails the comparison and is reported.
  float lo = min_, hi = max_, v = value_;
  fields::Number(f, "minValue", &lo, where);
  fields::Number(f, "maxValue", &hi, where);
  if (lo <= hi) min_ = lo, max_ = hi;
  else fields::Bad(where, "minValue", "at most maxValue");
  fields::Bool(f, "wholeNumbers", &whole_, where);
  // Read after the range and the whole-number flag, because Set applies both. Loading does not
  // notify listeners.
  if (fields::Number(f, "value", &v, where)) Set(v, false);
  std::string d;
  if (fields::Text(f, "direction", &d, where)) {
    if (d == "LeftToRight") direction = SliderDirection::LeftToRight;
    else if (d == "RightToLeft") direction = SliderDirection::RightToLeft;
    else if (d == "BottomToTop") direction = SliderDirection::BottomToTop;
    else if (d == "TopToBottom") direction = SliderDirection::TopToBottom;
    else fields::Bad(where, "direction", "LeftToRight, RightToLeft, BottomToTop or TopToBottom");
  }
  if (fields::Path(f, "fillRect", &fill_.path, where)) fill_.pending = true;
  if (fields::Path(f, "handleRect", &handle_.path, where)) handle_.pending = true;
}

void Slider::ResolvePaths() {
  ResolvePath(fill_, gameObject(), "RectTransform");
  ResolvePath(handle_, gameObject(), "RectTransform");
  UpdateVisuals();
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
  if (std::isnan(v)) {
    Debug::LogError("Scrollbar.value must be a number; ignored");
    return;
  }
  v = Clamp01(v);
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  if (std::isnan(s)) {
    Debug::LogError("Scrollbar.size must be a number; ignored");
    return;
  }
  size_ = Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* r) {
  handle_.ref = r ? Ref<RectTransform>(r) : Ref<RectTransform>(), handle_.pending = false;
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  float from = value_ * (1 - size_);
  if (reversed()) from = 1 - size_ - from;
  PlaceAlong(handle_.get(), vertical(), from, from + size_);
}

bool Scrollbar::HandlesPointer(PointerEventType type) const {
  return type == PointerEventType::Down || type == PointerEventType::Drag || type == PointerEventType::BeginDrag;
}

void Scrollbar::OnPointerEvent(PointerEventType type, PointerEventData& data) {
  if (!interactable || type == PointerEventType::BeginDrag) return;
  float f;
  if (!Fraction(gameObject(), data, vertical(), &f)) return;
  // The handle's centre follows the pointer.
  float span = 1 - size_;
  // Inverts UpdateVisuals for the handle's centre: with size 0.2, a pointer at 0.3 gives (0.3 -
  // 0.1) / 0.8 = 0.25, which puts the handle at 0.2 to 0.4. A handle that fills the bar has no
  // travel, so the value is 0 before any reversal.
  float v = span > 0 ? (f - size_ / 2) / span : 0;
  Set(reversed() ? 1 - Clamp01(v) : v, true);
}

void Scrollbar::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<Scrollbar>();
  c->interactable = interactable, c->direction = direction, c->value_ = value_, c->size_ = size_;
  c->handle_ = handle_;
  c->SetEnabled(enabled());
  map.Add(this, c);
}

void Scrollbar::ReadFields(const nlohmann::json& f, const std::string& where) {
  fields::Bool(f, "interactable", &interactable, where);
  float v;
  // Written directly, without Set, so no listener is called and nothing is drawn until
  // ResolvePaths. NaN becomes 0 here instead of being refused.
  if (fields::Number(f, "value", &v, where)) value_ = Clamp01(std::isnan(v) ? 0 : v);
  if (fields::Number(f, "size", &v, where)) size_ = Clamp01(std::isnan(v) ? 0 : v);
  std::string d;
  if (fields::Text(f, "direction", &d, where)) {
    if (d == "LeftToRight") direction = ScrollbarDirection::LeftToRight;
    else if (d == "RightToLeft") direction = ScrollbarDirection::RightToLeft;
    else if (d == "BottomToTop") direction = ScrollbarDirection::BottomToTop;
    else if (d == "TopToBottom") direction = ScrollbarDirection::TopToBottom;
    else fields::Bad(where, "direction", "LeftToRight, RightToLeft, BottomToTop or TopToBottom");
  }
  if (fields::Path(f, "handleRect", &handle_.path, where)) handle_.pending = true;
}

void Scrollbar::ResolvePaths() {
  ResolvePath(handle_, gameObject(), "RectTransform");
  UpdateVisuals();
}

}  // namespace engine::classic
