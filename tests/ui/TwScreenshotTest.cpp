/*
 * Renders tween composites to image files and checks that the pictures change over time. Each test
 * empties its output folder, adds a layer that draws its nodes, starts a tween and a periodic
 * capture, and steps frames with Run. DistinctShots then reads the files back and counts how many
 * look different. The layers capture the test's nodes by reference, so frames may be drawn only
 * while the test body is running.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "TwFixture.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Text.h"
#include "support/TempDir.h"

// Picture series of the composites, for a person to look at (build/test-output/tween/...):
// not compared with goldens. The checks here only make sure the pictures show motion.
namespace {
using namespace engine::render;
using engine::Screen;
using ui::tw;

class TwScreenshotTest : public test::TwTest {
 protected:
  void SetUp() override {
    TwTest::SetUp();
    Screen::Reset();
    Screen::SetSize(360, 240);
    RenderSystem::Get().Reset();
    RenderSystem::Get().Install();
  }
  void TearDown() override {
    RenderSystem::Get().Reset();
    Screen::Reset();
    TwTest::TearDown();
  }
  static std::filesystem::path Folder(const char* name) {
    auto dir = std::filesystem::path(REEL_BINARY_DIR) / "test-output" / "tween" / name;
    // Removes pictures of an earlier run, which would otherwise be counted with the new ones.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }
  // A node as a square of 24 × its scale, centred on its position, faded by its alpha, with its
  // text beside it.
  static void Draw(DrawList& list, const test::TestNode& n, Color c) {
    // A jump disposes its node at the end while the layer goes on drawing, so the node simply
    // vanishes from the later pictures.
    if (n.isDisposed()) return;
    float w = 24 * n.scl.x, h = 24 * n.scl.y;
    // Position is the centre but AddRect takes a corner: at scale 0.4 the square is 9.6 wide and
    // starts 4.8 to the left.
    list.AddRect({n.pos.x - w / 2, n.pos.y - h / 2, w, h}, c.WithAlpha(n.alp));
    if (!n.txt.empty()) {
      TextStyle s;
      s.font.size = 28;
      s.color = Color::Rgba(255, 230, 120);
      list.AddText(TextLayout::Build(n.txt, s), n.pos.x + 20, n.pos.y - 16, s.color, n.alp);
    }
  }
  // Returns the number of different pictures and puts the number of files in count. A picture is
  // reduced to every 8th pixel in both directions, 45 × 30 samples for 360 × 240, so changes that
  // fall between the samples do not count.
  static size_t DistinctShots(const std::filesystem::path& dir, int& count) {
    std::set<std::string> seen;
    count = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
      ++count;
      auto tex = engine::Texture2D::LoadImage(test::ReadAll(e.path().string()));
      std::string sig;
      for (int y = 0; y < 240; y += 8)
        for (int x = 0; x < 360; x += 8) sig += std::to_string(tex->GetPixel(x, y)) + ",";
      seen.insert(sig);
    }
    return seen.size();
  }
};

TEST_F(TwScreenshotTest, BezierJumpSeries) {
  auto dir = Folder("bezier_jump");
  auto coin = test::TestNode::Make("coin");
  auto start = test::TestNode::Make("start");
  auto goal = test::TestNode::Make("goal");
  coin->pos = start->pos = {50, 190, 0};
  goal->pos = {300, 50, 0};
  start->scl = goal->scl = {0.4f, 0.4f};
  RenderSystem::Get().AddLayer(0, [&](DrawList& l) {
    Draw(l, *start, Color::Rgba(90, 90, 90));
    Draw(l, *goal, Color::Rgba(90, 200, 90));
    Draw(l, *coin, Color::Rgba(255, 200, 0));
  });
  coin->scl = {0.2f, 0.2f};
  tw::RunBezierJump(coin.get(), 1.5f, 300, 50, 1);
  RenderSystem::Get().CaptureEvery(0.1, dir.string());
  // Capturing every 0.1 s for 1.3 s gives about 13 pictures; the check for 12 leaves room for one
  // at the edge.
  Run(1.3);
  int count = 0;
  EXPECT_GE(DistinctShots(dir, count), 8u);
  EXPECT_GE(count, 12);
  EXPECT_TRUE(coin->isDisposed());
}

TEST_F(TwScreenshotTest, RunNumberSeries) {
  auto dir = Folder("run_number");
  auto label = test::TestNode::Make("label");
  label->pos = {40, 120, 0};
  RenderSystem::Get().AddLayer(0, [&](DrawList& l) { Draw(l, *label, Color::Rgba(80, 160, 255)); });
  tw::RunNumber(label.get(), 0, 125000, ui::TWNumberMode::Thousand, "", "", 1);
  RenderSystem::Get().CaptureEvery(0.1, dir.string());
  // Runs a little past the 1 s count, so the series also shows the final value; pictures taken
  // after the end look alike and count once.
  Run(1.15);
  int count = 0;
  EXPECT_GE(DistinctShots(dir, count), 8u);
  EXPECT_EQ(label->txt, "125,000");
}

}  // namespace
