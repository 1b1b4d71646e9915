#pragma once
// A text input: selected by a tap, it takes typed text (up to a character limit, counted in
// characters, not bytes) and keys (Backspace deletes a character, Return ends the edit); its
// text shows in a text component, and a placeholder graphic shows while it is empty.
#include "engine/classic_ui/Listeners.h"
#include "engine/classic_ui/PointerEvents.h"
#include "engine/classic_ui/Text.h"

namespace engine::classic {

class InputField : public UIBehaviour, public PointerHandler, public TextReceiver {
 public:
  InputField() : UIBehaviour("InputField") {}
  ~InputField() override;
  bool interactable = true;
  const std::string& text() const { return text_; }
  // Invalid UTF-8 is repaired and the limit applied; listeners hear real changes.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  // 0: no limit.
  int characterLimit() const { return limit_; }
  void SetCharacterLimit(int n);
  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* t);
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* g);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  StringEvent onValueChanged, onEndEdit;

  bool HandlesPointer(PointerEventType type) const override { return type == PointerEventType::Click; }
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnText(const std::string& text) override;
  void OnKey(const std::string& key) override;
  void LateUpdate() override { UpdateVisuals(); }
  void OnDisable() override;
  void CopyTo(GameObject& target, CloneMap& map) const override;
  void Remap(const CloneMap& map) override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;
  void ResolvePaths() override;

 private:
  void Set(const std::string& t, bool notify);
  void UpdateVisuals();
  std::string text_;
  int limit_ = 0;
  PathRef<Text> textComponent_;
  PathRef<Graphic> placeholder_;
  bool focused_ = false;
};

// Code points of a UTF-8 text, and its first n code points (invalid bytes count as one each and
// come out as U+FFFD).
size_t CountCodePoints(const std::string& utf8);
std::string FirstCodePoints(const std::string& utf8, size_t n);

}  // namespace engine::classic
