/*
 * Checks the script side of event tracking, A/B values and the core data presenter. Bridge answers
 * are set first, a script runs and leaves its results in globals, and Eval reads them back. Events
 * are verified as the JSON text recorded under the track key, while core data is read from a Lua
 * table that the script puts into SPlayer.
 */
#include <gtest/gtest.h>

#include "RecordingBridge.h"
#include "engine/lua/Lua.h"
#include "framework/master/MasterLua.h"
#include "framework/master/SPlayer.h"
#include "lua/LuaFixture.h"
#include "sdk/SdkLua.h"
#include "sdk/track/SdkAb.h"
#include "sdk/track/SdkServicesLua.h"

namespace {

using test::RecordingBridge;

class TrackLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    engine::lua::Api::AddRegistrar("sdk", &RegisterSdkLua);
    engine::lua::Api::AddRegistrar("master", &RegisterMasterLua);
    engine::lua::Api::AddRegistrar("sdk_services", &RegisterSdkServicesLua);
    LuaTest::SetUp();
    test::ResetSdk();
    // The A/B service keeps its state in statics, so it is reset before and after a test;
    // otherwise listeners and flags would carry over.
    sdk::SdkAb::ResetForTests();
    RecordingBridge::Install();
    lm = Boot();
    Frames(1);
  }
  void TearDown() override {
    Master::SPlayer::Reset();
    sdk::SdkAb::ResetForTests();
    test::ResetSdk();
    LuaTest::TearDown();
  }
  LuaManager* lm = nullptr;
};

TEST_F(TrackLuaTest, ScriptsBuildAndCommitEvents) {
  // Covers the one-call form, the chained form and a repeated key. The pcall keeps the duplicate
  // error from ending the script, and select picks the error value out of its results.
  lm->DoString(R"(
        local T = host.sdk.SdkTrack
        T.Track512Commit("redeem_c", 3, nil, { n = 2, k = "v" })
        local t = T.New(513, "e"):Put("a", "b"):Put("flag", true)
        t:Put1(4):Commit()
        dup = select(2, pcall(function() t:Put("a", "c") end))
    )",
               "track");
  auto calls = RecordingBridge::Calls("track");
  // The third Put failed after t had been committed, so it adds no event of its own.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].intValue, 512);
  // The nil argument leaves no eb_key2 behind. The table's pairs follow the numbered keys, with k
  // before n although the script lists n first, and the number 2 is sent as text.
  EXPECT_EQ(calls[0].strValue,
            "{\n  \"eventName\": \"redeem_c\",\n  \"eb_key1\": \"3\",\n  \"k\": \"v\",\n  \"n\": \"2\"\n}");
  EXPECT_EQ(calls[1].intValue, 513);
  EXPECT_EQ(calls[1].strValue,
            "{\n  \"eventName\": \"e\",\n  \"a\": \"b\",\n  \"flag\": \"True\",\n  \"eb_key1\": \"4\"\n}");
  EXPECT_NE(Eval(lm, "return tostring(dup)").find("same key"), std::string::npos);
}

TEST_F(TrackLuaTest, ScriptsReadAbValuesAndHearTheConfiguration) {
  // The answer is tied to the name level, so other finds nothing, gets -1 from the bridge and ends
  // up with the script's own default of 9.
  RecordingBridge::S().ints["ab_intValue|level"] = 7;
  RecordingBridge::S().is["allowGameFun"] = true;
  lm->DoString(R"(
        local Ab = host.sdk.SdkAb
        Ab.Init()
        heard = 0
        Ab.AddAbListener(function() heard = heard + 1 end)
        level = Ab.GetAbIntValue("level", 1)
        other = Ab.GetAbIntValue("other", 9)
    )",
               "ab");
  EXPECT_EQ(Eval(lm, "return level"), "7");
  EXPECT_EQ(Eval(lm, "return other"), "9");
  // The script's listener is run from the main-thread queue, so heard is read after a frame.
  RecordingBridge::Fire("ab_onSuccess", 0);
  Frames(1);
  EXPECT_EQ(Eval(lm, "return heard"), "1");
  EXPECT_EQ(Eval(lm, "return host.sdk.SdkAb.AllowGameFun()"), "true");
}

TEST_F(TrackLuaTest, CoreDataReadsThePlayerTable) {
  // Here AddListener does take self, so the presenter must call it as a method for key and type to
  // land in the right parameters. It runs f at once, which sets called without a real update.
  lm->DoString(R"(
        added, removed = {}, nil
        host.Master.SPlayer.player = {
            coreConfig = { redeemJsonStr = '{"items":[]}' },
            openMoney = true,
            AddListener = function(self, key, type, f) added[#added + 1] = key .. ":" .. type; f() end,
            RemoveAllListener = function(self, key) removed = key end,
        }
        called = false
        local P = host.CoreData.CoreDataPresenter
        P.Instance.listener:OnAbUpdate("redeem", function() called = true end)
        P.Instance.listener:Remove("redeem")
    )",
               "core");
  EXPECT_EQ(Eval(lm, "return host.CoreData.CoreDataPresenter.GameCoreConfigOriginData"), "{\"items\":[]}");
  EXPECT_EQ(Eval(lm, "return host.CoreData.CoreDataPresenter.abData.openMoney"), "true");
  EXPECT_EQ(Eval(lm, "return added[1]"), "redeem:OnAbUpdate");
  EXPECT_EQ(Eval(lm, "return called"), "true");
  EXPECT_EQ(Eval(lm, "return removed"), "redeem");
  lm->DoString("host.Master.SPlayer.player = { coreConfig = { redeemJsonStr = 5 } }", "bad");
  // A redeemJsonStr that is a number gives an empty text, not "5". It also shows that the value
  // follows the table now in SPlayer and not the first one.
  EXPECT_EQ(Eval(lm, "return host.CoreData.CoreDataPresenter.GameCoreConfigOriginData"), "");
}

}  // namespace
