/*
 * Lays out text and decodes pictures, then checks line counts, character boxes, pixels and log
 * lines. Failing input is checked from two sides: the call must still return something drawable,
 * and the captured log must hold the message, so a LogCapture has to exist before the call it
 * watches. The picture tests go from decoding through drawing to the renderer's texture cache, and
 * the last one loads a picture out of a bundle built in memory.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace engine::render;

// The tests leave wrap at 0 for text that should break at newlines and nowhere else.
TextStyle Sized(int size, float wrap = 0) {
  TextStyle s;
  s.font.size = size;
  s.wrapWidth = wrap;
  return s;
}

TEST(TextLayout, MeasuresWrapsAndReportsCharacterExtents) {
  auto one = TextLayout::Build("Hello", Sized(20));
  EXPECT_EQ(one.lineCount(), 1);
  EXPECT_GT(one.width(), 30);
  EXPECT_LT(one.width(), 80);
  EXPECT_FLOAT_EQ(one.height(), one.lineHeight());
  ASSERT_EQ(one.characters().size(), 5u);
  for (size_t i = 1; i < 5; ++i)  // pens move right, one after the other
    EXPECT_FLOAT_EQ(one.characters()[i].rect.x, one.characters()[i - 1].rect.x + one.characters()[i - 1].rect.w);

  auto wrapped = TextLayout::Build("one two three four five six", Sized(20, 80));
  EXPECT_GT(wrapped.lineCount(), 2);
  EXPECT_LE(wrapped.width(), 80);
  // Breaks fall between words: every line starts with the first letter of a word.
  const std::string text = "one two three four five six";
  // Starting at 0 skips the first line, which has no character before it: byteOffset - 1 is read
  // from the second line on, where the offset is above 0.
  int previousLine = 0;
  for (const CharExtent& c : wrapped.characters()) {
    if (c.line != previousLine) {
      EXPECT_NE(text[c.byteOffset], ' ');
      EXPECT_EQ(text[c.byteOffset - 1], ' ');
      previousLine = c.line;
    }
  }

  // Three newlines make four lines, so the empty one between b and c counts as well.
  auto lines = TextLayout::Build("a\nb\n\nc", Sized(16));
  EXPECT_EQ(lines.lineCount(), 4);
  auto spaced = Sized(16);
  spaced.lineSpacing = 10;
  // Spacing goes between lines and not after the last: two lines get one gap of 10.
  EXPECT_FLOAT_EQ(TextLayout::Build("a\nb", spaced).height(), 2 * lines.lineHeight() + 10);
}

TEST(TextLayout, ChineseComesFromTheFallbackFamilyAndBreaksBetweenCharacters) {
  // The six characters take 18 bytes of UTF-8, so a count of 6 shows that characters are counted,
  // not bytes.
  auto cjk = TextLayout::Build("提现到账成功", Sized(20));
  ASSERT_EQ(cjk.characters().size(), 6u);
  for (const PlacedGlyph& g : cjk.glyphs()) EXPECT_TRUE(g.page);  // every glyph was drawn, none missing
  EXPECT_GT(cjk.width(), 6 * 15);
  // Glyphs about 20 wide fit two to a line of 50, which gives three lines although the text has no
  // spaces.
  auto wrapped = TextLayout::Build("提现到账成功", Sized(20, 50));
  EXPECT_GE(wrapped.lineCount(), 3);
}

TEST(TextLayout, AlignmentPlacesLinesInsideTheWrapWidth) {
  auto style = Sized(16, 200);
  style.align = TextAlign::Right;
  auto right = TextLayout::Build("Win", style);
  EXPECT_NEAR(right.characters().back().rect.right(), 200, 0.5);
  style.align = TextAlign::Center;
  auto centre = TextLayout::Build("Win", style);
  // width() here is the text's own width, not the wrap width, so half of what remains of 200 is
  // the left margin.
  EXPECT_NEAR(centre.characters().front().rect.x, (200 - centre.width()) / 2, 0.5);
}

TEST(TextLayout, BadFontsAndHugeTextsAreBounded) {
  test::LogCapture log;
  TextStyle missing = Sized(16);
  missing.font.family = "/no/such/font.ttf";
  auto t = TextLayout::Build("still drawn", missing);
  EXPECT_TRUE(log.Contains("font file '/no/such/font.ttf' could not be opened", engine::LogType::Error));
  EXPECT_GT(t.width(), 0);
  EXPECT_FALSE(t.glyphs().empty());

  std::string huge(TextLayout::kMaxCharacters + 500, 'x');
  auto cut = TextLayout::Build(huge, Sized(8));
  EXPECT_EQ(cut.characters().size(), TextLayout::kMaxCharacters);
  EXPECT_TRUE(log.Contains("was cut", engine::LogType::Warning));
  EXPECT_LE(Fonts::Get().pageCount(), size_t(Fonts::kMaxPages));

  // Invalid UTF-8 reads as replacement characters, never past the end.
  auto broken = TextLayout::Build(std::string("ok\xE6\x8F", 4), Sized(12));
  // E6 opens a three-byte sequence that is cut after its second byte. Both stray bytes count as a
  // character of their own: o, k and two replacements make 4.
  EXPECT_EQ(broken.characters().size(), 4u);
}

TEST(Pictures, BrokenMissingAndOversizedPicturesGiveAPlaceholderAndAnErrorLine) {
  test::LogCapture log;
  EXPECT_TRUE(Texture::LoadFile("/no/such/picture.png")->isPlaceholder());
  EXPECT_TRUE(log.Contains("picture file '/no/such/picture.png' could not be opened", engine::LogType::Error));
  EXPECT_TRUE(Texture::Decode("not a picture", "junk")->isPlaceholder());
  EXPECT_TRUE(log.Contains("picture 'junk' could not be decoded", engine::LogType::Error));

  // A PNG header that claims 9000 x 9000 is refused before decoding.
  engine::Texture2D tiny(1, 1, std::string(4, '\xff'));
  std::string png = tiny.EncodePng();
  for (int offset : {16, 20}) {  // IHDR width and height, big-endian
    // 0x2328 is 9000: 0x23 * 256 + 0x28 = 8960 + 40. The header's checksum no longer matches after
    // this, so the size has to be judged first for the expected message to appear.
    png[offset] = 0, png[offset + 1] = 0, png[offset + 2] = char(0x23), png[offset + 3] = char(0x28);
  }
  EXPECT_TRUE(Texture::Decode(png, "huge")->isPlaceholder());
  EXPECT_TRUE(log.Contains("over the limit of 8192", engine::LogType::Error));

  // The placeholder is visible: drawn, it shows magenta.
  DrawList d;
  d.AddImage(Texture::Placeholder(), {0, 0, 16, 16});
  auto p = test::RenderList(d, 16, 16);
  ASSERT_TRUE(p);
  // Pixels read as 0xRRGGBBAA: red FF, green 00, blue FF, alpha FF.
  EXPECT_EQ(p->GetPixel(1, 1), 0xFF00FFFFu);

  test::TempDir dir;
  // The temporary stream closes at the end of this statement, so the file is complete before
  // LoadFile opens it.
  std::ofstream(dir / "ok.png", std::ios::binary) << tiny.EncodePng();
  auto ok = Texture::LoadFile(dir / "ok.png");
  EXPECT_FALSE(ok->isPlaceholder());
  EXPECT_EQ(ok->width(), 1);
}

TEST(Pictures, TheRendererFreesItsCopyWhenTheLastOwnerGoes) {
  std::string error;
  auto r = Renderer::CreateOffscreen(8, 8, error);
  ASSERT_TRUE(r) << error;
  DrawList d;
  {
    auto t = test::QuadrantTexture();
    d.AddImage(t, {0, 0, 8, 8});
    r->Draw(d);
    EXPECT_EQ(r->cachedTextures(), 1u);
    // The list has to let go of the picture too, before t goes at the closing brace; otherwise t
    // would not be the last owner.
    d.Clear();
  }
  // The cache is counted after one more call on the renderer, with no owner left by then.
  r->Clear(Color{});
  EXPECT_EQ(r->cachedTextures(), 0u);
}

}  // namespace

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFile.h"

namespace {

TEST(Pictures, LoadFromABundleEntry) {
  const std::string key = "Hd3uFz8mTc6jWs1N";
  engine::BundleWriter w("pics");
  std::string error;
  // The explicit length of 8 is needed because the pixels contain zero bytes, which would end a
  // plain C string. They are two RGBA pixels, red then blue.
  engine::Texture2D one(2, 1, std::string("\xff\x00\x00\xff\x00\x00\xff\xff", 8));
  ASSERT_TRUE(w.Add("red_blue", "texture", one.EncodePng(), &error)) << error;
  auto file = w.Build(key, "", &error);
  ASSERT_TRUE(file) << error;
  // The key is static state: it must be set before the load, match the one given to Build, and be
  // cleared at the end so that later tests don't inherit it.
  engine::AssetBundle::SetDecryptKey(key);
  auto bundle = engine::AssetBundle::LoadFromMemory(*file);
  ASSERT_TRUE(bundle);
  auto t = Texture::LoadFromBundle(bundle, "red_blue");
  EXPECT_FALSE(t->isPlaceholder());
  EXPECT_EQ(t->width(), 2);
  test::LogCapture log;
  EXPECT_TRUE(Texture::LoadFromBundle(bundle, "missing")->isPlaceholder());
  EXPECT_TRUE(log.Contains("picture 'missing' is not in the bundle", engine::LogType::Error));
  bundle->Unload(true);
  engine::AssetBundle::ClearDecryptKey();
}

}  // namespace
