/*
 * Runs Lua chunks against the bindings that RegisterMasterLua adds and checks the outcome from
 * both sides: C++ reads SPlayer, SDataManager and PlayerPrefs, while Eval reads back Lua globals.
 * The fixture hands the demo player table to SPlayer, so values a script puts in that table show
 * up in C++ calls such as curTime. The annotation test needs no running Lua, only an Api object.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/lua/Lua.h"
#include "framework/master/MasterLua.h"
#include "framework/master/JsonRecord.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"
#include "lua/LuaFixture.h"
#include "support/TempDir.h"

namespace {

struct Counter {
  // The stored key is built from this name: "__Option_" followed by "Demo.Counter".
  static constexpr const char* FullTypeName = "Demo.Counter";
  int n = 0;
};
S_JSON_RECORD(Counter, n)

// The demo game's player table drives the facade, as the scripts do.
class MasterLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    // The registrar and the player module have to be in place before Boot, because the setup chunk
    // requires game.player and uses host.Master straight away.
    engine::lua::Api::AddRegistrar("master", &RegisterMasterLua);
    LuaTest::SetUp();
    Master::SDataManager::Reset();
    Module("game/player", test::ReadAll(std::string(REEL_SOURCE_DIR) + "/games/demo/HostLua/Lua/game/player.lua"));
    lm = Boot();
    Frames(1);
    // player and toast are globals on purpose: later chunks and Eval run separately and could not
    // see locals. The BigTips stub only records the message, and S_Empty exists to test a key
    // whose text is empty.
    lm->DoString(R"(
      player = require("game.player")
      host.Master.SPlayer.player = player
      host.Master.SPlayer.sui = { BigTips = { ShowTips = function(self, msg) toast = msg end } }
      host.Master.SPlayer.LanguageConfig = { S_Hello = { en = "Hello" }, S_Empty = { en = "" } }
    )",
                 "setup");
  }
  void TearDown() override {
    // SPlayer was handed script tables in SetUp, so it is reset while the Lua fixture is still up.
    Master::SPlayer::Reset();
    Master::SDataManager::Reset();
    LuaTest::TearDown();
  }
  void Frame(double dt = 1.0 / 60.0) {
    Frames(1, dt);
    // The engine frame alone does not reach the player's listeners here; the script event is
    // dispatched by hand, and that is what drives the per-frame save after SPlayer::Init.
    lm->DoString("player:Dispatch('OnUpdate')", "frame");
  }
  LuaManager* lm = nullptr;
};

TEST_F(MasterLuaTest, PlayerFacadeAndPerFrameSave) {
  lm->DoString("player.time = 1767225600", "t");
  EXPECT_EQ(Master::SPlayer::curTime(), 1767225600);
  EXPECT_TRUE(Master::SPlayer::openMoney());
  EXPECT_FALSE(Master::SPlayer::isTimeOk());

  Master::SPlayer::Init();
  auto* o = Master::SDataManager::GetOption<Counter>();
  o->data.n = 5;
  // Passing true asks for a save on the next update, so a single Frame is enough.
  o->SetDirty(true);
  Frame();
  // The write happens on another thread; reading the store without this wait would race with it.
  Master::SDataManager::WaitForWrites();
  EXPECT_EQ(engine::PlayerPrefs::GetString("__Option_Demo.Counter"), "eyJuIjo1fQ==");  // {"n":5}
  EXPECT_EQ(Eval(lm, "return host.Master.SDataManager.GetOptionByName('__Option_Demo.Counter').isDirty"), "false");

  o->data.n = 6;
  o->SetDirty(false);
  // Flush must write the record at once, although SetDirty(false) asks for a delayed save, and
  // must finish before it returns: no frame or wait follows.
  lm->DoString("host.Master.SDataManager.instance:Flush()", "flush");
  EXPECT_EQ(engine::PlayerPrefs::GetString("__Option_Demo.Counter"), "eyJuIjo2fQ==");  // {"n":6}
}

TEST_F(MasterLuaTest, ListenersFromLua) {
  int removedHook = 0;
  // A call with any other key adds 100, so a total of 1 proves exactly one call, for "dlg".
  Master::SPlayer::AddRemoveListenerHook("test", [&](const Master::ObjKey& k) { removedHook += k == "dlg" ? 1 : 100; });
  lm->DoString(R"(
    ticks = 0
    host.Master.SPlayer.listener:OnSecondTick("dlg", function() ticks = ticks + 1 end)
    player:Dispatch("OnSecondTick")
    host.Master.SPlayer.RemoveAllListener("dlg")
    player:Dispatch("OnSecondTick")
  )",
               "listeners");
  EXPECT_EQ(Eval(lm, "return ticks"), "1");
  EXPECT_EQ(removedHook, 1);
}

TEST_F(MasterLuaTest, LanguageAndTips) {
  // The lookup puts "S_" before the key. It returns true with the text, or false with the prefixed
  // key when the entry is missing or its text is empty.
  EXPECT_EQ(Eval(lm, "local ok, t = host.Language.LanguageMgr.GetTextByKey('Hello'); return tostring(ok) .. t"),
            "trueHello");
  EXPECT_EQ(Eval(lm, "local ok, t = host.Language.LanguageMgr.GetTextByKey('X'); return tostring(ok) .. t"),
            "falseS_X");
  EXPECT_EQ(Eval(lm, "local ok, t = host.Language.LanguageMgr.GetTextByKey('Empty'); return tostring(ok) .. t"),
            "falseS_Empty");
  lm->DoString(R"(
    changed = 0
    local l = host.Language.LanguageMgr.Instance.listener
    l:OnLanguageChange("k", function() changed = changed + 1 end)
    l:EmitEvent(host.Language.LanguageMgr.EventType.OnLanguageChange)
    l:Remove("k")
    l:EmitEvent(host.Language.LanguageMgr.EventType.OnLanguageChange)
    host.Master.BigTips.ShowTips("hi")
  )",
               "lang");
  EXPECT_EQ(Eval(lm, "return changed"), "1");
  EXPECT_EQ(Eval(lm, "return toast"), "hi");
}

TEST_F(MasterLuaTest, TimerAndDayClockFromLua) {
  // Timer "k" runs twice and adds 2. The unnamed one has no limit and fires once in each of the
  // three updates, although 0.5 fits twice into 1, adding 30: 32 in all. Only the unnamed timer is
  // left, so the count is 1 and "k" has no time remaining. The clock's request is answered inside
  // the callback itself, so the one Update(1) both asks for the time and sets it.
  lm->DoString(R"(
    local t = host.Master.STimer.New()
    fired = 0
    t:SetTimer(1, function() fired = fired + 1 end, "k", 2)
    t:SetTimer(0.5, function() fired = fired + 10 end)
    for i = 1, 3 do t:Update(1) end
    left = t:GetLeftTime("k")
    count = t.Count

    local d = host.Master.SDateManager.New()
    d:AddRequestServerTimeImpl("server", function() d:OnTimeResponse(1767229200) end)
    d:AddTimeUpdateCallback("player", function(now) player.time = now end)
    d:CheckInit()
    d:SendGetTimeRequest()
    d:Update(1)
    player.date = d
  )",
               "clock");
  EXPECT_EQ(Eval(lm, "return fired"), "32");
  EXPECT_EQ(Eval(lm, "return left"), "0.0");
  EXPECT_EQ(Eval(lm, "return count"), "1");
  EXPECT_EQ(Eval(lm, "return player.date.requestTimeOk"), "true");
  EXPECT_EQ(Master::SPlayer::curTime(), 1767229200);
  EXPECT_TRUE(Master::SPlayer::isTimeOk());
  // Mode 1 counts days in UTC: 1767229200 is 01:00, and the next midnight is 23 hours (82800 s)
  // later.
  EXPECT_EQ(Eval(lm, "return host.Master.SDateManager.GetNextNewDayWithLocalTime(1767229200, 1)"), "1767312000");
}

// The whole script API of this folder can be written out as annotations.
TEST(MasterLuaApi, Annotations) {
  engine::lua::Api api;
  RegisterMasterLua(api);
  std::ostringstream out;
  api.WriteAnnotations(out);
  for (const char* name : {"Master.STimer", "Master.SDateManager", "Language.LanguageMgr", "SPresenter"})
    EXPECT_NE(out.str().find(name), std::string::npos) << name;
}

}  // namespace
