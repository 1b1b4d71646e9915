/*
 * Runs Lua scripts against the ad bindings and checks both ends: the calls that reach the
 * recording bridge and the values the scripts are left with. A test answers the bridge from the
 * shared table, runs a script, fires callbacks with the placement's position and steps a frame so
 * that the queued work reaches the Lua functions. Results stay in Lua globals, which Eval reads
 * back as text.
 */
#include <gtest/gtest.h>

#include "../track/RecordingBridge.h"
#include "engine/lua/Lua.h"
#include "framework/master/MasterLua.h"
#include "framework/master/SPlayer.h"
#include "lua/LuaFixture.h"
#include "sdk/SdkLua.h"
#include "sdk/ad/AdLua.h"
#include "sdk/ad/AdSdkPresenter.h"
#include "sdk/track/SdkServicesLua.h"

namespace {

using test::RecordingBridge;

class AdLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    // The registrars are in place before Boot returns the manager that the scripts run in, so
    // host.sdk, host.Master and the ad tables are there from the first script.
    engine::lua::Api::AddRegistrar("sdk", &RegisterSdkLua);
    engine::lua::Api::AddRegistrar("master", &RegisterMasterLua);
    engine::lua::Api::AddRegistrar("sdk_services", &RegisterSdkServicesLua);
    engine::lua::Api::AddRegistrar("sdk_ad", &RegisterSdkAdLua);
    LuaTest::SetUp();
    test::ResetSdk();
    RecordingBridge::Install();
    lm = Boot();
    Frames(1);
  }
  void TearDown() override {
    // SPlayer may still hold tables that a script stored in it, so it is emptied before the base
    // tears down the Lua side.
    Master::SPlayer::Reset();
    test::ResetSdk();
    LuaTest::TearDown();
  }
  LuaManager* lm = nullptr;
};

TEST_F(AdLuaTest, ScriptsDriveARewardedPlacement) {
  // The bridge answers false to an Is key without an entry, so without this line the show would be
  // refused and no reward could follow.
  RecordingBridge::S().is["ad_showRewardAd"] = true;
  lm->DoString(R"(
        local ad = host.sdk.ad
        video = ad.position.RewardAd.New("video", 3)
        video:AddAdFilter({ ad.filter.AdFilterVip.New(function() return false end),
                            ad.filter.AdFilterCount.New("video", nil, 1, true) })
        heard, paid = {}, 0
        video:AddAdListener(function(pos, kind) heard[#heard + 1] = pos .. ":" .. kind end)
        local ev = ad.AdEvent.New():Put2(12)
        if video:IsCanShow() then
            video:ShowRewardAd(function() paid = paid + 1 end, nil, ev)
        end
    )",
               "reward");
  // The event keeps insertion order: Put2(12) wrote ext_key2 in the script, and the show then
  // appended the placement name as ext_key1. The number 12 travels as text.
  EXPECT_EQ(RecordingBridge::Calls("ad_showRewardAd")[0].strValue, "{\"ext_key2\":\"12\",\"ext_key1\":\"video\"}");
  // Position 3 matches the placement's id. The callbacks are delivered in the order fired, which
  // gives the kinds 0, 1 and 2 in heard once the frame has run.
  for (auto* k : {"ad_onAdShow", "ad_onAdRewardVerify", "ad_onAdClosed"}) RecordingBridge::Fire(k, 3);
  Frames(1);
  EXPECT_EQ(Eval(lm, "return paid"), "1");
  EXPECT_EQ(Eval(lm, "return table.concat(heard, ',')"), "3:0,3:1,3:2");
  EXPECT_EQ(Eval(lm, "return video.dailyCount"), "1");
  EXPECT_EQ(Eval(lm, "return video:IsCanShow()"), "false");  // one check refused after the show
  EXPECT_EQ(Eval(lm, "return video:LogTag()"), "[RewardAd,name:video,pId:3]");
}

// Filters passed one by one join the chain as a table of them does; anything else is refused.
TEST_F(AdLuaTest, FiltersArePassedOneByOneOrAsATable) {
  lm->DoString(R"(
        local ad = host.sdk.ad
        vip = true
        local function Vip() return ad.filter.AdFilterVip.New(function() return vip end) end
        one = ad.position.FullAd.New("one", 1)
        chained = one:AddAdFilter(Vip(), ad.filter.AdFilterFirstNoShow.New("one", nil, 0, false))
        listed = ad.position.FullAd.New("listed", 2):AddAdFilter({ Vip() })
        none = ad.position.FullAd.New("none", 3):AddAdFilter()
    )",
               "filters");
  EXPECT_EQ(Eval(lm, "return one:CheckFilter4Show()"), "false") << "a VIP filter on refuses";
  EXPECT_EQ(Eval(lm, "return listed:CheckFilter4Show()"), "false");
  EXPECT_EQ(Eval(lm, "return none:CheckFilter4Show()"), "true");
  EXPECT_EQ(Eval(lm, "return rawequal(chained, one)"), "true") << "the placement is returned";
  // The filter calls its Lua function at the time of the check, so changing the global is enough
  // to change the answer and nothing has to be added again. The second filter, built with 0, lets
  // this check pass.
  EXPECT_EQ(Eval(lm, "vip = false; return one:CheckFilter4Show()"), "true");

  // Argument lists that must be refused, with the message for the first bad argument. An explicit
  // trailing nil counts as argument 2 and is an error, while the call with no arguments above is
  // accepted. In a table the message names the element as well as the argument.
  struct Case {
    const char* args;
    const char* error;
  } cases[] = {
      {"3", "bad argument #1 to 'AddAdFilter' (host.sdk.ad.filter.IAdFilter expected, got number 3)"},
      {"host.sdk.ad.filter.AdFilterVip.New(function() return true end), 'x'",
       "bad argument #2 to 'AddAdFilter' (host.sdk.ad.filter.IAdFilter expected, got string)"},
      {"host.sdk.ad.filter.AdFilterVip.New(function() return true end), nil",
       "bad argument #2 to 'AddAdFilter' (host.sdk.ad.filter.IAdFilter expected, got nil)"},
      {"{ 1 }", "bad argument #1 to 'AddAdFilter' (element #1: host.sdk.ad.filter.IAdFilter expected, got number 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    try {
      // The arguments are pasted into the call as source text, so the binding sees the same
      // argument count a script would give it. Reaching the line after DoString means that nothing
      // was raised, which is the failure.
      lm->DoString(std::string("local p = host.sdk.ad.position.FullAd.New('bad', 4)\n"
                               "p:AddAdFilter(") +
                       c.args + ")\nbad = p",
                   "bad");
      ADD_FAILURE() << "no error";
    } catch (const engine::lua::LuaError& e) {
      // Searched as a part of the message, so text that Lua puts around it does not matter.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

// Each presenter event subscribes to the scripts' event of the same kind.
TEST_F(AdLuaTest, PresenterSubscribesToTheScriptsAdEvents) {
  lm->DoString(R"(
        got = {}
        host.Master.SPlayer.sg = { SdkAdMaster = { AddListener = function(owner, name, cb)
            got[#got + 1] = owner .. ":" .. name
            cb()
        end } }
        ran = 0
        local l = host.sdk.ad.AdSdkPresenter.Instance.listener
        l:OnFullAdFinish("redeem", function() ran = ran + 1 end)
        l:OnRewardAdFinish("redeem", function() ran = ran + 1 end)
    )",
               "presenter");
  // The names differ on the two sides: OnFullAdFinish listens to the scripts' OnFullAdShow, and
  // OnRewardAdFinish listens to OnVideoAdReward.
  EXPECT_EQ(Eval(lm, "return table.concat(got, ',')"), "redeem:OnFullAdShow,redeem:OnVideoAdReward");
  EXPECT_EQ(Eval(lm, "return ran"), "2");

  test::LogCapture log;
  lm->DoString("host.Master.SPlayer.sg = {}", "none");
  // With no SdkAdMaster in sg the subscription has nowhere to go. It must log one error and
  // return, not throw into the caller.
  sdk::ad::AdSdkPresenter::Instance().listener().OnFullAdFinish("x", [] {});
  EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

}  // namespace
