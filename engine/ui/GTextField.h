#pragma once
// Texts: a plain text field (colour tags, template variables, alignment, auto size, single line
// with ellipsis, outline) and a rich text field (the same markup; a separate kind for authors).
#include <map>

#include "engine/render/Text.h"
#include "engine/ui/GObject.h"

namespace engine::ui {

// None: the box stays, text wraps inside its width; Both: the box takes the text's size (no
// wrapping); Height: wraps in the width, the height follows; Shrink: the font shrinks until the
// text fits the box.
enum class AutoSize { None = 0, Both = 1, Height = 2, Shrink = 3 };

class GTextField : public GObject {
 public:
  GTextField();
  GTextField* asTextField() override { return this; }
  const char* kindName() const override { return "GTextField"; }

  // The authored text, markup included. Setting it (even to the same text) applies the current
  // variables again.
  std::string text() const override { return text_; }
  void SetText(const std::string& text) override;
  // What is shown: variables applied, colour tags removed.
  const std::string& shownText();

  // Template variables are replaced only while on (set by SetVar).
  bool templateVars() const { return templateVars_; }
  void SetTemplateVars(bool on);
  // Sets a variable; it shows after ApplyVars.
  void SetVar(const std::string& name, const std::string& value);
  void ApplyVars();
  void ClearVars();

  int fontSize() const { return style_.font.size; }
  void SetFontSize(int size);
  const std::string& font() const { return style_.font.family; }
  void SetFont(const std::string& family);
  bool bold() const { return style_.font.bold; }
  void SetBold(bool b);
  render::Color color() const { return style_.color; }
  void SetColor(render::Color c) { style_.color = c; }
  void SetTint(render::Color c) override { style_.color = c; }
  render::TextAlign align() const { return style_.align; }
  void SetAlign(render::TextAlign a);
  AutoSize autoSize() const { return autoSize_; }
  void SetAutoSize(AutoSize a);
  // One line: no wrapping; what does not fit the width ends in "…" (unless auto sized Both).
  bool singleLine() const { return singleLine_; }
  void SetSingleLine(bool v);
  int outline() const { return style_.outline; }
  void SetOutline(int width, render::Color c);
  // A copy of the text drawn under it at that offset (0, 0 with alpha 0: none).
  void SetShadow(Vector2 offset, render::Color c) { shadowOffset_ = offset, shadowColor_ = c; }
  Vector2 shadowOffset() const { return shadowOffset_; }
  render::Color shadowColor() const { return shadowColor_; }
  float lineSpacing() const { return style_.lineSpacing; }
  void SetLineSpacing(float v);

  // The text's own size as laid out.
  float textWidth();
  float textHeight();
  const render::TextLayout& layout();

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;
  void OnSizeChanged() override;
  void Invalidate() { dirty_ = true; }
  // Drawing offset of the text inside the box (a text input scrolls it).
  virtual Vector2 TextOffset() const { return {}; }
  virtual std::string_view DisplaySource() const { return text_; }
  void Relayout();

  render::TextStyle style_;
  bool markup_ = true;  // colour tags and variables are read (not in typed text)

 private:
  std::string text_;
  std::string shown_;
  std::vector<render::ColorSpan> spans_;
  std::map<std::string, std::string> vars_;
  bool templateVars_ = false;
  AutoSize autoSize_ = AutoSize::None;
  bool singleLine_ = false;
  bool dirty_ = true;
  bool sizing_ = false;
  Vector2 shadowOffset_;
  render::Color shadowColor_ = render::Color::Rgba(0, 0, 0, 0);
  render::TextLayout layout_;
};

class GRichTextField : public GTextField {
 public:
  GRichTextField* asRichTextField() override { return this; }
  const char* kindName() const override { return "GRichTextField"; }
};

}  // namespace engine::ui
