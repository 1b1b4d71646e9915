// Rectangle transforms under a scaled canvas: placement, anchors, pivots, conversions between
// screen pixels and local units (numbers worked out by hand), and refused bad values.
#include <cmath>

#include "ClassicFixture.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using namespace engine::classic;

class RectTransformTest : public test::ClassicTest {};

// Screen 240 × 320, reference 480 × 640: scale 0.5, the canvas is 480 × 640 units with its
// origin at the screen centre (120, 160), y up.
TEST_F(RectTransformTest, ScreenAndLocalPointsConvertBothWays) {
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_EQ(canvas->size(), (Vector2{480, 640}));
  GameObject* node = Node("n", nullptr, 100, 50, 40, 20);
  struct Case {
    Vector2 local, screen;
  } cases[] = {
      {{0, 0}, {140, 150}},        // the pivot: (120 + 40·0.5, 160 − 20·0.5)
      {{-50, 25}, {115, 137.5f}},  // the top-left corner
      {{50, -25}, {165, 162.5f}},  // the bottom-right corner
  };
  for (const Case& c : cases) {
    Vector2 s = RectTransform::LocalPointToScreen(node, c.local);
    EXPECT_NEAR(s.x, c.screen.x, 1e-4) << c.local.x << "," << c.local.y;
    EXPECT_NEAR(s.y, c.screen.y, 1e-4);
    Vector2 back;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPoint(node, c.screen, back));
    EXPECT_NEAR(back.x, c.local.x, 1e-3);
    EXPECT_NEAR(back.y, c.local.y, 1e-3);
  }
  EXPECT_TRUE(RectTransform::ContainsScreenPoint(node, {116, 138}));
  EXPECT_FALSE(RectTransform::ContainsScreenPoint(node, {114, 138}));
  // Rotated a quarter turn counter-clockwise and scaled twice: local (10, 0) goes up on screen.
  node->transform().localEulerAngles.z = 90;
  node->transform().localScale = {2, 2, 1};
  Vector2 s = RectTransform::LocalPointToScreen(node, {10, 0});
  EXPECT_NEAR(s.x, 140, 1e-3);
  EXPECT_NEAR(s.y, 140, 1e-3);  // 150 − 10·2·0.5
  // A zero scale cannot be inverted: the conversion reports failure instead of NaN.
  node->transform().localScale = {0, 0, 1};
  Vector2 out{7, 7};
  EXPECT_FALSE(RectTransform::ScreenPointToLocalPoint(node, {1, 1}, out));
  EXPECT_EQ(out, (Vector2{7, 7}));
}

TEST_F(RectTransformTest, AnchorsStretchAndPinChildren) {
  GameObject* parent = Node("p", nullptr, 100, 50);
  GameObject* fill = Node("fill", parent, 0, 0);
  RT(fill)->SetAnchors({0, 0}, {1, 1});
  RT(fill)->SetSizeDelta({-20, -10});
  EXPECT_EQ(RT(fill)->rect(), (Rect{-40, -20, 80, 40}));
  // Pinned to the parent's top-left corner with its own top-left pivot.
  GameObject* corner = Node("corner", parent, 30, 10);
  RT(corner)->SetAnchors({0, 1}, {0, 1});
  RT(corner)->SetPivot({0, 1});
  RT(corner)->SetAnchoredPosition({10, -5});
  EXPECT_EQ(corner->transform().localPosition.x, -40);  // −50 + 10
  EXPECT_EQ(corner->transform().localPosition.y, 20);   // 25 − 5
  EXPECT_EQ(RT(corner)->rect(), (Rect{0, -10, 30, 10}));
  // The parent grows: the stretched child follows, the pinned child keeps its anchored position.
  RT(parent)->SetSize(200, 100);
  EXPECT_EQ(RT(fill)->rect().width, 180);
  EXPECT_EQ(RT(corner)->anchoredPosition(), (Vector2{10, -5}));
  EXPECT_EQ(corner->transform().localPosition.x, -90);
  // Moving localPosition (a tween does) moves the anchored position with it.
  corner->transform().localPosition.x += 5;
  EXPECT_EQ(RT(corner)->anchoredPosition().x, 15);
  // SetSize works whatever the anchors.
  RT(fill)->SetSize(50, 20);
  EXPECT_EQ(RT(fill)->rect().width, 50);
  EXPECT_EQ(RT(fill)->sizeDelta(), (Vector2{-150, -80}));
}

TEST_F(RectTransformTest, ScalerMatchesWidthHeightOrABlend) {
  CanvasScaler s;
  s.SetReferenceResolution({720, 1280});
  struct Case {
    float match;
    float scale;
  } cases[] = {{0, 1.5f}, {1, 1.0f}, {0.5f, 1.2247449f}};
  for (const Case& c : cases) {
    s.SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(s.ScaleFor(1080, 1280), c.scale, 1e-5) << c.match;
  }
  s.uiScaleMode = ScaleMode::ConstantPixelSize;
  s.constantScaleFactor = 2;
  EXPECT_EQ(s.ScaleFor(1080, 1280), 2);
  // The root canvas follows a resize.
  Screen::SetSize(480, 640);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
  EXPECT_EQ(RT(canvasObject.get())->rect(), (Rect{-240, -320, 480, 640}));
}

TEST_F(RectTransformTest, BadValuesAreLoggedAndIgnored) {
  test::LogCapture log;
  GameObject* n = Node("n", nullptr, 100, 50, 1, 2);
  RT(n)->SetSize(-1, 5);
  RT(n)->SetSize(std::nanf(""), 5);
  RT(n)->SetAnchoredPosition({std::nanf(""), 0});
  RT(n)->SetPivot({INFINITY, 0});
  scaler->SetReferenceResolution({0, 100});
  scaler->SetMatchWidthOrHeight(std::nanf(""));
  EXPECT_EQ(log.Count(LogType::Error), 6);
  EXPECT_EQ(RT(n)->rect(), (Rect{-50, -25, 100, 50}));
  EXPECT_EQ(RT(n)->anchoredPosition(), (Vector2{1, 2}));
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  // A size delta that shrinks below nothing gives an empty rectangle, not a negative one.
  RT(n)->SetSizeDelta({-300, 10});
  EXPECT_EQ(RT(n)->rect().width, 0);
  // Nothing under a canvas: conversions fail.
  auto loose = GameObject::Create("loose");
  loose->AddComponent<RectTransform>();
  Vector2 out;
  EXPECT_FALSE(RectTransform::ScreenPointToLocalPoint(loose.get(), {1, 1}, out));
  EXPECT_FALSE(RectTransform::ScreenPointToLocalPoint(nullptr, {1, 1}, out));
}

}  // namespace
