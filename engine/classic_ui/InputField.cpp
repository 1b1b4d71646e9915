/*
 * Holds the edited UTF-8 string and mirrors it to a text component and a placeholder. Typing,
 * Backspace and the public setters meet in Set, which cleans and cuts the text, redraws, then
 * notifies. Focus follows the event system's selection: activating and deactivating just change
 * that selection, while OnSelect and OnDeselect flip focused_ and switch text input on and off.
 */
#include "engine/classic_ui/InputField.h"

#include "engine/base/Debug.h"
#include "engine/classic_ui/EventSystem.h"
#include "engine/input/Input.h"

namespace engine::classic {

namespace {
// Encodes one code point as one to four UTF-8 bytes. For example 0xE9 takes the two-byte branch:
// 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
void Append(std::string& out, uint32_t cp) {
  if (cp < 0x80) out += char(cp);
  else if (cp < 0x800) out += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
  else if (cp < 0x10000) out += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
  else
    out += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
            char(0x80 | (cp & 0x3F))};
}
}  // namespace

size_t CountCodePoints(const std::string& utf8) {
  size_t n = 0, pos = 0;
  while (pos < utf8.size()) render::NextCodePoint(utf8, pos), ++n;
  return n;
}

// Decodes and encodes again instead of cutting bytes, so a multi-byte character is never split. An
// n beyond the end gives the whole text.
std::string FirstCodePoints(const std::string& utf8, size_t n) {
  std::string out;
  size_t pos = 0;
  for (size_t i = 0; i < n && pos < utf8.size(); ++i) Append(out, render::NextCodePoint(utf8, pos));
  return out;
}

InputField::~InputField() {
  if (focused_) Input::StopTextInput();
}

void InputField::Set(const std::string& t, bool notify) {
  // Without a limit the byte count serves as one: a text has no more code points than bytes, so
  // nothing is cut but the repair still happens.
  std::string clean = FirstCodePoints(t, limit_ > 0 ? size_t(limit_) : t.size());
  bool changed = clean != text_;
  text_ = std::move(clean);
  // Comes before the listeners run, so they find the text component already up to date.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& t) { Set(t, true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Set(t, false); }

void InputField::SetCharacterLimit(int n) {
  if (n < 0) {
    Debug::LogError("InputField.characterLimit must not be negative; ignored");
    return;
  }
  limit_ = n;
  // Cuts the present text to the new limit; listeners hear of it only if something was lost.
  // Passing text_ itself works because Set builds its clean copy before assigning.
  Set(text_, true);
}

void InputField::SetTextComponent(Text* t) {
  textComponent_.ref = t ? Ref<Text>(t) : Ref<Text>(), textComponent_.pending = false;
  UpdateVisuals();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_.ref = g ? Ref<Graphic>(g) : Ref<Graphic>(), placeholder_.pending = false;
  UpdateVisuals();
}

void InputField::UpdateVisuals() {
  // LateUpdate comes through here too, so the comparison avoids setting the same text again and
  // again.
  if (Text* t = textComponent_.get(); t != nullptr && t->text() != text_) t->SetText(text_);
  if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty() && !focused_);
}

void InputField::ActivateInputField() {
  if (!interactable || gameObject() == nullptr) return;
  EventSystem::SetSelected(gameObject());
}

void InputField::DeactivateInputField() {
  // The check keeps a field that is being disabled from clearing another object's selection.
  if (EventSystem::selected() == gameObject()) EventSystem::SetSelected(nullptr);
}

void InputField::OnPointerEvent(PointerEventType type, PointerEventData&) {
  if (type == PointerEventType::Click) ActivateInputField();
}

void InputField::OnSelect() {
  // A repeated select is ignored, so one StartTextInput is matched by one StopTextInput.
  if (focused_ || !interactable) return;
  focused_ = true;
  Input::StartTextInput();
  UpdateVisuals();
}

void InputField::OnDeselect() {
  if (!focused_) return;
  // Cleared before UpdateVisuals, which shows the placeholder of an empty field only without
  // focus.
  focused_ = false;
  Input::StopTextInput();
  UpdateVisuals();
  onEndEdit.Invoke(text_);
}

void InputField::OnText(const std::string& typed) {
  if (!focused_ || !interactable) return;
  std::string next = text_ + typed;
  // With a limit of 5, "abc" plus a typed "def" becomes "abcde": the part that fits is kept.
  if (limit_ > 0 && CountCodePoints(next) > size_t(limit_)) next = FirstCodePoints(next, size_t(limit_));
  Set(next, true);
}

void InputField::OnKey(const std::string& key) {
  if (!focused_) return;
  if (key == "Backspace") {
    size_t n = CountCodePoints(text_);
    // Removes the last code point, however many bytes it has.
    if (n > 0) Set(FirstCodePoints(text_, n - 1), true);
  } else if (key == "Return" || key == "Keypad Enter") {
    DeactivateInputField();
  }
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<InputField>();
  // Written directly, so no listener is called. The two references still point at the original's
  // parts until Remap; focus and listeners are not carried over.
  c->interactable = interactable, c->text_ = text_, c->limit_ = limit_, c->textComponent_ = textComponent_;
  c->placeholder_ = placeholder_;
  c->SetEnabled(enabled());
  map.Add(this, c);
}

void InputField::Remap(const CloneMap& map) {
  textComponent_.ref = map.Map(textComponent_.ref);
  placeholder_.ref = map.Map(placeholder_.ref);
}

void InputField::ReadFields(const nlohmann::json& f, const std::string& where) {
  fields::Bool(f, "interactable", &interactable, where);
  int n;
  // The limit is read before the text so that the text below is cut to it.
  if (fields::Integer(f, "characterLimit", &n, where)) SetCharacterLimit(n);
  std::string t;
  if (fields::Text(f, "text", &t, where)) SetTextWithoutNotify(t);
  if (fields::Path(f, "textComponent", &textComponent_.path, where)) textComponent_.pending = true;
  if (fields::Path(f, "placeholder", &placeholder_.path, where)) placeholder_.pending = true;
}

void InputField::ResolvePaths() {
  ResolvePath(textComponent_, gameObject(), "Text");
  ResolvePath(placeholder_, gameObject(), "Graphic");
  UpdateVisuals();
}

}  // namespace engine::classic
