#pragma once
// Text: fonts found through fontconfig and drawn with SDL2_ttf, glyphs cached in atlas pages,
// and the layout of a text (wrapping inside a width, alignment, line spacing, measured size and
// per-character extents). A glyph the font lacks (CJK in a Latin family) comes from the CJK
// fallback family.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine::render {

struct FontStyle {
  std::string family = "sans";  // a fontconfig family name, or a path to a .ttf/.otf/.ttc file
  int size = 24;                // pixels
  bool bold = false;
  bool operator==(const FontStyle&) const = default;
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  FontStyle font;
  Color color;
  int outline = 0;  // outline width in pixels, drawn under the text
  Color outlineColor = Color::Rgba(0, 0, 0);
  float lineSpacing = 0;  // extra pixels between lines
  TextAlign align = TextAlign::Left;
  float wrapWidth = 0;  // > 0: lines break to fit this width
};

// A colour over a byte range of the text (colour tags of the UI texts).
struct ColorSpan {
  size_t begin = 0, end = 0;
  Color color;
};

struct PlacedGlyph {
  TexturePtr page;
  float x = 0, y = 0, w = 0, h = 0;  // relative to the layout's top-left corner
  float u = 0, v = 0;                // top-left corner in the page, pixels
  bool outline = false;
  bool colored = false;
  Color color;
};

struct CharExtent {
  size_t byteOffset = 0;
  int line = 0;
  RectF rect;  // pen position, advance and line height
};

class TextLayout {
 public:
  // Longest text laid out; the rest is cut with a warning.
  static constexpr size_t kMaxCharacters = 20000;

  static TextLayout Build(std::string_view utf8, const TextStyle& style, const std::vector<ColorSpan>* spans = nullptr);

  float width() const { return width_; }
  float height() const { return height_; }
  int lineCount() const { return lines_; }
  float lineHeight() const { return lineHeight_; }
  const TextStyle& style() const { return style_; }
  const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
  const std::vector<CharExtent>& characters() const { return chars_; }

 private:
  TextStyle style_;
  std::vector<PlacedGlyph> glyphs_;
  std::vector<CharExtent> chars_;
  float width_ = 0, height_ = 0, lineHeight_ = 0;
  int lines_ = 0;
};

// The process-wide font registry and glyph atlas (main thread).
class Fonts {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 8;  // when full, the atlas starts over

  static Fonts& Get();
  // The file fontconfig picks for a family ("" when none); Latin default "DejaVu Sans", CJK
  // fallback "WenQuanYi Micro Hei" (settable).
  std::string FileFor(const std::string& family);
  void SetDefaultFamilies(std::string latin, std::string cjk);
  size_t pageCount() const;
  // Drops every cached glyph and face (tests; a font change).
  void Reset();

  struct Impl;
  Impl& impl();

 private:
  Fonts();
  ~Fonts();
  std::unique_ptr<Impl> impl_;
};

// Decodes one code point; invalid bytes read as U+FFFD and advance one byte.
uint32_t NextCodePoint(std::string_view text, size_t& pos);

}  // namespace engine::render
