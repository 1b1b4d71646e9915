/*
 * Lays tiles out on an ellipse and checks their place, size and draw order, then how the ring
 * turns by itself and under a drag, how edits keep its lists in step, and how a controller fills
 * it from a template. Frames() lets the components start and update, while pointer events are
 * handed straight to the list. mRotateAngle turns the whole ring and mDeltaAngle is the step
 * between neighbours, so the expected positions follow from these two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "engine/classic_ui/ClassicFixture.h"
#include "engine/image/Texture2D.h"
#include "support/LogCapture.h"
#include "ui/CircleList.h"

using namespace engine;
using namespace engine::classic;
using render::Color;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A carousel (radii 150 × 60) with four coloured tiles listed in the scene.
class CircleListTest : public test::ClassicTest {
 protected:
  void SetUp() override {
    ClassicTest::SetUp();
    GameObject* node = Node("Carousel", nullptr, 400, 300);
    node->AddComponent<Image>()->SetColor(Color::Rgba(20, 20, 40));
    list = node->AddComponent<CircleList>();
    list->RadiusX = 150;
    list->RadiusY = 60;
    // Keeps the angle at its starting value, on which the exact positions below depend; the
    // turning test switches it on again.
    list->IsAutoMove = false;
    const Color colours[] = {Color::Rgba(220, 60, 60), Color::Rgba(60, 200, 60), Color::Rgba(60, 90, 230),
                             Color::Rgba(230, 200, 50)};
    for (int i = 0; i < 4; ++i) {
      Image* tile = Box(("Tile" + std::to_string(i)).c_str(), node, 120, 160, 0, 0, colours[i]);
      // Goes into the list directly, not through AddItem(), so the step angle is not worked out
      // until the list starts.
      list->mItemTransformList.emplace_back(RT(tile->gameObject()));
    }
  }
  RectTransform* Item(int i) { return list->mItemTransformList[i].get(); }
  CircleList* list = nullptr;
};

TEST_F(CircleListTest, FrontItemIsLargestAndOnTop) {
  Frames(1);
  // 2π / 4 tiles. Tile 0 is then at angle 0 and tile 2 at 2 · π/2 = π, the far and near ends of
  // the ellipse, with scales 0.2 and 1.
  EXPECT_FLOAT_EQ(list->mDeltaAngle, kPi / 2);            // set at start for items placed in the scene
  EXPECT_NEAR(Item(0)->anchoredPosition().y, 60, 1e-3f);  // w = 0: the top
  EXPECT_NEAR(Item(0)->gameObject()->transform().localScale.x, 0.2f, 1e-5f);
  EXPECT_NEAR(Item(2)->anchoredPosition().y, -60, 1e-3f);  // w = π: the bottom
  EXPECT_NEAR(Item(2)->gameObject()->transform().localScale.x, 1, 1e-5f);
  const auto& children = list->gameObject()->children();
  EXPECT_EQ(children.back().get(), Item(2)->gameObject());  // drawn last
  auto shot = Shot();
  std::ofstream(std::string(REEL_BINARY_DIR) + "/carousel.png", std::ios::binary) << shot->EncodePng();
  // The angle is kept within one turn: 0 - 0.1 comes back as 2π - 0.1.
  EXPECT_FLOAT_EQ(list->AddToRotateAngle(-0.1f), 2 * kPi - 0.1f);
}

TEST_F(CircleListTest, TurnsByItselfUnlessHeldAndDragsWithoutNaN) {
  list->IsAutoMove = true;
  Frames(1);
  const float before = list->mRotateAngle;
  Frames(30);
  // 0.3 radians a second for 30 frames of 1/60 s is a turn of 0.15 downwards. The 2π covers a
  // start so close to 0 that the angle wraps.
  EXPECT_NEAR(list->mRotateAngle, before - 0.3f * 30 / 60 + (before < 0.2f ? 2 * kPi : 0), 1e-3f);
  PointerEventData data;
  // Pressing is enough to hold the ring; no drag is needed.
  list->OnPointerEvent(PointerEventType::Down, data);
  const float held = list->mRotateAngle;
  Frames(10);
  EXPECT_FLOAT_EQ(list->mRotateAngle, held);
  // A drag right on the centre: skipped, not NaN.
  data.position = {120, 160};
  // This delta stays in data for the second drag as well, so the two differ in position alone.
  data.delta = {5, 0};
  list->OnPointerEvent(PointerEventType::Drag, data);
  EXPECT_FLOAT_EQ(list->mRotateAngle, held);
  // Above the centre, moving right turns it.
  data.position = {120, 100};
  list->OnPointerEvent(PointerEventType::Drag, data);
  EXPECT_NE(list->mRotateAngle, held);
  // A NaN angle would spread to every tile's position.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(std::isnan(Item(i)->anchoredPosition().x));
  list->OnPointerEvent(PointerEventType::Up, data);
  EXPECT_FALSE(list->mIsDragging);
}

TEST_F(CircleListTest, ChangesKeepBothListsAndTheStepRight) {
  Frames(1);
  GameObject* extra = Node("Extra", nullptr, 50, 50);
  list->InsertItem(1, RT(extra));
  EXPECT_EQ(extra->parent(), list->gameObject());
  EXPECT_EQ(list->mItemTransformList[1].get(), RT(extra));
  EXPECT_FLOAT_EQ(list->mDeltaAngle, 2 * kPi / 5);
  // Starts after the valid insert, so the three errors come from the calls below: an index past
  // the end, a null item and one that is not in the list.
  test::LogCapture log;
  list->InsertItem(9, RT(Node("Far", nullptr, 5, 5)));
  list->AddItem(nullptr);
  list->RemoveItem(RT(list->gameObject()));
  EXPECT_EQ(log.Count(LogType::Error), 3);
  while (!list->mItemTransformList.empty()) {
    RectTransform* last = list->mItemTransformList.back().get();
    // Taken before the removal, because RemoveItem() destroys the node and last must not be used
    // afterwards. The Ref then tests false.
    Ref<GameObject> node(last->gameObject());
    list->RemoveItem(last);
    EXPECT_FALSE(node);
    EXPECT_EQ(list->mAssistmItemTransformList.size(), list->mItemTransformList.size());
  }
  // An empty list gets step 0 instead of a division of 2π by 0.
  EXPECT_EQ(list->mDeltaAngle, 0);
  Frames(2);  // nothing left to place
}

TEST_F(CircleListTest, ControllerBuildsTilesFromTheTemplateAndSprites) {
  // Empties the list but leaves the four tile nodes in the scene; the controller's tiles are then
  // the only items.
  list->mItemTransformList.clear();
  GameObject* tmpl = Node("Tile", nullptr, 100, 100);
  Box("content", tmpl, 80, 80, 0, 0, Color::Rgba(255, 255, 255));
  tmpl->SetActive(false);
  auto* sprites = list->gameObject()->AddComponent<SpriteList>();
  for (int i = 0; i < 3; ++i) sprites->spriteContent.push_back(Sprite::Create(render::Texture::White()));
  auto* controller = list->gameObject()->AddComponent<CircleListController>();
  controller->CircleListInstance = Ref<CircleList>(list);
  controller->Item = Ref<GameObject>(tmpl);
  controller->SpriteListInstance = Ref<SpriteList>(sprites);
  // Sprite indices in tile order: tile 0 gets sprite 2, tile 1 gets sprite 0. There is no sprite 7
  // among three, yet its tile is still built and an error logged.
  controller->sortList = {2, 0, 7};
  test::LogCapture log;
  Frames(1);
  ASSERT_EQ(list->mItemTransformList.size(), 3u);
  EXPECT_EQ(list->mItemTransformList[0]->gameObject()->Find("content")->GetComponent<Image>()->sprite(),
            sprites->spriteContent[2]);
  EXPECT_TRUE(log.Contains("no sprite 7", LogType::Error));
}

}  // namespace
