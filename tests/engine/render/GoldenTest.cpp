// Small scenes drawn headless and compared with the pictures in golden/.
// Regenerate after an intended change: REEL_UPDATE_GOLDENS=1 build/tests/engine_render_tests
#include <functional>

#include "RenderFixture.h"

namespace {

using namespace engine::render;

// One picture to draw and compare. The name is both the golden's file name and the end of the
// test's name, so it must be unique and keep to letters, digits and underscores, as gtest demands.
struct Scene {
  const char* name;
  int w, h;
  std::function<void(DrawList&)> draw;
};

// The colour is kept in the style and the scenes pass s.color on to AddText, so the two cannot
// drift apart.
TextStyle Style(int size, Color c, float wrap = 0, TextAlign align = TextAlign::Left) {
  TextStyle s;
  s.font.size = size;
  s.color = c;
  s.wrapWidth = wrap;
  s.align = align;
  return s;
}

// A new or renamed scene fails as a missing golden until its picture has been written.
const Scene kScenes[] = {
    {"solid_quads", 64, 48,
     [](DrawList& d) {
       d.AddRect({4, 4, 24, 16}, Color::Rgba(255, 0, 0));
       d.AddRect({36, 4, 24, 16}, Color::Rgba(0, 255, 0));
       d.AddRect({4, 28, 56, 16}, Color::Rgba(0, 0, 255));
     }},
    {"textured_quad", 64, 48,
     [](DrawList& d) {
       auto t = test::QuadrantTexture();
       d.AddImage(t, {4, 4, 32, 32});
       d.AddImage(t, {40, 4, 16, 16}, Color::Rgba(255, 255, 255, 128), true, false);  // flipped, half alpha
       d.AddTiled(t, {40, 24, 20, 20}, {}, 0.5f);
     }},
    {"nine_slice", 96, 48,
     [](DrawList& d) {
       // With 4-pixel borders the corners keep their size, while the 8 x 8 middle of the 16 x 16
       // texture stretches to 80 x 32.
       d.AddNineSlice(test::QuadrantTexture(), {4, 4, 88, 40}, {4, 4, 4, 4});
     }},
    {"clipped", 64, 48,
     [](DrawList& d) {
       d.PushClip({8, 8, 24, 24});
       d.AddRect({0, 0, 64, 48}, Color::Rgba(255, 200, 0));
       // The outer clip spans 8 to 32 and this one 20 to 60, so the blue shows only from 20 to 32
       // both ways.
       d.PushClip({20, 20, 40, 40});  // intersected with the outer clip
       d.AddRect({0, 0, 64, 48}, Color::Rgba(0, 128, 255));
       d.PopClip();
       d.PopClip();
       // Lies outside the outer clip, so it appears only if both pops have taken effect.
       d.AddRect({40, 30, 16, 12}, Color::Rgba(255, 255, 255));
     }},
    {"alpha_blend", 64, 48,
     [](DrawList& d) {
       d.AddRect({4, 4, 36, 36}, Color::Rgba(255, 0, 0));
       d.AddRect({24, 8, 36, 36}, Color::Rgba(0, 0, 255, 128));
     }},
    {"text_latin", 200, 40,
     [](DrawList& d) {
       auto s = Style(20, Color::Rgba(255, 255, 255));
       s.outline = 1;
       d.AddText(TextLayout::Build("Cash out $5.00!", s), 4, 6, s.color);
     }},
    {"text_chinese", 200, 40,
     [](DrawList& d) {
       auto s = Style(20, Color::Rgba(255, 220, 0));
       d.AddText(TextLayout::Build("提现 $5.00 到账", s), 4, 6, s.color);
     }},
    {"text_wrap", 120, 100,
     [](DrawList& d) {
       // The wrap width equals the box's 110 and both start at x = 5, so the centred lines sit in
       // the middle of the box.
       auto s = Style(14, Color::Rgba(200, 255, 200), 110, TextAlign::Center);
       d.AddRect({5, 0, 110, 100}, Color::Rgba(60, 60, 60));
       d.AddText(TextLayout::Build("Spin the reels and win real cash rewards every day", s), 5, 2, s.color);
     }},
};

class Golden : public ::testing::TestWithParam<Scene> {};

TEST_P(Golden, MatchesThePictureKept) {
  const Scene& s = GetParam();
  DrawList list;
  s.draw(list);
  auto pixels = test::RenderList(list, s.w, s.h);
  // Stops here on null, since the next line dereferences the picture.
  ASSERT_TRUE(pixels);
  test::ExpectMatchesGolden(*pixels, s.name);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Golden, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// The goldens are only as good as the pixels they hold: check the basic ones by value.
TEST(RenderPixels, QuadsClipsAndBlendingLandWhereDrawn) {
  DrawList d;
  d.AddRect({0, 0, 10, 10}, Color::Rgba(255, 0, 0));
  d.AddRect({5, 0, 10, 10}, Color::Rgba(0, 0, 255, 128));
  d.PushClip({20, 0, 5, 5});
  // Spans 18 to 28 across, but the clip leaves 20 to 25 across and 0 to 5 down. The checks at 19,2
  // and 21,6 fall just outside that area, to the left and below.
  d.AddRect({18, 0, 10, 10}, Color::Rgba(0, 255, 0));
  d.PopClip();
  auto p = test::RenderList(d, 32, 16);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetPixel(2, 2), 0xFF0000FFu);
  uint32_t blended = p->GetPixel(7, 2);  // half blue over red
  // Alpha 128 keeps 127/255 of the red, so 127, and adds 128 of blue; the margin of 2 allows for
  // rounding in the blend.
  EXPECT_NEAR(int(blended >> 24), 127, 2);
  EXPECT_NEAR(int((blended >> 8) & 0xFF), 128, 2);
  EXPECT_EQ(p->GetPixel(19, 2), 0x202020FFu);  // outside the clip: background
  EXPECT_EQ(p->GetPixel(21, 2), 0x00FF00FFu);
  EXPECT_EQ(p->GetPixel(21, 6), 0x202020FFu);
}

}  // namespace
