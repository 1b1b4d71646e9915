// The scripts' side: every screen from Lua, and the downloaders' screens through their seam.
#include "content/DownloadUi.h"
#include "loading/LoadingFixture.h"
#include "ui/GameLoading.h"
#include "ui/LoadingView.h"
#include "ui/MessageBox.h"
#include "ui/SceneLoadManager.h"

namespace {

class LoadingLuaTest : public test::LoadingTest {};

// One chunk drives four screens and leaves its results in Lua globals, which Eval reads back
// afterwards. The loading ends once although Download stands at 0.5, because the Lua phase at 1 is
// enough by itself.
TEST_F(LoadingLuaTest, ScriptsDriveTheScreens) {
  auto screen = FromTemplate("public/Prefabs/uis/loading_view");
  lua->DoString(R"(
    local L = host.LoadingView.Instance
    ends = 0
    L.endCallback = function() ends = ends + 1 end
    L:SetLoadingGroups("Download|Lua")
    L:SetProgress("Download", 0.5)
    L:SetValueText("half")
    L:SetProgress("Lua", 1)
    flag = L:CheckFlag("Download")
    local G = host.GameLoading.Instance
    G:Show(false, function(s) told = s end)
    spinner = G.ImgLoading.activeSelf
    local M = host.MessageBox.Instance
    taps = 0
    M:Init(0, "hello", true, "OK", function() taps = taps + 1 end)
    host.Curtain.Instance:Show()
    order = host.Curtain.Instance.canvas.sortingOrder
  )",
                "screens");
  EXPECT_EQ(Eval(lua, "return ends"), "1");
  EXPECT_EQ(Eval(lua, "return flag"), "true");
  // No frame has run since the chunk, so Show must have called its callback before returning.
  EXPECT_EQ(Eval(lua, "return told"), "on action callback!");
  EXPECT_EQ(Eval(lua, "return spinner"), "false");
  EXPECT_EQ(Eval(lua, "return order"), "50");
  EXPECT_EQ(LoadingView::Instance()->vText->text(), "half");
  // The curtain and the overlay take touches while shown, so both go away before the message box
  // button can be tapped.
  lua->DoString("host.Curtain.Instance:Hide(); host.GameLoading.Instance:Hide()", "hide");
  engine::Vector2 p = ScreenCentre(MessageBox::Existing()->buttonList[0]->gameObject());
  Tap(p.x, p.y);
  EXPECT_EQ(Eval(lua, "return taps"), "1");
}

TEST_F(LoadingLuaTest, SceneChangeFromLuaCallsBack) {
  bool built = false;
  engine::SceneManager::RegisterScene("Hall", [&](engine::Scene&) { built = true; });
  // In this state the scene is loaded by its registered name. The HotFix state used in the next
  // test asks for a resource table first.
  GameMaster::Instance()->gameConfig.loadState = GameConfig::LoadState::Resource;
  auto screen = FromTemplate("public/Prefabs/uis/loading_view");
  lua->DoString(R"(host.SceneLoadManager.Instance:ChangeScene("game", "Hall", function() changed = true end))", "s");
  Seconds(1);
  EXPECT_TRUE(built);
  EXPECT_EQ(Eval(lua, "return changed"), "true");
  // Either the loading view is already gone, or it is still up with the SceneLoading phase in its
  // groups. The null test comes first so that CheckFlag is not called through a null pointer.
  EXPECT_TRUE(LoadingView::Instance() == nullptr || LoadingView::Instance()->CheckFlag("SceneLoading"));
}

TEST_F(LoadingLuaTest, HotFixSceneWithoutTableOrSceneIsLoggedNotStalled) {
  GameMaster::Instance()->gameConfig.loadState = GameConfig::LoadState::HotFix;
  test::LogCapture log;
  int calls = 0;
  SceneLoadManager::Instance()->ChangeScene("nogroup", "Nowhere", [&] { ++calls; });
  Frames(3);
  EXPECT_TRUE(log.Contains("no resource table", engine::LogType::Error));
  // The finish callback reports a completed change, so a scene that never loaded must leave it
  // uncalled.
  EXPECT_EQ(calls, 0);
}

TEST_F(LoadingLuaTest, DownloadersShowTheHostScreens) {
  IDownloadUi* d = IDownloadUi::Get();
  ASSERT_NE(d, nullptr);
  // There is no phase to report to yet. The answer turns true below, once a loading view exists
  // whose groups include Download.
  EXPECT_FALSE(d->HasDownloadPhase());
  int retries = 0;
  // Three reports in a row stand for a connection that keeps failing. Each one replaces the
  // callback of the one before, so the single tap below counts one retry and not three.
  for (int i = 0; i < 3; ++i) d->ShowConnectionLost(2, "CONNECTION LOST!", false, "RETRY", [&] { ++retries; });
  MessageBox* box = MessageBox::Existing();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->titleList[2]->activeSelf());
  engine::Vector2 p = ScreenCentre(box->buttonList[0]->gameObject());
  Tap(p.x, p.y);
  EXPECT_EQ(retries, 1);
  box->CloseClick();
  auto screen = FromTemplate("public/Prefabs/uis/loading_view");
  LoadingView::Instance()->SetLoadingGroups("Download|Lua");
  EXPECT_TRUE(d->HasDownloadPhase());
  // One call carries both the fraction and the text, and they land in the view's Download entry
  // and its value label.
  d->SetDownloadPhase(0.4f, "DownLoading Resources 4/10");
  EXPECT_FLOAT_EQ(LoadingView::Instance()->loadNum["Download"], 0.4f);
  EXPECT_EQ(LoadingView::Instance()->vText->text(), "DownLoading Resources 4/10");
  d->ShowInGameLoading(true);
  EXPECT_TRUE(GameLoading::Existing()->gameObject()->activeSelf());
  d->ShowInGameLoading(false);
  EXPECT_FALSE(GameLoading::Existing()->gameObject()->activeSelf());
}

}  // namespace
