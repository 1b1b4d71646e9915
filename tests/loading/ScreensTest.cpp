// The overlay, the curtain and the message box: what they show, their order, their taps.
#include "engine/classic_ui/Button.h"
#include "loading/LoadingFixture.h"
#include "ui/Curtain.h"
#include "ui/GameLoading.h"
#include "ui/MessageBox.h"

namespace {

using engine::GameObject;
using engine::classic::Button;

class ScreensTest : public test::LoadingTest {
 protected:
  // A tappable box on the UI root covering the screen's centre.
  Button* UnderButton(int& clicks) {
    auto go = GameObject::Create("Under", canvas.get());
    auto* rt = go->AddComponent<engine::classic::RectTransform>();
    rt->SetSizeDelta({300, 300});
    auto* img = go->AddComponent<engine::classic::Image>();
    img->SetColor(engine::render::Color::Rgba(40, 200, 90));
    auto* b = go->AddComponent<Button>();
    b->onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
};

TEST_F(ScreensTest, OverlayShowsTheSpinnerOnRequestAndBlocksTouches) {
  int clicks = 0;
  UnderButton(clicks);
  GameLoading* g = GameLoading::Instance();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(GameLoading::Instance(), g);
  EXPECT_FALSE(g->gameObject()->activeSelf());  // starts hidden
  std::string told;
  // Without the spinner the overlay is still active and still blocks touches. The callback has run
  // by the time Show returns.
  g->Show(false, [&](const std::string& s) { told = s; });
  EXPECT_EQ(told, "on action callback!");
  EXPECT_TRUE(g->gameObject()->activeSelf());
  EXPECT_FALSE(g->ImgLoading()->activeSelf());
  Tap(kW / 2, kH / 2);
  EXPECT_EQ(clicks, 0);
  // This switches only the spinner of an overlay that is already up.
  g->ShowContral(true);
  EXPECT_TRUE(g->ImgLoading()->activeSelf());
  float before = g->ImgLoading()->transform().localEulerAngles.z;
  Seconds(0.25);
  EXPECT_NE(g->ImgLoading()->transform().localEulerAngles.z, before);  // it turns
  auto shot = Shot();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "game_loading", 8, 300);
  g->Hide();
  Tap(kW / 2, kH / 2);
  // The same tap now reaches the button, which shows that the overlay stopped the earlier one and
  // that the tap did not simply miss.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScreensTest, CurtainDrawsAboveOrBelowTheUiAndPlaysItsClips) {
  int clicks = 0;
  UnderButton(clicks);
  Curtain* c = Curtain::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->gameObject()->parent(), canvas.get());
  EXPECT_EQ(c->canvas->sortingOrder(), -1);
  c->Close();
  EXPECT_TRUE(c->IsClose());
  EXPECT_TRUE(c->IsAnimating());
  // The close clip is caught on its way at 0.45 seconds and must be over at 0.8.
  Seconds(0.45);
  auto half = Shot();
  Seconds(0.35);
  EXPECT_FALSE(c->IsAnimating());
  auto below = Shot();
  c->Show();
  EXPECT_EQ(c->canvas->sortingOrder(), 50);
  Frames(1);
  auto above = Shot();
  ASSERT_TRUE(half && below && above);
  // This is the button's colour, 40, 200, 90, written in hex. Seeing it means that nothing covers
  // the button at the probed pixel.
  const uint32_t green = 0x28C85A;
  // The halves are closed here, but at order -1 they lie behind the button.
  EXPECT_EQ(Pixel(*below, kW / 2 + 20, kH / 2), green);        // drawn below the UI
  EXPECT_TRUE(IsCurtain(Pixel(*above, kW / 2 + 20, kH / 2)));  // drawn above it
  EXPECT_TRUE(IsCurtain(Pixel(*half, 5, kH / 2)));             // the halves come in from the sides
  EXPECT_FALSE(IsCurtain(Pixel(*half, kW / 2 + 20, kH / 2)));
  test::ExpectMatchesGolden(*above, "curtain_closed", 8, 100);
  Tap(kW / 2, kH / 2);
  EXPECT_EQ(clicks, 0);  // a shown curtain takes the touches
  c->Open();
  EXPECT_FALSE(c->IsClose());
  Seconds(0.7);
  auto open = Shot();
  // The curtain is still at order 50, as Hide comes later. The button shows because the halves
  // have moved away.
  EXPECT_EQ(Pixel(*open, kW / 2 + 20, kH / 2), green);
  c->Hide();
  EXPECT_EQ(c->canvas->sortingOrder(), -1);
}

TEST_F(ScreensTest, MessageBoxScaleFollowsTheReferenceOrientation) {
  MessageBox* box = MessageBox::Instance();
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->bg_box->transform().localScale.x, 0.8f);
  // The first box has to be closed, or Instance would return it again. The second call then builds
  // a box that picks its scale from the new landscape resolution.
  box->CloseClick();
  Frames(1);
  scaler->SetReferenceResolution({1280, 720});
  box = MessageBox::Instance();
  EXPECT_FLOAT_EQ(box->bg_box->transform().localScale.x, 1.0f);
}

TEST_F(ScreensTest, MessageBoxButtonsTitlesAndClose) {
  MessageBox* box = MessageBox::Instance();
  ASSERT_NE(box, nullptr);
  int ok = 0, later = 0;
  // The style 1 selects the title at that index, and the false leaves out the close button. Two
  // labels are given, so the third button stays hidden.
  box->Init(
      1, "Collect your reward?", false, "OK", [&] { ++ok; }, "LATER", [&] { ++later; });
  EXPECT_TRUE(box->titleList[1]->activeSelf());
  EXPECT_FALSE(box->titleList[0]->activeSelf());
  EXPECT_FALSE(box->quit->gameObject()->activeSelf());
  EXPECT_TRUE(box->buttonList[1]->gameObject()->activeSelf());
  EXPECT_FALSE(box->buttonList[2]->gameObject()->activeSelf());
  EXPECT_EQ(box->textList[1]->text(), "LATER");
  EXPECT_EQ(box->msgText->text(), "Collect your reward?");
  Frames(1);
  auto shot = Shot();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "message_box", 8, 300);
  engine::Vector2 p0 = ScreenCentre(box->buttonList[0]->gameObject());
  Tap(p0.x, p0.y);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(later, 0);
  {
    test::LogCapture log;
    // An unknown style logs an error, but the rest of Init still applies: the close button
    // appears, and the buttons of the earlier call are hidden because no labels are given.
    box->Init(7, "x", true);
    EXPECT_TRUE(log.Contains("no title style 7", engine::LogType::Error));
  }
  EXPECT_TRUE(box->quit->gameObject()->activeSelf());
  EXPECT_FALSE(box->buttonList[0]->gameObject()->activeSelf());
}

TEST_F(ScreensTest, RepeatedInitRunsOnlyTheNewestCallbackAndAButtonMayCloseTheBox) {
  MessageBox* box = MessageBox::Instance();
  int retries = 0;
  for (int i = 0; i < 3; ++i) box->Init(2, "CONNECTION LOST!", false, "RETRY", [&] { ++retries; });
  // Init reuses the same box and button, so this point stays good for the later taps too.
  engine::Vector2 p = ScreenCentre(box->buttonList[0]->gameObject());
  Tap(p.x, p.y);
  EXPECT_EQ(retries, 1);
  // The callback closes the box whose button is running it. That must work in the middle of the
  // tap, and Existing has to report null straight afterwards.
  box->Init(2, "again", false, "RETRY", [&] {
    ++retries;
    MessageBox::Existing()->CloseClick();
  });
  Tap(p.x, p.y);
  EXPECT_EQ(retries, 2);
  EXPECT_EQ(MessageBox::Existing(), nullptr);
  Frames(2);
  // The box is gone, so a tap at the old place must not reach the last callback again.
  Tap(p.x, p.y);
  EXPECT_EQ(retries, 2);
  // The close button closes a new box.
  box = MessageBox::Instance();
  box->Init(0, "bye", true);
  engine::Vector2 q = ScreenCentre(box->quit->gameObject());
  Tap(q.x, q.y);
  EXPECT_EQ(MessageBox::Existing(), nullptr);
}

}  // namespace
