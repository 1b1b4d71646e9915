#pragma once
// A text input: typed text (keyboard and IME through engine::Input while focused), a prompt
// shown while empty, a caret and a selection in the global highlight colour, a maximum length
// in characters, single or multiple lines, and change, submit and focus-out events. Typed text
// is shown as typed: no colour tags or variables.
#include "engine/input/Input.h"
#include "engine/ui/GTextField.h"

namespace engine::ui {

class GTextInput : public GTextField {
 public:
  GTextInput();
  GTextInput* asTextInput() override { return this; }
  const char* kindName() const override { return "GTextInput"; }

  // The caret and selection colour of every input ("#0066FF" at start; the selection is drawn
  // at a third of its alpha).
  static render::Color highlightColor();
  static void SetHighlightColor(render::Color c);

  void SetText(const std::string& text) override;
  const std::string& promptText() const { return prompt_; }
  void SetPromptText(std::string p) { prompt_ = std::move(p), Invalidate(); }
  render::Color promptColor() const { return promptColor_; }
  void SetPromptColor(render::Color c) { promptColor_ = c; }
  // Characters (not bytes); 0: no limit. Longer text is cut.
  int maxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  bool editable() const { return editable_; }
  void SetEditable(bool e) { editable_ = e; }

  // Caret and selection as byte offsets into text() (selection begin ≤ end; equal: none).
  size_t caret() const { return caret_; }
  void SetCaret(size_t offset);
  void SetSelection(size_t begin, size_t end);
  size_t selectionBegin() const { return selBegin_; }
  size_t selectionEnd() const { return selEnd_; }
  std::string selectedText() const { return text().substr(selBegin_, selEnd_ - selBegin_); }

  bool focused() const;
  // Takes the focus (text input of the window on) / gives it up (onFocusOut).
  void RequestFocus();
  void ReleaseFocus();
  // Replaces the selection by typed text (what max length and single line allow); onChanged.
  void Insert(const std::string& typed);
  // Editing keys: Backspace, Delete, Left, Right, Home, End, Return (submit on a single line).
  void HandleKey(const std::string& key);
  // Fires onSubmit (Return on a single line, or a test).
  void Submit();

  // The IME composition not yet committed: shown in place of the selection, underlined, with the
  // caret after it; the text itself does not change (no onChanged) until the IME commits
  // (Insert). "" ends it; losing the focus drops it.
  const std::string& composition() const { return composition_; }
  void SetComposition(const std::string& text);

  // The byte offset of text() nearest to a local point (the caret a touch there puts).
  size_t OffsetAt(Vector2 local);
  // The pointer: a press puts the caret at the point (shift-less: the selection anchor); a drag
  // selects from there to where the pointer is.
  void PointerDown(Vector2 local);
  void PointerDrag(Vector2 local);

  EventListeners onChanged;
  EventListeners onSubmit;
  EventListeners onFocusIn;
  EventListeners onFocusOut;

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;
  std::string_view DisplaySource() const override;
  void OnDestroyObject() override;

 private:
  friend class GRoot;
  void Fire(EventListeners& e);
  std::string raw_;
  std::string composition_;
  std::string display_;  // raw_ with the composition in place of the selection
  size_t anchor_ = 0;
  std::string prompt_;
  render::Color promptColor_ = render::Color::Rgba(150, 150, 150);
  int maxLength_ = 0;
  bool editable_ = true;
  size_t caret_ = 0, selBegin_ = 0, selEnd_ = 0;
};

}  // namespace engine::ui
