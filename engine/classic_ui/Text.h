#pragma once
// Texts: a font (a system family through the engine's text layout, or a sprite font with its own
// character table), size, colour, alignment in the rectangle, wrapping to the rectangle's width,
// and per-character extents. StyledText also reads colour and bold tags:
// <color=#RRGGBB>…</color>, <b>…</b> (bold applies to the whole text).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/classic_ui/Graphic.h"
#include "engine/render/Text.h"

namespace engine::classic {

// One character of a sprite font: texture coordinates of its corners and its extents from the
// pen position on the baseline (y up).
struct CharacterInfo {
  uint32_t index = 0;  // the character code
  Vector2 uvBottomLeft, uvTopLeft, uvTopRight, uvBottomRight;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  float advance = 0;
};

class SpriteFont {
 public:
  explicit SpriteFont(render::TexturePtr texture, float size = 32);
  const render::TexturePtr& texture() const { return texture_; }
  // The size its extents are written for; a text of another size scales them.
  float size() const { return size_; }
  float lineHeight = 0;  // 0: the size
  // Replaces the character table.
  void SetCharacters(const std::vector<CharacterInfo>& table);
  void SetCharacter(const CharacterInfo& info);
  const CharacterInfo* Find(uint32_t code) const;
  std::vector<CharacterInfo> characters() const;

 private:
  render::TexturePtr texture_;
  float size_;
  std::map<uint32_t, CharacterInfo> table_;
};

using SpriteFontPtr = std::shared_ptr<SpriteFont>;

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() : Graphic("Text") {}

  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  // A fontconfig family or a font file path.
  std::string font = "sans";
  int fontSize() const { return fontSize_; }
  // 1..1000; anything else is logged and ignored.
  void SetFontSize(int size);
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  // true: lines break at the rectangle's width; false: they run on.
  bool wrap = true;
  float lineSpacing = 0;
  const SpriteFontPtr& spriteFont() const { return spriteFont_; }
  void SetSpriteFont(SpriteFontPtr f) { spriteFont_ = std::move(f); }

  // Each character's box in local units (y up), in text order.
  struct CharRect {
    size_t byteOffset;
    int line;
    Rect rect;
  };
  std::vector<CharRect> CharacterRects();
  // The advance of one character at this text's font and size.
  float CharacterAdvance(uint32_t code);
  // The size the text needs without wrapping.
  float preferredWidth();
  float preferredHeight();

  void CopyTo(GameObject& target, CloneMap& map) const override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 protected:
  Text(const char* kind) : Graphic(kind) {}
  void PopulateMesh(Mesh& mesh) override;
  void CopyText(Text& to) const;
  // What is laid out (tags removed) and the colour spans over it.
  virtual std::string Visible(std::vector<render::ColorSpan>* spans, bool* bold) const;

 private:
  struct Laid {
    std::vector<UIVertex> quads;  // 4 a glyph
    std::vector<render::TexturePtr> pages;
    std::vector<CharRect> chars;
    float width = 0, height = 0;
  };
  Laid Layout(bool wrapToRect);
  Laid LayoutSprite(const std::string& text, float wrapWidth);
  std::string text_;
  int fontSize_ = 24;
  SpriteFontPtr spriteFont_;
};

class StyledText : public Text {
 public:
  StyledText() : Text("StyledText") {}
  void CopyTo(GameObject& target, CloneMap& map) const override;

 protected:
  std::string Visible(std::vector<render::ColorSpan>* spans, bool* bold) const override;
};

}  // namespace engine::classic
