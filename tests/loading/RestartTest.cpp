// The in-app restart on the stepped clock: the curtain, the disposal, "login_view", the new boot.
#include "engine/core/Time.h"
#include "host/GameMaster.h"
#include "loading/LoadingFixture.h"
#include "ui/Curtain.h"
#include "ui/PoolManager.h"
#include "ui/Restart.h"
#include "ui/Tw.h"

namespace {

using engine::GameObject;

class RestartTest : public test::LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    Frames(2);  // the first boot runs EnterGate
    gm = GameMaster::Instance();
    ASSERT_NE(gm, nullptr);
    // The restart tests look for this flag again later, so it has to be set by the first boot to
    // begin with.
    ASSERT_EQ(Eval(lua, "return started"), "true");
  }
  // Objects may sit in the persistent scene or in the active one, so both are counted. Having no
  // active scene adds nothing.
  int SceneRoots() {
    int n = int(engine::SceneManager::DontDestroyOnLoadScene()->GetRootGameObjects().size());
    if (auto* s = engine::SceneManager::GetActiveScene()) n += int(s->GetRootGameObjects().size());
    return n;
  }
  GameMaster* gm = nullptr;
};

TEST_F(RestartTest, RestartHidesBehindTheCurtainAndBootsAFreshWorld) {
  // This global exists only in the present Lua state. Reading nil at the end proves that the
  // scripts run in a new one.
  lua->DoString("old = 1", "t");
  manager->SetIsCanPop(false);  // a pop-up was open
  int popped = 0;
  // Popping is off, so this request stays queued. The restart must drop it without ever calling
  // back, which popped checks at the end.
  manager->ShowUIList(3, "", "", nullptr, [&](GameObject*) { ++popped; });
  manager->ShowNextOver = [] {};
  gm->ReStart();
  {
    test::LogCapture log;
    gm->ReStart();  // ignored while one runs
    EXPECT_TRUE(log.Contains("already running", engine::LogType::Warning));
  }
  EXPECT_TRUE(gm->restarting());
  EXPECT_FLOAT_EQ(scaler->referenceResolution().x, 1280);
  EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
  Curtain* c = Curtain::Existing();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->canvas->sortingOrder(), 50);
  EXPECT_TRUE(c->IsClose());
  engine::Time::SetTimeScale(0);  // the scripts froze the game clock: the restart goes on
  // Measured from ReStart, the login view is absent at 1.3 seconds and present at 1.5. By 2.3
  // seconds the curtain is back below the UI and the restart is over.
  Seconds(1.3);
  EXPECT_EQ(manager->GetUI(restart::kLoginView), nullptr);
  Seconds(0.2);
  GameObject* login = manager->GetUI(restart::kLoginView);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->parent(), canvas.get());
  EXPECT_TRUE(manager->uiNames.empty());
  EXPECT_TRUE(manager->IsCanPop());
  EXPECT_FALSE(manager->ShowNextOver);
  auto closed = Shot();
  ASSERT_TRUE(closed);
  EXPECT_TRUE(IsCurtain(Pixel(*closed, kW / 2 + 20, kH / 2)));  // the login view is under the curtain
  Seconds(0.8);
  EXPECT_EQ(c->canvas->sortingOrder(), -1);
  EXPECT_FALSE(gm->restarting());
  Frames(2);
  EXPECT_EQ(Eval(lua, "return old"), "nil");
  EXPECT_EQ(Eval(lua, "return started"), "true");
  EXPECT_EQ(popped, 0);
  // The time scale is static engine state, so the test puts it back to normal.
  engine::Time::SetTimeScale(1);
}

// Hide lowers the curtain's sorting order but leaves its halves closed. The restart then only has
// to raise it to 50, and playing the close clip again would show as an animation.
TEST_F(RestartTest, CurtainClosedButHiddenIsShownWithoutClosingAgain) {
  Curtain* c = Curtain::Instance();
  c->Close();
  Seconds(1);
  c->Hide();
  gm->ReStart();
  EXPECT_EQ(c->canvas->sortingOrder(), 50);
  EXPECT_FALSE(c->IsAnimating());
  Seconds(3);
  EXPECT_FALSE(gm->restarting());
}

TEST_F(RestartTest, MissingRestartSceneIsLoggedAndTheRestartCarriesOn) {
  // The steps are replaced by ones that name a scene nobody registered. The error must not leave
  // the game stuck behind the curtain, so it still opens, drops to -1 and the restart is counted.
  GameMaster::SetRestartSteps([] { return restart::RestartWorld("Nowhere"); });
  test::LogCapture log;
  gm->ReStart();
  Seconds(3);
  EXPECT_TRUE(log.Contains("cannot be loaded", engine::LogType::Error));
  EXPECT_FALSE(gm->restarting());
  EXPECT_FALSE(Curtain::Existing()->IsClose());
  EXPECT_EQ(Curtain::Existing()->canvas->sortingOrder(), -1);
  EXPECT_EQ(gm->restartCount(), 1);
}

TEST_F(RestartTest, TenRestartsLeaveNothingBehind) {
  auto counts = [&] {
    return std::vector<int>{SceneRoots(), int(canvas->children().size()),
                            int(engine::tween::TweenEngine::Get().activeCount()), int(manager->uiNames.size()),
                            int(manager->uis.size())};
  };
  // The baseline is taken after a first restart, because that one leaves the curtain and the login
  // view behind. Counted from before it, they would look like a leak.
  gm->ReStart();
  Seconds(3);
  auto first = counts();
  for (int i = 0; i < 10; ++i) {
    // Every round opens a pop-up request and makes some Lua garbage, so that each restart has
    // something to clear.
    manager->ShowUIList(1, "", "", nullptr, [](GameObject*) {});
    lua->DoString("for i = 1, 50 do local t = {} end", "t");
    gm->ReStart();
    Seconds(3);
  }
  EXPECT_EQ(counts(), first);
  EXPECT_EQ(gm->restartCount(), 11);
}

TEST_F(RestartTest, ScriptsRestartFromLua) {
  // The flag is read in the same chunk that asks for the restart, so it must be up when ReStart
  // returns. The running Lua state must also survive the call, since busy is read from it next.
  lua->DoString("host.GameMaster.Instance:ReStart(); busy = host.GameMaster.Instance.restarting", "t");
  EXPECT_EQ(Eval(lua, "return busy"), "true");
  Seconds(3);
  EXPECT_EQ(gm->restartCount(), 1);
}

}  // namespace
