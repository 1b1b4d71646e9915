/*
 * Checks the UIManager helpers that find a node below a given one by path and change its
 * component, and UIDepth, which sets the sorting order of canvases. The manager tests share one
 * panel with a node for each kind of component, plus a plain one for the failures. Bad calls are
 * judged by the message they log, layering by the pixels of a rendered frame.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/classic_ui/Button.h"
#include "engine/classic_ui/ClassicFixture.h"
#include "engine/classic_ui/Slider.h"
#include "engine/image/Texture2D.h"
#include "support/LogCapture.h"
#include "ui/UIDepth.h"
#include "ui/UIManager.h"

using namespace engine;
using namespace engine::classic;
using render::Color;

namespace {

// Packs red into the top byte and a full alpha into the lowest, the layout GetPixel() results are
// compared in.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | 0xFF;
}

// A UI manager beside the canvas; "Panel" holds a button, a text, a slider and a plain node.
class NodeHelpersTest : public test::ClassicTest {
 protected:
  void SetUp() override {
    ClassicTest::SetUp();
    manager = canvasObject->AddComponent<UIManager>();
    manager->root = Ref<GameObject>(canvasObject);
    panel = Node("Panel", nullptr, 480, 640);
    // Offsets are from the parent's middle with y upwards, so -100 puts the button in the lower
    // half.
    button = Box("Ok", panel, 200, 100, 0, -100, Color::Rgba(40, 160, 40))->gameObject();
    button->AddComponent<Button>();
    auto* label = Node("Label", panel, 200, 50, 0, 200);
    label->AddComponent<Text>();
    Node("Volume", panel, 300, 40, 0, 100)->AddComponent<Slider>();
    Node("Plain", panel, 10, 10);
  }
  UIManager* manager = nullptr;
  GameObject* panel = nullptr;
  GameObject* button = nullptr;
};

TEST_F(NodeHelpersTest, ButtonFiresTheBoundActionOncePerTap) {
  int old = 0;
  // A listener added straight to the button. It must stay silent later, which shows that binding
  // through the manager drops what was there before.
  button->GetComponent<Button>()->onClick.AddListener([&] { ++old; });
  std::vector<GameObject*> got;
  manager->AddListenerToButton(panel, "Ok", [&](GameObject* n) { got.push_back(n); });
  manager->AddListenerToButton(panel, "Ok", [&](GameObject* n) { got.push_back(n); });  // replaces, not adds
  Tap(120, 210);  // the button's centre: (0, -100) units below the middle, half a pixel each
  EXPECT_EQ(old, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], button);
  // At half a pixel per unit the button covers rows 185 to 235, so row 40 is well above it.
  Tap(120, 40);  // beside it
  EXPECT_EQ(got.size(), 1u);

  test::LogCapture log;
  manager->AddListenerToButton(panel, "Plain", [&](GameObject*) {});
  EXPECT_TRUE(log.Contains("Plain has no Button", LogType::Error));
  manager->AddListenerToButton(nullptr, "Ok", [&](GameObject*) {});
  EXPECT_TRUE(log.Contains("AddListenerToButton: go==null", LogType::Error));
}

TEST_F(NodeHelpersTest, SettersReachTheirComponentsAndLogWhatIsMissing) {
  auto sprite = Sprite::Create(render::Texture::White());
  manager->SetImageByTarNode(panel, "Ok", sprite);
  EXPECT_EQ(button->GetComponent<Image>()->sprite(), sprite);
  manager->SetContentToText(panel, "Label", "Hello");
  EXPECT_EQ(panel->Find("Label")->GetComponent<Text>()->text(), "Hello");
  manager->SetContentToText2(panel->Find("Label"), "Bye");
  EXPECT_EQ(panel->Find("Label")->GetComponent<Text>()->text(), "Bye");
  manager->SetSliderValueByTarNode(panel, "Volume", 0.75f);
  EXPECT_FLOAT_EQ(panel->Find("Volume")->GetComponent<Slider>()->value(), 0.75f);
  manager->SetRectTransformPos(panel, "Plain", 10, 20, 0);
  // Adds to the position just set: 10 + 5 = 15 and 20 - 5 = 15.
  manager->AddRectTransformPosByOffset(panel, "Plain", 5, -5);
  Vector3 p = RT(panel->Find("Plain"))->anchoredPosition3D();
  EXPECT_FLOAT_EQ(p.x, 15);
  EXPECT_FLOAT_EQ(p.y, 15);

  struct Case {
    const char* what;
    // Held as a function so that the call runs later, inside the loop, while that row's log
    // capture is active.
    std::function<void()> call;
    std::string message;
  };
  const Case cases[] = {
      {"image, no go", [&] { manager->SetImageByTarNode(nullptr, "Ok", sprite); },
       "------>> SetImageByTarNode(): go==null !!"},
      {"image, none there", [&] { manager->SetImageByTarNode(panel, "Label", sprite); },
       "------>> SetImageByTarNode(): tarNode:Label 未找到Image组件!!"},
      {"text, no go", [&] { manager->SetContentToText(nullptr, "Label", "x"); },
       "======>> Error: go == null !!!!!  nodeName:Label , content:x"},
      {"slider, none there", [&] { manager->SetSliderValueByTarNode(panel, "Plain", 1); }, "---->> slider == Null !!"},
      {"slider, no go", [&] { manager->SetSliderValueByTarNode(nullptr, "Volume", 1); }, "go==null"},
      {"position, no go", [&] { manager->SetRectTransformPos(nullptr, "Plain", 1, 2, 3); }, "go==null"},
      {"offset, no go", [&] { manager->AddRectTransformPosByOffset(nullptr, "Plain", 1); }, "go==null"},
  };
  for (const Case& c : cases) {
    // A new capture for each row, so a message left by an earlier row cannot satisfy a later one;
    // "go==null" is expected more than once.
    test::LogCapture log;
    c.call();
    EXPECT_TRUE(log.Contains(c.message, LogType::Error)) << c.what;
  }
  // A misspelt path acts on go itself, with a warning.
  test::LogCapture log;
  // go is the label itself here, so falling back to it still finds a Text to change.
  manager->SetContentToText(panel->Find("Label"), "Missing", "Fallback");
  EXPECT_EQ(panel->Find("Label")->GetComponent<Text>()->text(), "Fallback");
  EXPECT_TRUE(log.Contains("has no child Missing", LogType::Warning));
}

TEST_F(NodeHelpersTest, UIDepthLiftsANodeAboveItsSiblings) {
  // Red spans -140 to 60 and blue -60 to 140 across, so they overlap around the middle, which is
  // pixel (120, 160). Its colour tells which one is on top.
  Image* red = Box("red", nullptr, 200, 200, -40, 0, Color::Rgba(255, 0, 0));
  Image* blue = Box("blue", nullptr, 200, 200, 40, 0, Color::Rgba(0, 0, 255));
  (void)blue;
  EXPECT_EQ(Shot()->GetPixel(120, 160), Rgb(0, 0, 255));  // hierarchy order: blue on top
  auto* depth = red->gameObject()->AddComponent<UIDepth>();
  depth->order = 3;
  Frames(1);  // applied when started
  auto* own = red->gameObject()->GetComponent<Canvas>();
  // The red box had no Canvas before; UIDepth added this one to carry the order.
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->overrideSorting());
  EXPECT_EQ(own->sortingOrder(), 3);
  auto shot = Shot();
  EXPECT_EQ(shot->GetPixel(120, 160), Rgb(255, 0, 0));
  std::ofstream(std::string(REEL_BINARY_DIR) + "/uidepth_lifted.png", std::ios::binary) << shot->EncodePng();
  // Takes effect without another Frames() call, unlike the order field set before the start.
  depth->SetOrder(-1);  // below the root canvas's order 0
  EXPECT_EQ(Shot()->GetPixel(120, 160), Rgb(0, 0, 255));
  // Has to be cleared before the order is changed by hand, or the next frame could put UIDepth's
  // own value back over the 7.
  depth->isExec = false;
  own->SetSortingOrder(7);
  Frames(1);
  EXPECT_EQ(own->sortingOrder(), 7);  // not re-applied while isExec is false
}

TEST_F(NodeHelpersTest, UIDepthWithoutOwnCanvasOrdersActiveDescendants) {
  auto* a = Node("a", panel, 10, 10)->AddComponent<Canvas>();
  auto* hiddenNode = Node("hidden", panel, 10, 10);
  auto* hidden = hiddenNode->AddComponent<Canvas>();
  // Inactive before SetOrder() runs, so its canvas is passed over and keeps order 0.
  hiddenNode->SetActive(false);
  auto* depth = panel->AddComponent<UIDepth>();
  // Set before SetOrder(): with isUI off the order goes to the canvases below the panel, and the
  // panel gets none of its own.
  depth->isUI = false;
  depth->SetOrder(12);
  EXPECT_EQ(a->sortingOrder(), 12);
  EXPECT_EQ(hidden->sortingOrder(), 0);
  EXPECT_EQ(panel->GetComponent<Canvas>(), nullptr);  // none added
}

}  // namespace
