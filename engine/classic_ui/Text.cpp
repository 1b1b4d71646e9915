/*
 * Turns a string into textured quads and per-character rectangles, using either a sprite font's
 * character table or the renderer's text layout. Layout first asks Visible for the text to show,
 * which StyledText overrides to strip tags and collect colour spans, and then fills a Laid in a
 * space whose y grows downwards from the top. PopulateMesh and CharacterRects place that result in
 * the object's rectangle and flip y, while the preferred sizes read only its extents. Nothing is
 * cached here, so each of these calls lays the text out again.
 */
#include "engine/classic_ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/classic_ui/RectTransform.h"

namespace engine::classic {

namespace {
// The nine anchors are numbered row by row from the upper left, so the remainder by 3 is the
// column and the quotient the row. MiddleRight is 5, giving a horizontal factor of 1 and a
// vertical factor of 0.5.
float HorizontalFactor(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
float VerticalFactor(TextAnchor a) { return float(int(a) / 3) * 0.5f; }
render::TextAlign AlignOf(TextAnchor a) {
  int col = int(a) % 3;
  return col == 0 ? render::TextAlign::Left : (col == 1 ? render::TextAlign::Center : render::TextAlign::Right);
}
}  // namespace

// A size that is not positive, NaN included, falls back to 32, because layout divides by it. A
// missing texture becomes the white one.
SpriteFont::SpriteFont(render::TexturePtr texture, float size)
    : texture_(texture ? std::move(texture) : render::Texture::White()), size_(size > 0 ? size : 32) {}

// Replaces the whole table. An entry that SetCharacter refuses is simply absent, and of two
// entries with the same index the later one stays.
void SpriteFont::SetCharacters(const std::vector<CharacterInfo>& table) {
  table_.clear();
  for (auto& c : table) SetCharacter(c);
}

void SpriteFont::SetCharacter(const CharacterInfo& info) {
  // One non-finite advance would spread through the pen position to the characters after it on the
  // line.
  bool ok = std::isfinite(info.minX) && std::isfinite(info.maxX) && std::isfinite(info.minY) &&
            std::isfinite(info.maxY) && std::isfinite(info.advance);
  if (!ok) {
    Debug::LogError("SpriteFont: character " + std::to_string(info.index) + " has non-finite extents; ignored");
    return;
  }
  table_[info.index] = info;
}

// The pointer refers into the table, so it must not be kept across SetCharacters, which clears it.
const CharacterInfo* SpriteFont::Find(uint32_t code) const {
  auto it = table_.find(code);
  return it == table_.end() ? nullptr : &it->second;
}

std::vector<CharacterInfo> SpriteFont::characters() const {
  std::vector<CharacterInfo> out;
  for (auto& [k, v] : table_) out.push_back(v);
  return out;
}

void Text::SetFontSize(int size) {
  if (size < 1 || size > 1000) {
    Debug::LogError("Text.fontSize must be 1..1000, got " + std::to_string(size) + "; ignored");
    return;
  }
  fontSize_ = size;
}

// Plain text has no markup, so both output parameters are left untouched.
std::string Text::Visible(std::vector<render::ColorSpan>*, bool*) const { return text_; }

// Works in two passes: the first splits the text into lines and records pen positions, the second
// emits quads once the line widths are known, since alignment needs them. Metrics are scaled by
// font size over table size, so at size 16 on a table of 32 an advance of 20 becomes 10.
Text::Laid Text::LayoutSprite(const std::string& text, float wrapWidth) {
  Laid out;
  const SpriteFont& f = *spriteFont_;
  float s = float(fontSize_) / f.size();
  float lineH = (f.lineHeight > 0 ? f.lineHeight : f.size()) * s + lineSpacing;
  struct G {
    const CharacterInfo* info;
    float pen;
    size_t offset;
  };
  std::vector<std::vector<G>> lines(1);
  std::vector<float> widths(1, 0);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t at = pos;
    uint32_t cp = render::NextCodePoint(text, pos);
    if (cp == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      continue;
    }
    const CharacterInfo* info = f.Find(cp);
    if (info == nullptr) continue;  // characters the table lacks take no space
    float adv = info->advance * s;
    // Breaks at any character, not at words: with a wrap width of 25 and advances of 10, the third
    // character would reach 30 and starts a new line. A character wider than the wrap width stays
    // on an empty line, which avoids a blank line before it.
    if (wrapWidth > 0 && widths.back() + adv > wrapWidth && !lines.back().empty()) {
      lines.emplace_back();
      widths.push_back(0);
    }
    lines.back().push_back({info, widths.back(), at});
    widths.back() += adv;
  }
  // The widths list starts with one entry, so the maximum exists even for empty text.
  float box = wrapWidth > 0 ? wrapWidth : *std::max_element(widths.begin(), widths.end());
  float k = HorizontalFactor(alignment);
  for (size_t li = 0; li < lines.size(); ++li) {
    float top = float(li) * lineH;
    // The baseline lies 0.8 of the scaled font size below the line's top. Character extents are
    // measured upwards from it, so they are subtracted to get downward y.
    float baseline = top + f.size() * s * 0.8f;
    float dx = (box - widths[li]) * k;
    for (const G& g : lines[li]) {
      const CharacterInfo& c = *g.info;
      float x0 = dx + g.pen + c.minX * s, x1 = dx + g.pen + c.maxX * s;
      float yTop = baseline - c.maxY * s, yBottom = baseline - c.minY * s;
      // Layout space has y down; positions are turned into local space by the caller.
      out.quads.push_back({{x0, yBottom}, c.uvBottomLeft, color_});
      out.quads.push_back({{x0, yTop}, c.uvTopLeft, color_});
      out.quads.push_back({{x1, yTop}, c.uvTopRight, color_});
      out.quads.push_back({{x1, yBottom}, c.uvBottomRight, color_});
      // One page is stored for every four vertices; PopulateMesh relies on this to find quad q at
      // vertex q * 4.
      out.pages.push_back(f.texture());
      // The offset is the byte position of the character in the visible text. Line breaks and
      // characters missing from the table get no entry.
      out.chars.push_back({g.offset, int(li), {dx + g.pen, top, c.advance * s, lineH}});
    }
  }
  out.width = box;
  out.height = float(lines.size()) * lineH;
  return out;
}

Text::Laid Text::Layout(bool wrapToRect) {
  std::vector<render::ColorSpan> spans;
  bool b = bold;
  std::string visible = Visible(&spans, &b);
  auto* rt = RectTransform::Of(gameObject());
  Rect r = rt != nullptr ? rt->rect() : Rect{};
  // Zero means no wrapping. It is used for preferred sizes, when wrap is off, and when the
  // rectangle has no width.
  float wrapWidth = wrap && wrapToRect && r.width > 0 ? r.width : 0;
  if (spriteFont_) return LayoutSprite(visible, wrapWidth);
  render::TextStyle style;
  style.font = {font, fontSize_, b};
  style.color = color_;
  style.lineSpacing = lineSpacing;
  style.align = AlignOf(alignment);
  style.wrapWidth = wrapWidth;
  auto layout = render::TextLayout::Build(visible, style, spans.empty() ? nullptr : &spans);
  Laid out;
  for (const render::PlacedGlyph& g : layout.glyphs()) {
    if (!g.page) continue;
    float tw = float(g.page->width()), th = float(g.page->height());
    // A glyph with its own colour still takes its alpha from the component, so fading the text
    // fades it too. The outline colour overrides both.
    render::Color c = g.colored ? g.color.WithAlpha(color_.a / 255.0f) : color_;
    if (g.outline) c = style.outlineColor;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Glyph positions are in page pixels and are divided by the page size: 64 on a page 256 wide
    // gives 0.25. A page one pixel wide keeps the full 0 to 1 range.
    if (g.page->width() != 1) u0 = g.u / tw, v0 = g.v / th, u1 = (g.u + g.w) / tw, v1 = (g.v + g.h) / th;
    out.quads.push_back({{g.x, g.y + g.h}, {u0, v1}, c});
    out.quads.push_back({{g.x, g.y}, {u0, v0}, c});
    out.quads.push_back({{g.x + g.w, g.y}, {u1, v0}, c});
    out.quads.push_back({{g.x + g.w, g.y + g.h}, {u1, v1}, c});
    out.pages.push_back(g.page);
  }
  for (const render::CharExtent& c : layout.characters())
    out.chars.push_back({c.byteOffset, c.line, {c.rect.x, c.rect.y, c.rect.w, c.rect.h}});
  // The wrap width is reported even when the lines are shorter, because lines are already aligned
  // inside it and PopulateMesh must not shift them again.
  out.width = wrapWidth > 0 ? wrapWidth : layout.width();
  out.height = layout.height();
  return out;
}

void Text::PopulateMesh(Mesh& mesh) {
  if (text_.empty()) return;
  auto* rt = RectTransform::Of(gameObject());
  Rect r = rt != nullptr ? rt->rect() : Rect{};
  Laid laid = Layout(true);
  // Lines are aligned inside the laid-out box, and here the box is aligned inside the rectangle: a
  // box 120 wide centred in 200 moves by 40. Text larger than the rectangle gives a negative
  // offset and, when centred, overflows equally on both sides.
  float offX = (r.width - laid.width) * HorizontalFactor(alignment);
  float offY = (r.height - laid.height) * VerticalFactor(alignment);
  for (size_t q = 0; q < laid.pages.size(); ++q) {
    Vector2 pos[4], uv[4];
    for (int i = 0; i < 4; ++i) {
      const UIVertex& v = laid.quads[q * 4 + size_t(i)];
      pos[i] = {r.x + offX + v.position.x, r.yMax() - offY - v.position.y};
      uv[i] = v.uv;
    }
    mesh.AddQuad(laid.pages[q], pos, uv, laid.quads[q * 4].color);
  }
}

std::vector<Text::CharRect> Text::CharacterRects() {
  auto* rt = RectTransform::Of(gameObject());
  Rect r = rt != nullptr ? rt->rect() : Rect{};
  Laid laid = Layout(true);
  float offX = (r.width - laid.width) * HorizontalFactor(alignment);
  float offY = (r.height - laid.height) * VerticalFactor(alignment);
  // Layout gives a top edge but a local rectangle starts at its bottom, so the height is
  // subtracted too. With the top at 50, no offset, y 10 and height 20, the result spans 20 to 40.
  for (auto& c : laid.chars)
    c.rect = {r.x + offX + c.rect.x, r.yMax() - offY - c.rect.y - c.rect.height, c.rect.width, c.rect.height};
  return laid.chars;
}

float Text::CharacterAdvance(uint32_t code) {
  if (spriteFont_) {
    const CharacterInfo* c = spriteFont_->Find(code);
    return c != nullptr ? c->advance * float(fontSize_) / spriteFont_->size() : 0;
  }
  // The layout takes UTF-8, so the code point is encoded by hand in one to four bytes; 0xE9
  // becomes 0xC3 0xA9.
  std::string one;
  if (code < 0x80) one = char(code);
  else if (code < 0x800) one = {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
  else if (code < 0x10000)
    one = {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)), char(0x80 | (code & 0x3F))};
  else
    one = {char(0xF0 | (code >> 18)), char(0x80 | ((code >> 12) & 0x3F)), char(0x80 | ((code >> 6) & 0x3F)),
           char(0x80 | (code & 0x3F))};
  render::TextStyle style;
  style.font = {font, fontSize_, bold};
  auto layout = render::TextLayout::Build(one, style);
  return layout.characters().empty() ? 0 : layout.characters()[0].rect.w;
}

// Both measure without wrapping, so the height counts only the line breaks in the text itself.
float Text::preferredWidth() { return Layout(false).width; }
float Text::preferredHeight() { return Layout(false).height; }

// Shared by both CopyTo methods, which differ only in the component type they add. The sprite font
// is shared with the copy, not duplicated.
void Text::CopyText(Text& c) const {
  CopyGraphic(c);
  c.text_ = text_, c.font = font, c.fontSize_ = fontSize_, c.bold = bold, c.alignment = alignment;
  c.wrap = wrap, c.lineSpacing = lineSpacing, c.spriteFont_ = spriteFont_;
}

void Text::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<Text>();
  CopyText(*c);
  map.Add(this, c);
}

void Text::ReadFields(const nlohmann::json& f, const std::string& where) {
  Graphic::ReadFields(f, where);
  fields::Text(f, "text", &text_, where);
  fields::Text(f, "font", &font, where);
  int size;
  // Goes through SetFontSize, so a size out of range is logged and the current one kept.
  if (fields::Integer(f, "fontSize", &size, where)) SetFontSize(size);
  fields::Bool(f, "bold", &bold, where);
  fields::Bool(f, "wrap", &wrap, where);
  fields::Number(f, "lineSpacing", &lineSpacing, where);
  std::string a;
  if (fields::Text(f, "alignment", &a, where)) {
    static const char* kNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                   "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    bool found = false;
    // The index is cast straight to TextAnchor, so the names must stay in the enum's order. An
    // unknown name keeps the current alignment.
    for (int i = 0; i < 9; ++i)
      if (a == kNames[i]) alignment = TextAnchor(i), found = true;
    if (!found) fields::Bad(where, "alignment", "a text anchor such as \"MiddleCenter\"");
  }
}

// Copies the text while removing recognised tags. Open colours form a stack, so a closing tag ends
// the innermost one. An unknown tag, an unreadable colour or a closing colour tag with nothing
// open is kept as ordinary text.
std::string StyledText::Visible(std::vector<render::ColorSpan>* spans, bool* bold) const {
  const std::string& in = text();
  std::string out;
  std::vector<std::pair<size_t, render::Color>> open;
  size_t i = 0;
  while (i < in.size()) {
    if (in[i] == '<') {
      size_t close = in.find('>', i);
      if (close != std::string::npos) {
        std::string tag = in.substr(i + 1, close - i - 1);
        if (tag.rfind("color=", 0) == 0) {
          if (auto c = render::Color::FromHex(tag.substr(6))) {
            // Positions count bytes of the output, not of the input, because the layout sees only
            // the visible text. One letter, an opening tag, two letters and a closing tag give a
            // span from 1 to 3.
            open.push_back({out.size(), *c});
            i = close + 1;
            continue;
          }
        } else if (tag == "/color" && !open.empty()) {
          spans->push_back({open.back().first, out.size(), open.back().second});
          open.pop_back();
          i = close + 1;
          continue;
        } else if (tag == "b" || tag == "/b") {
          *bold = true;
          i = close + 1;
          continue;
        }
      }
    }
    out += in[i++];
  }
  for (auto& o : open) spans->push_back({o.first, out.size(), o.second});  // unclosed: to the end
  return out;
}

void StyledText::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<StyledText>();
  CopyText(*c);
  map.Add(this, c);
}

}  // namespace engine::classic
