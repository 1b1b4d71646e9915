/*
 * Exercises the interface widgets on a test canvas, mostly by building a node, attaching the
 * widget, driving it with touches, frames or direct calls, and reading back its fields, images or
 * pixels. The fixture supplies the helpers: Box and Node make objects, Touch and Tap send input in
 * screen pixels, Frames runs the update loop and Shot renders. One canvas unit is half a pixel on
 * the 240 × 320 screen, so an object at the origin is centred on pixel (120, 160). The last test
 * builds the widgets from template text instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/classic_ui/ClassicFixture.h"
#include "engine/classic_ui/InputField.h"
#include "engine/classic_ui/Slider.h"
#include "engine/image/Texture2D.h"
#include "support/LogCapture.h"
#include "ui/AutoScaleText.h"
#include "ui/CheckNameLengthScript.h"
#include "ui/CircleList.h"
#include "ui/TimedObjects.h"
#include "engine/classic_ui/Animator.h"
#include "engine/tween/Tween.h"
#include "ui/GradientEx.h"
#include "ui/HallGamesJpRun.h"
#include "ui/ProgressBars.h"
#include "ui/SliderControl.h"
#include "ui/TextTool.h"
#include "engine/bundle/ObjectTemplate.h"
#include "ui/UIButton.h"
#include "ui/UIDepth.h"
#include "ui/WidgetTypes.h"

using namespace engine;
using namespace engine::classic;
using render::Color;

namespace {

using WidgetsTest = test::ClassicTest;
using engine::TouchPhase;

TEST_F(WidgetsTest, UIButtonSwapsSpritesAndCallsItsLists) {
  // 200 × 100 units are 100 × 50 pixels around (120, 160), so the touches at y = 160 hit the
  // button and the one at y = 20 misses it.
  Image* img = Box("Spin", nullptr, 200, 100, 0, 0, Color::Rgba(255, 255, 255));
  auto* b = img->gameObject()->AddComponent<UIButton>();
  b->Target = Ref<Image>(img);
  auto tex = render::Texture::White();
  b->NormaleSprite = Sprite::Create(tex);
  // Three separate Sprite objects over one texture: the checks compare pointers, so sharing a
  // sprite would make the states indistinguishable.
  b->PressedSprite = Sprite::Create(tex);
  b->DisabledSprite = Sprite::Create(tex);
  std::vector<std::string> calls;
  b->RegistBtnEvent([&] { calls.push_back("enter"); }, [&] { calls.push_back("exit"); },
                    [&] {
                      calls.push_back("down");
                      // Registering from inside a running callback checks that the list can grow
                      // while it is being called. The nullptr arguments leave the other three
                      // events as they were, which the later "click" and "exit" show.
                      b->RegistBtnEvent(
                          nullptr, nullptr, [&] { calls.push_back("late down"); }, nullptr);
                    },
                    [&] { calls.push_back("click"); });
  Touch(TouchPhase::Began, 120, 160);
  EXPECT_EQ(img->sprite(), b->PressedSprite);
  EXPECT_TRUE(b->Isclick);
  Touch(TouchPhase::Moved, 120, 20);  // out
  EXPECT_EQ(img->sprite(), b->NormaleSprite);
  Touch(TouchPhase::Moved, 120, 160);  // back in while held
  EXPECT_EQ(img->sprite(), b->PressedSprite);
  Touch(TouchPhase::Ended, 120, 160);
  EXPECT_FALSE(b->Isclick);
  EXPECT_EQ(img->sprite(), b->NormaleSprite);
  // A lifted finger also leaves the button; the callback added during "down" runs from the next press.
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "exit", "enter", "click", "exit"}));

  // The order matters from here: the disabled press must not run "down", as that would register
  // another "late down" and change the last list.
  calls.clear();
  b->SetInteractable(false);
  EXPECT_EQ(img->sprite(), b->DisabledSprite);
  // Set by hand because a disabled button does not set it on the press; only the release is being
  // checked.
  b->Isclick = true;
  Tap(120, 160);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(b->Isclick);  // release still clears it
  EXPECT_EQ(img->sprite(), b->DisabledSprite);
  b->SetInteractable(true);
  Tap(120, 160);
  // "down" registers a second "late down" during this press, yet only the one from the first press
  // is heard. There is no "enter" since the finger lands directly on the button.
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "late down", "click", "exit"}));
}

// The Up event only chooses mTargetValue and starts the move; the frames that follow carry the
// scrollbar there. A button click sets the target the same way, from its index.
TEST_F(WidgetsTest, SliderControlSnapsSmoothly) {
  auto* bar = Node("Bar", nullptr, 300, 40)->AddComponent<Scrollbar>();
  auto* control = bar->gameObject()->AddComponent<SliderControl>();
  control->m_Scrollbar = Ref<Scrollbar>(bar);
  bar->SetValue(0.3f);
  PointerEventData data;
  control->OnPointerEvent(PointerEventType::Down, data);
  control->OnPointerEvent(PointerEventType::Up, data);
  // From 0.3 the nearest quarter is 0.25, at a distance of 0.05 against 0.2 for 0.5.
  EXPECT_FLOAT_EQ(control->mTargetValue, 0.25f);
  float last = bar->value();
  // The limit of 60 frames keeps a move that never finishes from hanging the test; mNeedMove is
  // then still true and fails the check after the loop.
  for (int i = 0; i < 60 && control->mNeedMove; ++i) {
    Frames(1);
    EXPECT_LE(bar->value(), last + 1e-6f);  // straight down, no overshoot
    EXPECT_GE(bar->value(), 0.25f);
    last = bar->value();
  }
  EXPECT_FALSE(control->mNeedMove);
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
  control->OnButtonClick(3);
  Frames(90);
  // Buttons have their own stops: index 3 leads to two thirds, which is not one of the quarters
  // used when a drag is released.
  EXPECT_NEAR(bar->value(), 0.66666f, 1e-4f);
  test::LogCapture log;
  // An index without a stop logs an error and leaves the earlier target alone.
  control->OnButtonClick(9);
  EXPECT_TRUE(log.Contains("!!!!!", LogType::Error));
  EXPECT_NEAR(control->mTargetValue, 0.66666f, 1e-6f);
  struct Case {
    float at, snap;
  };
  // The values lie on both sides of the quarters, so rounding in one direction only would fail:
  // 0.6 goes down to 0.5, while 0.9 goes up to 1, being 0.1 from it and 0.15 from 0.75.
  for (Case c : {Case{0.1f, 0}, Case{0.6f, 0.5f}, Case{0.8f, 0.75f}, Case{0.9f, 1}}) {
    bar->SetValue(c.at);
    control->OnPointerEvent(PointerEventType::Up, data);
    EXPECT_FLOAT_EQ(control->mTargetValue, c.snap) << c.at;
  }
}

TEST_F(WidgetsTest, GradientColoursAlongItsAxisWithoutNaN) {
  // 400 units are 200 pixels, so the bar covers x = 20 to 220 on the screen. Pixel 25 is about 2.5
  // % along it and pixel 214 about 97 %, which leaves room for the limits of 30 and 225 below.
  Image* img = Box("Bar", nullptr, 400, 100, 0, 0, Color::Rgba(255, 255, 255));
  img->gameObject()->AddComponent<GradientEx>()->SetBlendMode(Blend::Override);
  auto shot = Shot();
  std::ofstream(std::string(REEL_BINARY_DIR) + "/gradient_horizontal.png", std::ios::binary) << shot->EncodePng();
  // GetPixel packs red into the top byte, hence the shift by 24.
  auto red = [&](int x) { return int(shot->GetPixel(x, 160) >> 24); };
  EXPECT_LT(red(25), 30);    // black at the left edge
  EXPECT_GT(red(214), 225);  // white at the right
  EXPECT_LT(red(100), red(140));

  // Used without a game object: ModifyMesh is called directly, so the vertex colours can be read
  // without rendering.
  GradientEx g;
  Mesh empty;
  g.ModifyMesh(empty);  // nothing to do
  Mesh line;            // every vertex at x = 5: no extent
  // With all x equal, the position along the axis would be a division of zero by zero. The offset
  // alone then has to decide the colour.
  Vector2 pos[4] = {{5, 0}, {5, 10}, {5, 10}, {5, 0}}, uv[4] = {};
  line.AddQuad(render::Texture::White(), pos, uv, Color::Rgba(200, 100, 50));
  g.SetBlendMode(Blend::Add);
  // Adding white to (200, 100, 50) must stop at 255 in each channel and not wrap round.
  g.SetOffset(-1);  // t = 1: white
  g.ModifyMesh(line);
  for (int i = 0; i < line.vertexCount(); ++i) EXPECT_EQ(line.GetColor(i), Color::Rgba(255, 255, 255));
  g.SetOffset(0);  // t = 0: black, multiplied
  g.SetBlendMode(Blend::Multiply);
  g.ModifyMesh(line);
  // The vertices are white from the Add step, so black here can only come from the multiplication.
  EXPECT_EQ(line.GetColor(0), Color::Rgba(0, 0, 0));
}

TEST_F(WidgetsTest, BarsFillTheirImagesAndTheHeadFollowsTheCircle) {
  Image* fill = Box("Fill", nullptr, 200, 20, 0, 0, Color::Rgba(40, 200, 40));
  auto* bar = fill->gameObject()->AddComponent<UINonLinearProgressBar>();
  bar->m_img_progressbar = Ref<Image>(fill);
  // The two lists describe segments: values up to 100 fill the first half of the bar and values
  // from 100 to 1000 the second half.
  const std::vector<float> bounds{100, 1000}, halves{0.5f, 0.5f};
  ASSERT_TRUE(bar->Init(1000, &bounds, &halves));
  bar->FillBar(550);
  // 550 is halfway from 100 to 1000, so it gives the whole first half plus half of the second: 0.5
  // + 0.25.
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
  bar->SetProgressValue(0.1f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.1f);
  bar->SetProgressValue(std::nanf(""));
  // NaN is ignored and the last good fill stays.
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.1f);

  Image* ring = Box("Ring", nullptr, 108, 108, 0, 0, Color::Rgba(200, 200, 40));
  auto* circle = ring->gameObject()->AddComponent<UICircleProgressBar>();
  GameObject* head = Node("Head", ring->gameObject(), 10, 10);
  circle->img_Progressbar = Ref<Image>(ring);
  circle->rectEffect = Ref<RectTransform>(RT(head));
  ring->SetFillAmount(0.25f);  // a quarter turn: straight up from the lower-left corner
  Frames(1);
  Vector3 p = RT(head)->anchoredPosition3D();
  // The corner of the 108-unit ring is 54 left of and below its centre. The head sits 50 above
  // that corner, so x stays at -54 and y becomes -4.
  EXPECT_NEAR(p.x, -54, 1e-3f);
  EXPECT_NEAR(p.y, -54 + 50, 1e-3f);
  EXPECT_FLOAT_EQ(p.z, 1);
  // The circle still holds a Ref to the head, so the next frame checks that its update copes with
  // a destroyed target.
  Object::Destroy(head);  // gone: nothing more happens
  Frames(1);
}

TEST_F(WidgetsTest, NameLimiterTrimsTheInput) {
  auto* field = Node("Name", nullptr, 300, 40)->AddComponent<InputField>();
  auto* limiter = field->gameObject()->AddComponent<CheckNameLengthScript>();
  limiter->input = Ref<InputField>(field);
  field->SetText("名字名字名字名字");
  limiter->m_SplitType = SplitType::GB;
  limiter->Check();
  // Under this rule a Chinese character weighs 2, so five of them use up the 10 units.
  EXPECT_EQ(field->text(), "名字名字名");
  field->SetText("abcdefghijklmn");
  // Letters weigh 1 here, so ten remain. GetSplitName only returns the result; the field keeps all
  // 14 letters.
  EXPECT_EQ(limiter->GetSplitName(SplitType::UTF8), "abcdefghij");
  EXPECT_EQ(limiter->GetSplitName(static_cast<SplitType>(7)), "");
  CheckNameLengthScript alone;
  // A limiter without an input gives an empty name and does not crash.
  EXPECT_EQ(alone.GetSplitName(SplitType::ASCII), "");
}

TEST_F(WidgetsTest, JackpotCountsUpAndStartsAgainOneCountAtATime) {
  auto& tweens = tween::TweenEngine::Get();
  tweens.Install();
  Text* text = Node("Jp", nullptr, 300, 60)->AddComponent<Text>();
  auto* animator = text->gameObject()->AddComponent<Animator>();
  auto* jp = text->gameObject()->AddComponent<HallGamesJpRun>();
  jp->JpText = Ref<Text>(text);
  jp->lines = 50;
  jp->rate = 2;
  jp->radom = 0.1f;
  jp->DrawTime = 1;
  // The tween engine is a singleton, so counts are compared with this starting number and not with
  // zero.
  const size_t before = tweens.activeCount();
  jp->InitDate(100);
  // The start value is bet × lines × rate: 100 × 50 × 2 = 10000. With radom at 0.1 the target is a
  // tenth higher, 11000. This first text has no thousands separator, while the counted ones do.
  EXPECT_EQ(text->text(), "10000");
  EXPECT_FALSE(animator->enabled());
  jp->InitDate(100);  // a bet change: still one count
  EXPECT_EQ(tweens.activeCount(), before + 1);
  std::vector<std::string> seen;
  // 90 frames are 1.5 s, enough for the one-second count to end and begin again. Only changes of
  // text are kept.
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    if (seen.empty() || seen.back() != text->text()) seen.push_back(text->text());
  }
  int64_t highest = 0;
  for (std::string v : seen) {
    // The separators have to go first, as stoll would stop at the comma and read "10,950" as 10.
    std::erase(v, ',');
    highest = std::max<int64_t>(highest, std::stoll(v));
  }
  EXPECT_GT(highest, 10900);  // up to the target (shown in the frame it ends, then the start again)
  EXPECT_LE(highest, 11000);
  auto restart = std::find(seen.begin(), seen.end(), "10,000");
  ASSERT_NE(restart, seen.end());  // counted again from the start
  // More than five other texts come before it, so this is the restart and not the beginning of the
  // first count.
  EXPECT_GT(restart - seen.begin(), 5);
  EXPECT_EQ(tweens.activeCount(), before + 1);
  Frames(5 * 60);
  EXPECT_TRUE(animator->enabled());  // back on after 1 to 5 s

  jp->DrawTime = 0;  // nothing to run over: the value, no loop
  jp->InitDate(10);
  Frames(3);
  // 10 × 50 × 2 = 1000, raised by a tenth: the target is shown at once.
  EXPECT_EQ(text->text(), "1,100");
  EXPECT_EQ(tweens.activeCount(), before);
  jp->DrawTime = 1;
  jp->InitDate(10);
  // Destroying the component has to end its tween too, or the tween would go on writing through a
  // component that is gone.
  Object::Destroy(jp);
  Frames(2);
  EXPECT_EQ(tweens.activeCount(), before);
  // The fraction is cut off, not rounded; rounding would give -1,234,568.
  EXPECT_EQ(HallGamesJpRun::FormatN0(-1234567.9), "-1,234,567");
  // Leaves the shared engine empty for the tests that follow.
  tweens.Reset();
}

TEST_F(WidgetsTest, FittedTextShrinksButNeverGrows) {
  auto font = std::make_shared<SpriteFont>(render::Texture::White(), 24);
  for (uint32_t c = 'a'; c <= 'z'; ++c) {
    CharacterInfo info;
    info.index = c;
    info.maxX = 10;
    info.maxY = 20;
    info.advance = 10;
    font->SetCharacter(info);
  }
  GameObject* node = Node("Fit", nullptr, 100, 30);
  node->SetActive(false);  // fields first, then it wakes
  auto* text = node->AddComponent<AutoScaleText>();
  text->SetSpriteFont(font);
  node->SetActive(true);
  // The width is taken when the node wakes, before the empty text narrows the rectangle.
  EXPECT_FLOAT_EQ(text->MaxWidth, 100);
  text->SetText("abcdefghijklmnopqrst");  // 20 characters of 10 (font size 24 of 24): 200 wide
  EXPECT_FLOAT_EQ(RT(node)->rect().width, 200);
  EXPECT_FLOAT_EQ(node->transform().localScale.x, 0.5f);
  text->SetText("abcd");
  // 40 units would allow a factor of 100 / 40 = 2.5, which is capped at 1.
  EXPECT_FLOAT_EQ(node->transform().localScale.x, 1);  // back to its first scale, not above
  // A width of zero must not be divided by; the first scale is used.
  text->SetText("");
  EXPECT_FLOAT_EQ(node->transform().localScale.x, 1);
}

TEST_F(WidgetsTest, SpriteFontCharactersStandUpright) {
  // A 4 × 8 texture: red above, blue below; one sprite of it.
  std::string rgba;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) rgba += y < 4 ? std::string("\xff\x00\x00\xff", 4) : std::string("\x00\x00\xff\xff", 4);
  auto tex = render::Texture::FromImage(Texture2D(4, 8, rgba));
  auto font = std::make_shared<SpriteFont>(tex, 8);
  Text* text = Node("Digits", nullptr, 200, 200)->AddComponent<Text>();
  auto* tool = text->gameObject()->AddComponent<TextTool>();
  tool->font = font;
  // The empty second entry checks that a missing sprite is logged while the first still becomes a
  // character.
  tool->sprites = {Sprite::Create(tex), nullptr};
  test::LogCapture log;
  tool->Setting();
  EXPECT_TRUE(log.Contains("sprite 1 is missing", LogType::Error));
  // Characters are numbered by their sprite's index, so the first one has code 0.
  ASSERT_NE(font->Find(0), nullptr);
  EXPECT_FLOAT_EQ(font->Find(0)->maxY, 8);
  text->SetSpriteFont(font);
  text->SetFontSize(80);  // ten times the font: 40 × 80 units, 20 × 40 pixels
  // A string of one zero byte, which draws character 0; a plain "\0" literal would convert to an
  // empty string.
  text->SetText(std::string(1, '\0'));
  auto shot = Shot();
  std::ofstream(std::string(REEL_BINARY_DIR) + "/sprite_font.png", std::ios::binary) << shot->EncodePng();
  int redTop = -1, blueTop = -1;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 240; ++x) {
      uint32_t p = shot->GetPixel(x, y);
      // Rows are scanned from the top, so the first match for each colour is its highest row.
      // Exact colours skip blended edge pixels.
      if (redTop < 0 && p == 0xff0000ff) redTop = y;
      if (blueTop < 0 && p == 0x0000ffff) blueTop = y;
    }
  ASSERT_GE(redTop, 0);
  ASSERT_GE(blueTop, 0);
  EXPECT_LT(redTop, blueTop);  // not flipped: red on top
}

TEST_F(WidgetsTest, TemplatesNameTheWidgets) {
  // The type names in the template below can only be resolved once the widgets are registered.
  RegisterWidgetTypes();
  auto go = ObjectTemplate::InstantiateFromText(R"({"name": "Hall", "components": [{"type": "RectTransform"}],
    "children": [
      {"name": "Jp", "components": [{"type": "RectTransform"}, {"type": "Text"},
        {"type": "HallGamesJpRun", "lines": 50, "rate": 2, "radom": 0.1, "DrawTime": 3}]},
      {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "UINonLinearProgressBar"},
        {"type": "GradientEx", "GradientType": 1, "BlendMode": 0}]},
      {"name": "Ring", "components": [{"type": "CircleList", "RadiusX": 300, "IsAutoMove": false},
        {"type": "UIDepth", "order": 4, "isUI": false}, {"type": "HideObj", "delay": 2}]}]})",
                                                canvasObject.get(), "hall");
  ASSERT_NE(go, nullptr);
  auto* jp = go->Find("Jp")->GetComponent<HallGamesJpRun>();
  ASSERT_NE(jp, nullptr);
  EXPECT_EQ(jp->lines, 50);
  EXPECT_FLOAT_EQ(jp->DrawTime, 3);
  // The template names no text or image for these widgets, so each has to find the one on its own
  // node.
  EXPECT_EQ(jp->JpText.get(), go->Find("Jp")->GetComponent<Text>());  // the text beside it
  auto* bar = go->Find("Bar")->GetComponent<UINonLinearProgressBar>();
  EXPECT_EQ(bar->m_img_progressbar.get(), go->Find("Bar")->GetComponent<Image>());
  auto* g = go->Find("Bar")->GetComponent<GradientEx>();
  // Enums are given as numbers in the template: 1 is Vertical here and 0 is Override.
  EXPECT_EQ(g->GradientType(), TypeDir::Vertical);
  EXPECT_EQ(g->BlendMode(), Blend::Override);
  auto* ring = go->Find("Ring");
  EXPECT_FLOAT_EQ(ring->GetComponent<CircleList>()->RadiusX, 300);
  EXPECT_FALSE(ring->GetComponent<CircleList>()->IsAutoMove);
  EXPECT_EQ(ring->GetComponent<UIDepth>()->order, 4);
  EXPECT_FLOAT_EQ(ring->GetComponent<HideObj>()->delay, 2);
}

}  // namespace
