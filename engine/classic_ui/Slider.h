#pragma once
// A slider (a value between a minimum and a maximum, shown by a fill and a handle, set by
// pressing and dragging) and a scrollbar (a value in [0, 1] with a handle of a size, linked to a
// scroll view).
#include "engine/classic_ui/Listeners.h"
#include "engine/classic_ui/PointerEvents.h"
#include "engine/classic_ui/RectTransform.h"

namespace engine::classic {

enum class SliderDirection { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

class Slider : public UIBehaviour, public PointerHandler {
 public:
  Slider() : UIBehaviour("Slider") {}
  bool interactable = true;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // min must not exceed max (else logged and ignored); the value is clamped again.
  void SetRange(float min, float max);
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool on);
  float value() const { return value_; }
  // Clamped (and rounded for whole numbers); NaN is refused; listeners hear real changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  RectTransform* fillRect() const { return fill_.get(); }
  RectTransform* handleRect() const { return handle_.get(); }
  void SetFillRect(RectTransform* r);
  void SetHandleRect(RectTransform* r);
  FloatEvent onValueChanged;

  bool HandlesPointer(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;
  void CopyTo(GameObject& target, CloneMap& map) const override;
  void Remap(const CloneMap& map) override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;
  void ResolvePaths() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  PathRef<RectTransform> fill_, handle_;
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

enum class ScrollbarDirection { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public UIBehaviour, public PointerHandler {
 public:
  Scrollbar() : UIBehaviour("Scrollbar") {}
  bool interactable = true;
  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  float value() const { return value_; }
  // Clamped to [0, 1]; NaN refused; listeners hear real changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The handle's share of the bar, [0, 1].
  float size() const { return size_; }
  void SetSize(float s);
  RectTransform* handleRect() const { return handle_.get(); }
  void SetHandleRect(RectTransform* r);
  FloatEvent onValueChanged;

  bool HandlesPointer(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;
  void CopyTo(GameObject& target, CloneMap& map) const override;
  void Remap(const CloneMap& map) override { handle_.ref = map.Map(handle_.ref), UpdateVisuals(); }
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;
  void ResolvePaths() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  bool vertical() const {
    return direction == ScrollbarDirection::BottomToTop || direction == ScrollbarDirection::TopToBottom;
  }
  bool reversed() const {
    return direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
  }
  PathRef<RectTransform> handle_;
  float value_ = 0, size_ = 0.2f;
  Vector2 grab_;
};

}  // namespace engine::classic
