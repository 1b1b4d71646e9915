// Touching the classic UI on the stepped clock: pointer events with positions and deltas,
// buttons, sliders, scroll views with scrollbars and inertia, text inputs, event triggers.
#include <string>
#include <vector>

#include "ClassicFixture.h"
#include "engine/classic_ui/Button.h"
#include "engine/classic_ui/InputField.h"
#include "engine/classic_ui/PointerEvents.h"
#include "engine/classic_ui/ScrollRect.h"
#include "engine/classic_ui/Slider.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using namespace engine::classic;
using render::Color;

class ControlsTest : public test::ClassicTest {};

// A node at anchored (x, y) units sits at screen (120 + x/2, 160 − y/2).
TEST_F(ControlsTest, PointerEventsArriveInOrderWithPositionAndDelta) {
  Image* img = Box("pad", nullptr, 200, 200, 0, 0, Color{});
  auto* l = img->gameObject()->AddComponent<PointerListener>();
  std::vector<std::string> seen;
  Vector2 lastDelta, lastPos;
  for (int t = 0; t < 8; ++t) {
    auto type = PointerEventType(t);
    l->On(type).AddListener([&, type](PointerEventData* d) {
      seen.push_back(PointerEventName(type));
      if (type == PointerEventType::Drag) lastDelta = d->delta, lastPos = d->position;
    });
  }
  Tap(120, 160);
  EXPECT_EQ(seen, (std::vector<std::string>{"Enter", "Down", "Up", "Click", "Exit"}));
  seen.clear();
  Drag(100, 160, 160, 160, 6);
  // The first move passes the drag threshold: the drag begins and moves at once.
  EXPECT_EQ(seen, (std::vector<std::string>{"Enter", "Down", "BeginDrag", "Drag", "Drag", "Drag", "Drag", "Drag",
                                            "Drag", "Up", "EndDrag", "Exit"}));
  EXPECT_EQ(lastPos, (Vector2{160, 160}));
  EXPECT_EQ(lastDelta, (Vector2{10, 0}));
  // The handler on a parent takes what the child does not handle.
  GameObject* child = Box("child", img->gameObject(), 40, 40, 0, 0, Color{})->gameObject();
  auto* cl = child->AddComponent<PointerListener>();
  int childClicks = 0;
  cl->On(PointerEventType::Click).AddListener([&](PointerEventData*) { ++childClicks; });
  seen.clear();
  Tap(120, 160);
  EXPECT_EQ(childClicks, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Enter", "Down", "Up", "Exit"}));
}

TEST_F(ControlsTest, ButtonFiresOncePerTapAndNotAfterADragOff) {
  Image* img = Box("ok", nullptr, 100, 60, 0, 0, Color{});
  auto* b = img->gameObject()->AddComponent<Button>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Tap(120, 160);
  EXPECT_EQ(clicks, 1);
  Tap(10, 10);  // outside
  EXPECT_EQ(clicks, 1);
  // Press, slide off and back: pressed again; released inside it still clicks (no drag handler).
  Touch(TouchPhase::Began, 120, 160);
  EXPECT_TRUE(b->isPressed());
  Touch(TouchPhase::Moved, 200, 160);
  EXPECT_FALSE(b->isPressed());
  Touch(TouchPhase::Moved, 121, 160);
  EXPECT_TRUE(b->isPressed());
  Touch(TouchPhase::Ended, 121, 160);
  EXPECT_EQ(clicks, 2);
  // Released elsewhere: no click.
  Touch(TouchPhase::Began, 120, 160);
  Touch(TouchPhase::Ended, 200, 10);
  EXPECT_EQ(clicks, 2);
  // A listener that adds listeners and a throwing one do not disturb the call in progress.
  b->onClick.AddListener([&] { b->onClick.AddListener([&] { clicks += 100; }); });
  b->onClick.AddListener([] { throw std::runtime_error("boom"); });
  test::LogCapture log;
  Tap(120, 160);
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(log.Contains("boom"));
  b->interactable = false;
  Tap(120, 160);
  EXPECT_EQ(clicks, 3);
  // Removing all listeners leaves none.
  b->onClick.RemoveAllListeners();
  b->interactable = true;
  Tap(120, 160);
  EXPECT_EQ(clicks, 3);
}

TEST_F(ControlsTest, SliderFollowsPressAndDragAndMovesItsFill) {
  GameObject* bar = Box("bar", nullptr, 200, 40, 0, 0, Color{})->gameObject();
  GameObject* fill = Node("fill", bar, 0, 0);
  auto* s = bar->AddComponent<Slider>();
  s->SetRange(0, 10);
  s->SetFillRect(RT(fill));
  std::vector<float> values;
  s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  // The bar spans screen x 70..170.
  Touch(TouchPhase::Began, 95, 160);
  EXPECT_NEAR(s->value(), 2.5f, 1e-4);
  EXPECT_NEAR(RT(fill)->rect().width, 50, 1e-3);
  Touch(TouchPhase::Moved, 145, 160);
  Touch(TouchPhase::Moved, 400, 160);  // beyond the end: clamped
  Touch(TouchPhase::Ended, 400, 160);
  EXPECT_EQ(s->value(), 10);
  s->SetWholeNumbers(true);
  s->SetValue(3.4f);
  EXPECT_EQ(s->value(), 3);
  test::LogCapture log;
  s->SetValue(std::nanf(""));
  s->SetRange(5, 1);
  EXPECT_EQ(log.Count(LogType::Error), 2);
  EXPECT_EQ(s->value(), 3);
  EXPECT_EQ(values.back(), 3);
}

class ScrollTest : public test::ClassicTest {
 protected:
  void SetUp() override {
    ClassicTest::SetUp();
    view = Box("view", nullptr, 200, 200, 0, 0, Color{})->gameObject();
    view->AddComponent<RectMask>();
    scroll = view->AddComponent<ScrollRect>();
    content = Node("content", view, 600, 200);
    RT(content)->SetPivot({0, 0.5f});
    RT(content)->SetAnchors({0, 0.5f}, {0, 0.5f});
    RT(content)->SetAnchoredPosition({0, 0});
    scroll->SetContent(RT(content));
    scroll->vertical = false;
    GameObject* barObject = Box("hbar", nullptr, 200, 20, 0, -120, Color{})->gameObject();
    bar = barObject->AddComponent<Scrollbar>();
    bar->SetHandleRect(RT(Node("handle", barObject, 0, 0)));
    scroll->SetHorizontalScrollbar(bar);
  }
  GameObject* view = nullptr;
  GameObject* content = nullptr;
  ScrollRect* scroll = nullptr;
  Scrollbar* bar = nullptr;
};

TEST_F(ScrollTest, DragMovesContentInsideTheViewportAndTheScrollbarFollows) {
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
  // The view spans screen x 70..170. Drag left by 100 pixels = 200 units: half of the 400 units
  // of travel.
  scroll->inertia = false;
  Drag(165, 160, 65, 160, 10);
  Frames(1);
  EXPECT_FALSE(scroll->dragging());
  EXPECT_NEAR(RT(content)->anchoredPosition().x, -200, 1e-3);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4);
  EXPECT_NEAR(bar->value(), 0.5f, 1e-4);
  EXPECT_NEAR(bar->size(), 1.0f / 3, 1e-4);
  // The handle covers a third of the bar, centred on the value.
  EXPECT_NEAR(RT(bar->handleRect()->gameObject())->anchorMin().x, 1.0f / 3, 1e-4);
  // Past the end the content stops at the edge.
  Drag(165, 160, 0, 160, 10);
  EXPECT_NEAR(RT(content)->anchoredPosition().x, -400, 1e-3);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4);
  // Moving the scrollbar moves the content.
  bar->SetValue(0.25f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-4);
  EXPECT_NEAR(RT(content)->anchoredPosition().x, -100, 1e-3);
}

TEST_F(ScrollTest, AFlingGlidesAndSlowsDownOnTheSteppedClock) {
  Drag(160, 160, 130, 160, 3);  // 10 px a frame: 20 units a frame
  float released = RT(content)->anchoredPosition().x;
  EXPECT_LT(scroll->velocity().x, 0);
  Frames(1);
  float afterOne = RT(content)->anchoredPosition().x;
  EXPECT_LT(afterOne, released);
  Frames(120);
  float settled = RT(content)->anchoredPosition().x;
  EXPECT_EQ(scroll->velocity().x, 0);
  Frames(10);
  EXPECT_EQ(RT(content)->anchoredPosition().x, settled);
  EXPECT_GE(settled, -400);
  // A press stops a glide at once.
  scroll->SetVelocity({-500, 0});
  Touch(TouchPhase::Began, 120, 160);
  EXPECT_EQ(scroll->velocity().x, 0);
  Touch(TouchPhase::Ended, 120, 160);
}

TEST_F(ScrollTest, MissingContentAndBadPositionsAreHarmless) {
  test::LogCapture log;
  scroll->SetHorizontalNormalizedPosition(std::nanf(""));
  EXPECT_TRUE(log.Contains("normalised position"));
  scroll->SetContent(nullptr);
  Drag(165, 160, 65, 160, 4);
  Frames(2);
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
  // Content smaller than the viewport sits at the left edge and reads 0.
  scroll->SetContent(RT(content));
  RT(content)->SetSize(100, 200);
  scroll->SetHorizontalNormalizedPosition(0.7f);
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
}

TEST_F(ControlsTest, TextInputTakesTypedTextUpToItsLimitInCharacters) {
  GameObject* field = Box("name", nullptr, 300, 60, 0, 0, Color{})->gameObject();
  auto* input = field->AddComponent<InputField>();
  GameObject* label = Node("label", field, 300, 60);
  input->SetTextComponent(label->AddComponent<Text>());
  Image* hint = Box("hint", field, 300, 60, 0, 0, Color::Rgba(128, 128, 128));
  hint->raycastTarget = false;
  input->SetPlaceholder(hint);
  input->SetCharacterLimit(4);
  std::vector<std::string> ended;
  input->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });
  // Typing before selection goes nowhere.
  Input::Type("x");
  Frames(1);
  EXPECT_EQ(input->text(), "");
  Tap(120, 160);
  EXPECT_TRUE(input->isFocused());
  EXPECT_TRUE(Input::isTextInputActive());
  Input::Type("名字ab");
  Input::Type("cd");
  Frames(1);
  EXPECT_EQ(input->text(), "名字ab");  // four characters, not four bytes
  EXPECT_EQ(label->GetComponent<Text>()->text(), "名字ab");
  Input::Key("Backspace");
  Frames(1);
  EXPECT_EQ(input->text(), "名字a");
  Input::Key("Return");
  Frames(1);
  EXPECT_FALSE(input->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"名字a"}));
  EXPECT_FALSE(hint->enabled());
  // A tap elsewhere ends an edit too; an emptied field shows its placeholder.
  Tap(120, 160);
  input->SetText("");
  Tap(10, 10);
  EXPECT_FALSE(input->isFocused());
  EXPECT_TRUE(hint->enabled());
  EXPECT_EQ(ended.size(), 2u);
  EXPECT_EQ(FirstCodePoints("a\xE5\x90", 5), "a\xEF\xBF\xBD\xEF\xBF\xBD");  // a cut character is repaired
}

TEST_F(ControlsTest, EventTriggerEntriesRunTheirCallbacks) {
  GameObject* go = Box("t", nullptr, 100, 100, 0, 0, Color{})->gameObject();
  auto* trigger = go->AddComponent<EventTrigger>();
  int downs = 0, ups = 0;
  trigger->AddListener(PointerEventType::Down, [&](PointerEventData*) { ++downs; });
  trigger->AddListener(PointerEventType::Up, [&](PointerEventData*) { ++ups; });
  Tap(120, 160);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  trigger->RemoveAllListeners(PointerEventType::Down);
  Tap(120, 160);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 2);
  // A handler that destroys its own object mid-tap leaves the event system sound.
  trigger->AddListener(PointerEventType::Down, [&](PointerEventData*) { Object::Destroy(go); });
  Tap(120, 160);
  EXPECT_EQ(EventSystem::activePointers(), 0);
  EXPECT_EQ(EventSystem::Raycast({120, 160}), nullptr);
}

}  // namespace
