// Opening and closing each dialog of this folder 100 times leaves no presenter, language,
// player or script listener, no timer and no running tween behind; the scripts open them.
#include "Dialogs2Fixture.h"
#include "cashout/ui/SRedeemStatusDialog.h"
#include "framework/util/SUtil.h"

namespace {
using nlohmann::json;

class LifetimeTest : public test::Dialogs2Test {
 protected:
  // The flag is global and would switch on test-mode rows for the tests that follow, so it is
  // cleared even when a test fails.
  void TearDown() override {
    SUtil::IsTestMode = false;
    Dialogs2Test::TearDown();
  }
};

TEST_F(LifetimeTest, NoListenerTweenOrTimerOutlivesTheDialogs) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  SUtil::IsTestMode = true;
  // The status dialog needs an entry to open with; this record supplies it, and it is added before
  // the baseline counts are taken.
  const int rid = AddRecord(2, State::Verifying);
  const auto entry = presenter->GetShowEntry(2, rid, 0);
  ASSERT_TRUE(entry);
  using E = SRedeem::SRedeemPresenter::EventType;
  // Adds up the listeners of five presenter events, so a single one left behind on one of them
  // raises the sum.
  auto presenterListeners = [&] {
    int n = 0;
    for (E e :
         {E::OnStateChange, E::OnCashOutSuccess, E::OnQueueCountChange, E::OnAutoCashSuccess, E::OnAutoCashFailed})
      n += presenter->listener.items.Count(e);
    return n;
  };
  auto languageListeners = [] {
    return Language::LanguageMgr::Instance()->listener.items.Count(Language::LanguageMgr::EventType::OnLanguageChange);
  };
  // Walks every event's listener table in Lua and counts the entries. The function is called on
  // the spot because LuaInt takes one expression.
  auto scriptListeners = [&] {
    return LuaInt(
        "(function() local n = 0 for _, l in pairs(sui.DialogManager._listeners) do for _ in pairs(l) do "
        "n = n + 1 end end return n end)()");
  };
  Run(0.1);
  // The presenter and the fixture may hold listeners and timers of their own, so the loop compares
  // with these figures and not with zero.
  const int listeners = presenterListeners(), langs = languageListeners(), timers = presenter->timer.Count();
  const int players = PlayerListeners();
  const int64_t scripts = scriptListeners();
  const size_t tweens = engine::tween::TweenEngine::Get().activeCount();
  const std::vector<std::pair<std::string, Master::SDialog::Args>> dialogs = {
      {"SRedeemRecordDialog", {}},   {"SRedeemRuleDialog", {}},     {"SRedeemCheckStateDialog", {*entry}},
      {"SRedeemSuccessfulTips", {}}, {"SRedeemTestModeDialog", {}}, {"SRedeemLimitBonusGuideDialog", {}}};
  for (const auto& [key, args] : dialogs) {
    for (int i = 0; i < 100; ++i) {
      auto d = Master::SDialogManager::instance()->OpenDialog(key, args);
      ASSERT_TRUE(d) << key;
      // Closing after only 0.02 s catches a dialog that has barely opened; the 0.25 s after Close
      // then let the closing run out.
      Run(0.02);
      // One tick in the first pass runs the per-second refresh on an open dialog without repeating
      // it a hundred times.
      if (i == 0) Tick();
      d->Close();
      Run(0.25);
    }
    // Checked after all 100 passes, so something left behind once per opening shows up as 100 too
    // many and names the dialog.
    EXPECT_EQ(presenterListeners(), listeners) << key;
    EXPECT_EQ(languageListeners(), langs) << key;
    EXPECT_EQ(presenter->timer.Count(), timers) << key;
    EXPECT_EQ(PlayerListeners(), players) << key;
    EXPECT_EQ(scriptListeners(), scripts) << key;
    EXPECT_EQ(LuaInt("sui.DialogManager.dialogCount"), 0) << key;
    EXPECT_EQ(engine::tween::TweenEngine::Get().activeCount(), tweens) << key;
  }
}

TEST_F(LifetimeTest, ScriptsOpenTheDialogs) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  const int rid = AddRecord(2, State::Processing);
  // Set as a global before the script runs, because the script hands it to the status dialog. One
  // processing record also explains the recordCount of 1.
  lua.SetGlobal("entry", *presenter->GetShowEntry(2, rid, 0));
  // Opens each dialog from Lua, reads a few properties and closes it. The guide, opened with 0, is
  // checked before any step begins: its id is 0 and it takes no clicks yet.
  lua.DoString(R"(
    local S = host.SRedeem
    local r = S.SRedeemRecordDialog.OpenDialog()
    assert(r.isOpen and r.recordCount == 1)
    r:Close()
    local rule = S.SRedeemRuleDialog.OpenDialog()
    rule:RefreshText()
    rule:Close()
    local st = S.SRedeemCheckStateDialog.OpenDialog(entry)
    assert(S.SRedeemCheckStateDialog.StatePage(st.showEntry) == "Processing")
    st:Close()
    local ok = S.SRedeemSuccessfulTips.OpenDialog()
    assert(ok.dialogKey == "SRedeemSuccessfulTips")
    ok:Close()
    local g = S.SRedeemLimitBonusGuideDialog.OpenDialog(0)
    assert(g.guideId == 0 and not g.allowClick)
    g:Close()
  )",
               "dialogs");
}

}  // namespace
