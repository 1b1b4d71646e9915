// What a draw list leaves out or marks without changing a pixel: geometry wholly outside its
// clip, and the last opaque quad that covers the whole target (the frame starts there).
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/render/DrawList.h"

namespace {

using namespace engine;
using namespace engine::render;

TEST(DrawListCullTest, GeometryWhollyOutsideTheClipIsDroppedAndTheRestKept) {
  DrawList d;
  d.PushClip({10.5f, 10, 20, 20});                    // drawn as pixels 10..30 across, 10..29 down
  d.AddRect({0, 0, 10, 10}, Color::Rgba(255, 0, 0));  // above and left
  d.AddRect({31, 12, 5, 5}, Color::Rgba(255, 0, 0));  // right of it
  d.AddRect({12, 30, 5, 5}, Color::Rgba(255, 0, 0));  // below
  const Vertex far[3] = {{100, 100, 0, 0, {}}, {110, 100, 0, 0, {}}, {100, 110, 0, 0, {}}};
  const uint16_t tri[3] = {0, 1, 2};
  d.AddTriangles(nullptr, far, 3, tri, 3);
  EXPECT_TRUE(d.commands().empty());
  d.AddRect({25, 25, 20, 20}, Color::Rgba(0, 255, 0));    // overlaps a corner
  d.AddRect({9, 9, 1.5f, 1.5f}, Color::Rgba(0, 255, 0));  // reaches into the first pixel
  ASSERT_EQ(d.commands().size(), 1u);
  EXPECT_EQ(d.commands()[0].indexCount, 12u);
  d.PopClip();
  d.AddRect({100, 100, 5, 5}, Color::Rgba(0, 0, 255));  // no clip: kept
  EXPECT_EQ(d.commands().size(), 2u);

  d.Clear();
  d.PushClip({5, 5, 0, 10});  // empty
  d.AddRect({0, 0, 50, 50}, Color::Rgba(255, 0, 0));
  EXPECT_TRUE(d.commands().empty());
}

TEST(DrawListCoverTest, OnlyAnOpaqueRectangleOverTheWholeTargetCovers) {
  auto white = Texture::White();
  auto seeThrough = std::make_shared<Texture>(2, 1, std::string("\xff\xff\xff\xff\xff\xff\xff\x80", 8));
  const RectF target{0, 0, 100, 50};
  // Four opaque vertices at (xs[i], ys[i]) in two triangles.
  auto corners = [](DrawList& d, std::array<float, 4> xs, std::array<float, 4> ys, std::array<uint16_t, 6> idx) {
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {xs[i], ys[i], 0, 0, Color::Rgba(1, 2, 3)};
    d.AddTriangles(nullptr, v, 4, idx.data(), 6);
  };
  struct Case {
    const char* what;
    std::function<void(DrawList&)> add;
    bool covers;
  };
  const Case cases[] = {
      {"solid, full alpha",
       [](DrawList& d) {
         d.AddRect({-5, -5, 110, 60}, Color::Rgba(9, 9, 9));
       },
       true},
      {"opaque texture",
       [&](DrawList& d) {
         d.AddImage(white, {0, 0, 100, 50});
       },
       true},
      {"one alpha short",
       [](DrawList& d) {
         d.AddRect({0, 0, 100, 50}, Color::Rgba(9, 9, 9, 254));
       },
       false},
      {"a pixel short",
       [](DrawList& d) {
         d.AddRect({0, 0, 100, 49}, Color::Rgba(9, 9, 9));
       },
       false},
      {"see-through texture",
       [&](DrawList& d) {
         d.AddImage(seeThrough, {0, 0, 100, 50});
       },
       false},
      {"cut by a clip",
       [](DrawList& d) {
         d.PushClip({0, 0, 60, 50});
         d.AddRect({0, 0, 100, 50}, Color::Rgba(9, 9, 9));
       },
       false},
      {"inside a clip as large as the target",
       [](DrawList& d) {
         d.PushClip({0, 0, 100, 50});
         d.AddRect({0, 0, 100, 50}, Color::Rgba(9, 9, 9));
       },
       true},
      {"two triangles on the box's corners, other winding",
       [&](DrawList& d) {
         corners(d, {100, 100, 0, 0}, {0, 50, 50, 0}, {0, 1, 2, 2, 3, 0});
       },
       true},
      {"the same half twice",
       [&](DrawList& d) {
         corners(d, {0, 100, 100, 0}, {0, 0, 50, 50}, {0, 1, 2, 2, 1, 0});
       },
       false},
      {"halves that meet on different diagonals",
       [&](DrawList& d) {
         corners(d, {0, 100, 100, 0}, {0, 0, 50, 50}, {0, 1, 2, 0, 1, 3});
       },
       false},
  };
  for (const Case& c : cases) {
    DrawList d;
    d.SetCoverArea(target);
    d.AddRect({1, 1, 5, 5}, Color::Rgba(200, 0, 0));  // something before it
    c.add(d);
    EXPECT_EQ(d.covered(), c.covers) << c.what;
    if (!c.covers) continue;
    EXPECT_EQ(d.coverCommand(), d.commands().size() - 1) << c.what;
    EXPECT_EQ(d.coverIndex(), d.commands().back().indexCount - 6) << c.what;
  }

  // A texture that becomes opaque counts once it is touched.
  DrawList d;
  d.SetCoverArea(target);
  d.AddImage(seeThrough, {0, 0, 100, 50});
  EXPECT_FALSE(d.covered());
  seeThrough->mutablePixels()[7] = '\xff';
  seeThrough->Touch();
  d.AddImage(seeThrough, {0, 0, 100, 50});
  EXPECT_TRUE(d.covered());
  EXPECT_EQ(d.coverIndex(), 6u);  // the second quad of the one command
}

}  // namespace
