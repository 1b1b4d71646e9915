/*
 * Lays out UTF-8 text as glyph pictures placed relative to the layout's corner. TextLayout::Build
 * decodes the text and fetches a glyph per character, then splits the items into lines, then
 * positions them. Fonts::Impl serves it with a chain of caches: family to file, file and style to
 * open face, face and code point to a picture in an atlas page. Failed lookups are cached too, so
 * they are not tried again until Fonts::Reset.
 */
#include "engine/render/Text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/base/Debug.h"

namespace engine::render {

// The lead byte gives the length and the first bits, and each following byte adds six more. The
// bytes E4 B8 AD have length 3 and go 0x4, 0x138, 0x4E2D. The index must be inside the text on
// entry.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // Length 0 means a stray continuation byte or an invalid lead byte; the second test catches a
  // sequence cut off by the end of the text.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = byte(i + k);
    // Only the lead byte is skipped, so the byte that broke the sequence is decoded on its own: C3
    // 41 reads as U+FFFD, then 'A'.
    if ((cc >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

namespace {

// A null font marks a file that failed to open.
struct Face {
  TTF_Font* font = nullptr;
  int ascent = 0, height = 0, lineSkip = 0;
};

// The page stays null when there is nothing to draw, as for blanks; the advance still moves the
// pen.
struct GlyphEntry {
  TexturePtr page;
  int u = 0, v = 0, w = 0, h = 0;
  int offsetX = 0, offsetY = 0;  // from the pen position at the line top
  int advance = 0;
};

using FaceKey = std::tuple<std::string, int, bool, int>;  // file, size, bold, outline
using GlyphKey = std::tuple<std::string, int, bool, int, uint32_t>;

// A line may break before or after these characters without a blank.
bool IsCjk(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

}  // namespace

struct Fonts::Impl {
  std::string latin = "DejaVu Sans", cjk = "WenQuanYi Micro Hei";
  std::map<std::string, std::string> files;  // family -> file
  std::map<FaceKey, Face> faces;
  std::set<std::string> reported;
  std::map<GlyphKey, GlyphEntry> glyphs;
  std::vector<TexturePtr> pages;
  // The next free corner and the row height in the last page; earlier pages are not filled
  // further.
  int shelfX = 0, shelfY = 0, shelfH = 0;

  ~Impl() { CloseFaces(); }

  void CloseFaces() {
    for (auto& [k, f] : faces)
      if (f.font) TTF_CloseFont(f.font);
    faces.clear();
  }

  void ReportOnce(const std::string& text) {
    if (reported.insert(text).second) Debug::LogError(text);
  }

  // A name with a slash is taken as a path; other names go to fontconfig, which may answer with a
  // substitute family. "sans" stands for the configured Latin family.
  std::string Resolve(const std::string& family) {
    auto it = files.find(family);
    if (it != files.end()) return it->second;
    std::string file;
    bool isPath = family.find('/') != std::string::npos;
    if (isPath) {
      file = family;
    } else {
      FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family == "sans" ? latin.c_str() : family.c_str()));
      if (pat) {
        // Fontconfig needs both substitutions applied to the pattern before FcFontMatch.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pat, &result);
        FcChar8* path = nullptr;
        // The path belongs to the match pattern, so it is copied before the pattern is destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
          file = reinterpret_cast<const char*>(path);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pat);
      }
    }
    files[family] = file;
    return file;
  }

  // The face for a file at a size; null (reported once) when the file does not open.
  Face* Open(const std::string& file, int size, bool bold, int outline) {
    FaceKey key{file, size, bold, outline};
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.font ? &it->second : nullptr;
    Face f;
    if (!file.empty()) f.font = TTF_OpenFont(file.c_str(), size);
    if (!f.font) {
      ReportOnce("font file '" + file + "' could not be opened (" + std::string(TTF_GetError()) + ")");
    } else {
      // Style and outline are settings of the TTF_Font itself, which is why each combination has
      // its own face and both are in the key.
      TTF_SetFontStyle(f.font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
      TTF_SetFontOutline(f.font, outline);
      TTF_SetFontHinting(f.font, TTF_HINTING_LIGHT);
      f.ascent = TTF_FontAscent(f.font);
      f.height = TTF_FontHeight(f.font);
      f.lineSkip = TTF_FontLineSkip(f.font);
    }
    // Map nodes do not move, so a returned pointer stays valid while faces are added, until
    // CloseFaces.
    return faces.emplace(key, f).first->second.font ? &faces[key] : nullptr;
  }

  // The main face of a style: its family, else the default Latin family.
  Face* Main(const FontStyle& s, int outline, std::string* fileOut = nullptr) {
    std::string file = Resolve(s.family);
    Face* f = Open(file, s.size, s.bold, outline);
    if (!f && s.family != "sans") {
      ReportOnce("font '" + s.family + "' is not available; using the default family");
      file = Resolve("sans");
      f = Open(file, s.size, s.bold, outline);
    }
    // Reports the file finally tried, which Build needs for the glyph keys.
    if (fileOut) *fileOut = file;
    return f;
  }
  Face* Fallback(const FontStyle& s, int outline) { return Open(Resolve(cjk), s.size, s.bold, outline); }

  // Packs glyphs in rows from left to right. On a new page a 30 x 40 glyph goes to (0, 0) and the
  // next to (31, 0); when the width runs out, the next row starts below the tallest glyph, at y =
  // 41 here. False only for a glyph larger than a page.
  bool Place(int w, int h, TexturePtr& page, int& u, int& v) {
    if (w > kPageSize || h > kPageSize) return false;
    if (pages.empty() || shelfX + w > kPageSize) {
      shelfX = 0;
      shelfY += shelfH;
      shelfH = 0;
    }
    if (pages.empty() || shelfY + h > kPageSize) {
      if (static_cast<int>(pages.size()) == kMaxPages) {
        // Start over; draw lists still holding old pages keep them alive until they clear.
        glyphs.clear();
        pages.clear();
      }
      pages.push_back(
          std::make_shared<Texture>(kPageSize, kPageSize, std::string(size_t(kPageSize) * kPageSize * 4, '\0')));
      shelfX = shelfY = shelfH = 0;
    }
    page = pages.back();
    u = shelfX;
    v = shelfY;
    // The extra pixel leaves a transparent gap to the neighbours on the right and below.
    shelfX += w + 1;
    shelfH = std::max(shelfH, h + 1);
    return true;
  }

  const GlyphEntry* Glyph(Face* face, const std::string& file, const FontStyle& s, int outline, uint32_t cp,
                          int baselineShift) {
    GlyphKey key{file, s.size, s.bold, outline, cp};
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return &it->second;
    GlyphEntry e;
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(face->font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) e.advance = advance;
    // Rendered in white, so one cached picture serves every text colour.
    SDL_Surface* surf =
        cp == ' ' || cp == '\t' ? nullptr : TTF_RenderGlyph32_Blended(face->font, cp, SDL_Color{255, 255, 255, 255});
    if (surf) {
      // Brings the surface to a known 32-bit layout in which the top byte of a pixel is its alpha.
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surf);
      if (argb && Place(argb->w, argb->h, e.page, e.u, e.v)) {
        e.w = argb->w;
        e.h = argb->h;
        // The outlined picture is larger by the outline width on every side, so moving it back by
        // that much centres it on the plain glyph.
        e.offsetX = -outline;
        e.offsetY = -outline + baselineShift;
        std::string& px = e.page->mutablePixels();
        for (int y = 0; y < argb->h; ++y) {
          // Surface rows may be padded, hence the step by pitch. In the page, the pixel at u = 31
          // in row 1 starts at byte (1024 + 31) * 4 = 4220.
          auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
          char* out = px.data() + (size_t(e.v + y) * kPageSize + e.u) * 4;
          for (int x = 0; x < argb->w; ++x) {
            out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = char(255);
            out[x * 4 + 3] = static_cast<char>(row[x] >> 24);
          }
        }
        // Raises the page's version, without which the renderer would keep its older copy.
        e.page->Touch();
      }
      if (argb) SDL_FreeSurface(argb);
    }
    // Stored even when no picture came out, so the character is not rendered again on each layout.
    return &glyphs.emplace(key, e).first->second;
  }
};

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {
  if (!TTF_WasInit() && TTF_Init() != 0) Debug::LogError(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
  FcInit();
  std::atexit([] { FcFini(); });  // fontconfig's caches go with the process
}
Fonts::~Fonts() = default;

Fonts& Fonts::Get() {
  static Fonts* fonts = new Fonts();  // lives to the end of the process (faces outlive statics)
  return *fonts;
}
Fonts::Impl& Fonts::impl() { return *impl_; }
std::string Fonts::FileFor(const std::string& family) { return impl_->Resolve(family); }
void Fonts::SetDefaultFamilies(std::string latin, std::string cjk) {
  // Must come first: the cached file for "sans" was found through the old Latin name.
  Reset();
  impl_->latin = std::move(latin);
  impl_->cjk = std::move(cjk);
}
size_t Fonts::pageCount() const { return impl_->pages.size(); }
// Layouts already built share ownership of their pages and keep them.
void Fonts::Reset() {
  impl_->glyphs.clear();
  impl_->pages.clear();
  impl_->shelfX = impl_->shelfY = impl_->shelfH = 0;
  impl_->CloseFaces();
  impl_->files.clear();
  impl_->reported.clear();
}

TextLayout TextLayout::Build(std::string_view text, const TextStyle& style, const std::vector<ColorSpan>* spans) {
  TextLayout out;
  out.style_ = style;
  // The stored style carries the limited size, and every font lookup below uses it.
  out.style_.font.size = std::clamp(style.font.size, 1, 512);
  const FontStyle& fs = out.style_.font;
  auto& im = Fonts::Get().impl();
  std::string mainFile;
  Face* main = im.Main(fs, 0, &mainFile);
  Face* fallback = im.Fallback(fs, 0);
  std::string fallbackFile = im.Resolve(im.cjk);
  const int outline = std::clamp(style.outline, 0, 16);

  // Without a face the metrics are estimated from the size: 24 gives a line step of 30 and an
  // ascent of 24.
  int lineSkip = main ? main->lineSkip : fs.size + fs.size / 4;
  int ascent = main ? main->ascent : fs.size;
  out.lineHeight_ = float(lineSkip);
  const float lineStep = float(lineSkip) + style.lineSpacing;

  // A code point takes at most four bytes, so this bounds the work without losing a character
  // under the limit.
  if (text.size() > kMaxCharacters * 4) text = text.substr(0, kMaxCharacters * 4);
  struct Item {
    uint32_t cp;
    size_t offset;
    const GlyphEntry* glyph;
    const GlyphEntry* outlineGlyph;
    float advance;
  };
  std::vector<Item> items;
  size_t pos = 0, count = 0;
  while (pos < text.size()) {
    if (++count > kMaxCharacters) {
      Debug::LogWarning("text: a text of more than " + std::to_string(kMaxCharacters) + " characters was cut");
      break;
    }
    size_t at = pos;
    uint32_t cp = NextCodePoint(text, pos);
    Item it{cp, at, nullptr, nullptr, 0};
    if (cp != '\n') {
      Face* face = main;
      std::string* file = &mainFile;
      int shift = 0;
      // The fallback is used only when it has the character; otherwise the main face draws its own
      // missing-glyph mark.
      if ((!face || !TTF_GlyphIsProvided32(face->font, cp)) && fallback && TTF_GlyphIsProvided32(fallback->font, cp)) {
        face = fallback;
        file = &fallbackFile;
        // Puts both fonts on one baseline: ascents of 28 and 25 move the fallback glyph down by 3.
        shift = ascent - fallback->ascent;
      }
      if (face) {
        it.glyph = im.Glyph(face, *file, fs, 0, cp, shift);
        it.advance = float(it.glyph->advance);
        if (outline > 0) {
          Face* of = face == main ? im.Main(fs, outline) : im.Fallback(fs, outline);
          if (of) it.outlineGlyph = im.Glyph(of, *file, fs, outline, cp, shift);
        }
      } else {
        it.advance = float(fs.size) * 0.6f;  // no font at all: a visible box
      }
    }
    items.push_back(it);
  }

  // Line breaks: after blanks, around CJK characters, at '\n', or anywhere when a word is wider
  // than the line.
  std::vector<std::pair<size_t, size_t>> lines;  // item ranges
  std::vector<float> widths;
  size_t start = 0;
  // The <= lets an empty text give one empty line, and "a\n" give two.
  while (start <= items.size()) {
    float x = 0;
    size_t i = start, lastBreak = std::string::npos;
    bool hard = false;
    for (; i < items.size(); ++i) {
      const Item& it = items[i];
      if (it.cp == '\n') {
        hard = true;
        break;
      }
      // Requiring i > start puts at least one character on each line, so the loop advances even
      // when wrapWidth is narrower than a character. Blanks may run past the edge.
      if (style.wrapWidth > 0 && x + it.advance > style.wrapWidth && i > start && it.cp != ' ') {
        // Goes back to the last break unless a break is allowed right here. With a width of 50 and
        // 10 per character, "aaa bbb" overflows at the second b and returns to index 4; the first
        // line measures 30 without its blank.
        if (lastBreak != std::string::npos && !IsCjk(it.cp)) i = lastBreak;
        break;
      }
      x += it.advance;
      if (it.cp == ' ' || IsCjk(it.cp)) lastBreak = i + 1;
    }
    size_t end = i;
    float w = 0;
    for (size_t k = start; k < end; ++k) w += items[k].advance;
    // Trailing blanks do not count toward the width.
    for (size_t k = end; k > start && items[k - 1].cp == ' '; --k) w -= items[k - 1].advance;
    lines.emplace_back(start, end);
    widths.push_back(w);
    if (end >= items.size()) break;
    // The '\n' belongs to neither line, so it gets no entry in characters().
    start = hard ? end + 1 : end;
    if (!hard)
      while (start < items.size() && items[start].cp == ' ') ++start;
    if (start >= items.size() && !hard) break;
  }

  float maxWidth = 0;
  for (float w : widths) maxWidth = std::max(maxWidth, w);
  // Without wrapping, lines align inside the widest one: with widths 100 and 60, the second starts
  // at 20 when centred and at 40 when right-aligned.
  const float box = style.wrapWidth > 0 ? style.wrapWidth : maxWidth;
  out.glyphs_.reserve(items.size() * (outline > 0 ? 2 : 1));
  for (size_t li = 0; li < lines.size(); ++li) {
    float x =
        style.align == TextAlign::Left ? 0 : (box - widths[li]) * (style.align == TextAlign::Center ? 0.5f : 1.0f);
    float y = float(li) * lineStep;
    for (size_t k = lines[li].first; k < lines[li].second; ++k) {
      const Item& it = items[k];
      out.chars_.push_back({it.offset, int(li), {x, y, it.advance, float(lineSkip)}});
      Color color = style.color;
      bool colored = false;
      // Spans are compared by byte offset with the end excluded; where they overlap, the last in
      // the list wins.
      if (spans)
        for (const ColorSpan& s : *spans)
          if (it.offset >= s.begin && it.offset < s.end) {
            color = s.color;
            colored = true;
          }
      // Added before the fill, so that the fill lands on top of it.
      if (it.outlineGlyph && it.outlineGlyph->page) {
        const GlyphEntry& g = *it.outlineGlyph;
        out.glyphs_.push_back({g.page, x + g.offsetX, y + g.offsetY, float(g.w), float(g.h), float(g.u), float(g.v),
                               true, false, style.outlineColor});
      }
      if (it.glyph && it.glyph->page) {
        const GlyphEntry& g = *it.glyph;
        out.glyphs_.push_back({g.page, x + g.offsetX, y + g.offsetY, float(g.w), float(g.h), float(g.u), float(g.v),
                               false, colored, color});
      } else if (!it.glyph && it.cp != ' ') {
        // No font could be opened: a box per character, so the text is still visible.
        auto white = Texture::White();
        // At size 20 the advance is 12 and the line step 25, which gives a box of 10 x 21.
        out.glyphs_.push_back({white, x + 1, y + 2, it.advance - 2, float(lineSkip) - 4, 0, 0, false, colored, color});
      }
      x += it.advance;
    }
  }
  out.lines_ = static_cast<int>(lines.size());
  out.width_ = maxWidth;
  // The extra spacing counts only between lines: three lines of 30 with spacing 4 give 98.
  out.height_ = lines.empty() ? 0 : float(lines.size()) * lineSkip + float(lines.size() - 1) * style.lineSpacing;
  return out;
}

}  // namespace engine::render
