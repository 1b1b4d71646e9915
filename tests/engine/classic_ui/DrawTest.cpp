// What the classic UI draws: images (simple, sliced, filled), texts, a clipped scroll view as
// goldens; sorting by canvases and layers seen in pixels and in touches; never NaN on screen.
#include <cmath>

#include "ClassicFixture.h"
#include "engine/classic_ui/Graphic.h"
#include "engine/classic_ui/ScrollRect.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderFixture.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using namespace engine::classic;
using render::Color;

class DrawTest : public test::ClassicTest {
 protected:
  static uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | 0xFF;
  }
};

TEST_F(DrawTest, ImagesSimpleSlicedAndFilled) {
  auto quadrants = Sprite::Create(test::QuadrantTexture());
  auto framed = Sprite::Create(test::QuadrantTexture(), {0, 0, 16, 16}, {4, 4, 4, 4});
  Box("plain", nullptr, 120, 80, -150, 230, Color::Rgba(200, 60, 60));
  Image* simple = Box("simple", nullptr, 120, 80, 0, 230, Color{});
  simple->SetSprite(quadrants);
  Image* sliced = Box("sliced", nullptr, 200, 80, 0, 120, Color{});
  sliced->SetSprite(framed);
  sliced->type = ImageType::Sliced;
  struct Fill {
    FillMethod method;
    int origin;
    float amount;
    float x, y;
    bool sprite;
    Color color;
  } fills[] = {{FillMethod::Horizontal, 0, 0.5f, -150, 0, true, Color{}},
               {FillMethod::Horizontal, 1, 0.25f, 0, 0, true, Color{}},
               {FillMethod::Vertical, 0, 0.3f, 150, 0, true, Color{}},
               {FillMethod::Radial360, 2, 0.65f, -150, -150, false, Color::Rgba(240, 200, 40)},
               {FillMethod::Radial360, 0, 0.25f, 0, -150, false, Color::Rgba(40, 200, 240)},
               {FillMethod::Radial360, 3, 0.9f, 150, -150, false, Color::Rgba(240, 80, 200)}};
  for (const Fill& f : fills) {
    Box("under", nullptr, 120, 120, f.x, f.y, Color::Rgba(70, 70, 70));
    Image* img = Box("fill", nullptr, 120, 120, f.x, f.y, f.color);
    if (f.sprite) img->SetSprite(quadrants);
    img->type = ImageType::Filled;
    img->fillMethod = f.method;
    img->SetFillOrigin(f.origin);
    img->SetFillAmount(f.amount);
  }
  auto shot = Shot();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "classic_images", 6, 40);
}

TEST_F(DrawTest, RadialFillCoversItsShareOfTheRectangle) {
  // The fan's triangles add up to the filled share of the area, corners included.
  Image* img = Box("r", nullptr, 200, 100, 0, 0, Color{});
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  for (float amount : {0.1f, 0.25f, 0.6f, 1.0f}) {
    img->SetFillAmount(amount);
    const Mesh& m = img->BuildMesh();
    float area = 0;
    for (size_t i = 0; i + 2 < m.indices().size(); i += 3) {
      Vector2 a = m.vertices()[m.indices()[i]].position, b = m.vertices()[m.indices()[i + 1]].position,
              c = m.vertices()[m.indices()[i + 2]].position;
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    // From the bottom, clockwise: 0.25 is the lower-left quarter turn, exactly a quarter here.
    if (amount == 0.25f || amount == 1.0f) { EXPECT_NEAR(area, 20000 * amount, 1) << amount; }
    EXPECT_GT(area, 0);
    EXPECT_LE(area, 20000 + 1);
  }
  img->SetFillAmount(0);
  EXPECT_EQ(img->BuildMesh().vertexCount(), 0);
}

TEST_F(DrawTest, TextsAlignWrapAndStyle) {
  Screen::SetSize(kW, kH);
  Box("bg", nullptr, 440, 600, 0, 0, Color::Rgba(40, 40, 60));
  struct Case {
    const char* text;
    TextAnchor anchor;
    float y;
    bool styled;
    float h;
  } cases[] = {
      {"Left top", TextAnchor::UpperLeft, 240, false, 90},
      {"Centred", TextAnchor::MiddleCenter, 140, false, 90},
      {"Right bottom", TextAnchor::LowerRight, 40, false, 90},
      {"A long line that wraps inside the box", TextAnchor::UpperLeft, -110, false, 170},
      {"<color=#FF4040>Red</color> and <color=#40FF40>green</color>", TextAnchor::MiddleCenter, -250, true, 90}};
  for (const Case& c : cases) {
    GameObject* n = Node("t", nullptr, 400, c.h, 0, c.y);
    n->AddComponent<Image>()->SetColor(Color::Rgba(70, 70, 100));
    auto* t = c.styled ? n->AddComponent<StyledText>() : n->AddComponent<Text>();
    t->SetText(c.text);
    t->SetFontSize(40);
    t->alignment = c.anchor;
    t->SetColor(Color::Rgba(250, 250, 250));
  }
  auto shot = Shot();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "classic_texts", 40, 300);
}

TEST_F(DrawTest, CharacterExtentsFollowTheLayout) {
  GameObject* n = Node("t", nullptr, 400, 100);
  auto* t = n->AddComponent<Text>();
  t->SetFontSize(40);
  t->SetText("AB");
  auto rects = t->CharacterRects();
  ASSERT_EQ(rects.size(), 2u);
  // Upper left: the first character starts at the rectangle's left edge, the second after it.
  EXPECT_NEAR(rects[0].rect.x, -200, 1e-3);
  EXPECT_NEAR(rects[1].rect.x, rects[0].rect.x + rects[0].rect.width, 1e-3);
  EXPECT_NEAR(rects[0].rect.yMax(), 50, 1e-3);
  EXPECT_NEAR(t->CharacterAdvance('A'), rects[0].rect.width, 1e-3);
  EXPECT_GT(t->preferredWidth(), 0);
  t->alignment = TextAnchor::MiddleRight;
  auto right = t->CharacterRects();
  EXPECT_NEAR(right[1].rect.xMax(), 200, 1e-3);
}

TEST_F(DrawTest, SpriteFontCharactersComeFromTheTable) {
  auto tex = test::QuadrantTexture();
  auto font = std::make_shared<SpriteFont>(tex, 10);
  CharacterInfo one;
  one.index = '1';
  // The red (upper-left) quadrant of the texture, written upright.
  one.uvTopLeft = {0, 0}, one.uvTopRight = {0.5f, 0}, one.uvBottomLeft = {0, 0.5f}, one.uvBottomRight = {0.5f, 0.5f};
  one.minX = 0, one.maxX = 10, one.minY = 0, one.maxY = 10, one.advance = 12;
  font->SetCharacter(one);
  GameObject* n = Node("t", nullptr, 200, 100);
  auto* t = n->AddComponent<Text>();
  t->SetSpriteFont(font);
  t->SetFontSize(40);  // four times the table's size
  t->SetText("1x1");   // 'x' is not in the table: no quad, no space
  const Mesh& m = t->BuildMesh();
  ASSERT_EQ(m.vertexCount(), 8);
  // Bottom-left vertex carries the bottom-left texture coordinate: not flipped.
  EXPECT_EQ(m.vertices()[0].uv, (Vector2{0, 0.5f}));
  EXPECT_EQ(m.vertices()[1].uv, (Vector2{0, 0}));
  EXPECT_GT(m.vertices()[1].position.y, m.vertices()[0].position.y);
  EXPECT_NEAR(m.vertices()[4].position.x - m.vertices()[0].position.x, 48, 1e-3);  // advance 12 × 4
  EXPECT_NEAR(t->CharacterAdvance('1'), 48, 1e-3);
}

TEST_F(DrawTest, ScrollViewClipsToItsViewport) {
  Box("bg", nullptr, 480, 640, 0, 0, Color::Rgba(30, 30, 30));
  GameObject* view = Node("view", nullptr, 300, 400);
  view->AddComponent<Image>()->SetColor(Color::Rgba(60, 60, 80));
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = Node("content", view, 300, 1000);
  RT(content)->SetPivot({0.5f, 1});
  RT(content)->SetAnchors({0.5f, 1}, {0.5f, 1});
  RT(content)->SetAnchoredPosition({0, 0});
  for (int i = 0; i < 10; ++i) {
    uint8_t v = uint8_t(60 + i * 19);
    Image* row = Box("row", content, 260, 80, 0, 0, Color::Rgba(v, uint8_t(255 - v), 120));
    RT(row->gameObject())->SetAnchors({0.5f, 1}, {0.5f, 1});  // rows hang from the content's top
    RT(row->gameObject())->SetAnchoredPosition({0, -50.0f - 100 * i});
  }
  scroll->SetContent(RT(content));
  scroll->horizontal = false;
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5);
  EXPECT_NEAR(RT(content)->anchoredPosition().y, 300, 1e-3);  // (1000 − 400) / 2
  auto shot = Shot();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "classic_scroll", 6, 20);
  // Rows outside the viewport are neither drawn (golden) nor touched.
  ASSERT_NE(EventSystem::Raycast({120, 20}), nullptr);
  EXPECT_EQ(EventSystem::Raycast({120, 20})->name(), "bg");
  EXPECT_EQ(EventSystem::Raycast({120, 150})->name(), "row");
  EXPECT_EQ(EventSystem::Raycast({120, 160})->name(), "view");  // between two rows
}

TEST_F(DrawTest, CanvasesSortByLayerOrderAndHierarchy) {
  SortingLayers::Define("Top", 10);
  Image* a = Box("a", nullptr, 200, 200, -40, 0, Color::Rgba(255, 0, 0));
  Image* b = Box("b", nullptr, 200, 200, 40, 0, Color::Rgba(0, 0, 255));
  // Hierarchy order: b, drawn later, is on top in the overlap.
  EXPECT_EQ(EventSystem::Raycast({120, 160}), b->gameObject());
  // a's own canvas with a higher order lifts it above b.
  auto* own = a->gameObject()->AddComponent<Canvas>();
  own->SetOverrideSorting(true);
  own->SetSortingOrder(5);
  EXPECT_EQ(EventSystem::Raycast({120, 160}), a->gameObject());
  auto shot = Shot();
  EXPECT_EQ(shot->GetPixel(120, 160), Rgb(255, 0, 0));
  // Without override it inherits the root's order again.
  own->SetOverrideSorting(false);
  EXPECT_EQ(EventSystem::Raycast({120, 160}), b->gameObject());
  // A sorting layer by name beats any order in a lower layer.
  auto* bc = b->gameObject()->AddComponent<Canvas>();
  bc->SetOverrideSorting(true);
  bc->SetSortingLayerName("Top");
  own->SetOverrideSorting(true);
  own->SetSortingOrder(1000);
  EXPECT_EQ(EventSystem::Raycast({120, 160}), b->gameObject());
  EXPECT_EQ(Shot()->GetPixel(120, 160), Rgb(0, 0, 255));
  // An unknown layer name warns and sorts as Default.
  test::LogCapture log;
  bc->SetSortingLayerName("Nope");
  EXPECT_TRUE(log.Contains("Nope", LogType::Warning));
  EXPECT_EQ(EventSystem::Raycast({120, 160}), a->gameObject());
  // Inactive objects and disabled graphics are not hit.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(EventSystem::Raycast({120, 160}), b->gameObject());
  b->raycastTarget = false;
  EXPECT_EQ(EventSystem::Raycast({120, 160}), nullptr);
}

TEST_F(DrawTest, MeshEffectsRewriteVerticesAndDegenerateNodesDrawNothing) {
  Image* img = Box("g", nullptr, 100, 100, 0, 0, Color{});
  auto* fx = img->gameObject()->AddComponent<MeshEffectHook>();
  Gradient gradient;
  fx->onModify = [&](Mesh* m) {
    Rect b = m->Bounds();
    for (int i = 0; i < m->vertexCount(); ++i)
      m->SetColor(i, gradient.Evaluate((m->GetPosition(i).y - b.y) / b.height));
  };
  const Mesh& m = img->BuildMesh();
  ASSERT_EQ(m.vertexCount(), 4);
  EXPECT_EQ(m.vertices()[0].color, Color::Rgba(0, 0, 0));        // bottom-left: black
  EXPECT_EQ(m.vertices()[1].color, Color::Rgba(255, 255, 255));  // top-left: white
  EXPECT_EQ(gradient.Evaluate(0.5f), Color::Rgba(128, 128, 128));
  EXPECT_EQ(gradient.Evaluate(std::nanf("")), Color::Rgba(0, 0, 0));
  fx->SetEnabled(false);
  EXPECT_EQ(img->BuildMesh().vertices()[1].color, Color{});
  // An infinite scale (or NaN) upstream: nothing reaches the draw list.
  img->gameObject()->transform().localScale = {INFINITY, 1, 1};
  render::DrawList list;
  EventSystem::Draw(list);
  for (auto& v : list.vertices()) {
    EXPECT_TRUE(std::isfinite(v.x));
    EXPECT_TRUE(std::isfinite(v.y));
  }
  EXPECT_TRUE(list.vertices().empty());
  // Zero size: nothing either; an empty mesh leaves the effect nothing to do.
  img->gameObject()->transform().localScale = {1, 1, 1};
  RT(img->gameObject())->SetSize(0, 10);
  EXPECT_EQ(img->BuildMesh().vertexCount(), 0);
}

}  // namespace
