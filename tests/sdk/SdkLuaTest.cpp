/*
 * Runs the SDK from Lua scripts through the host.sdk bindings and reads results back as strings
 * with Eval. The fixture registers the bindings, resets the SDK state and then boots the script
 * engine. Scripts add listeners and pass functions as ad callbacks; events raised on the main
 * thread reach listeners at once, while rewards and events from other threads arrive with the next
 * frame.
 */
#include <gtest/gtest.h>

#include <thread>

#include "SdkFixture.h"
#include "engine/lua/Lua.h"
#include "lua/LuaFixture.h"
#include "sdk/SdkLua.h"

namespace {

class SdkLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    // The bindings have to be registered before Boot, or the scripts would find no host.sdk.
    engine::lua::Api::AddRegistrar("sdk", &RegisterSdkLua);
    LuaTest::SetUp();
    test::ResetSdk();
    lm = Boot();
  }
  void TearDown() override {
    // Stored callbacks and listeners may hold script functions, so they are dropped before the
    // base fixture is torn down.
    test::ResetSdk();
    LuaTest::TearDown();
  }
  LuaManager* lm = nullptr;
};

// A rewarded ad the way the game scripts drive it: request, five callbacks, reward next frame.
TEST_F(SdkLuaTest, RewardedAdFromRequestToReward) {
  Frames(1);
  // events, rewarded, failed and listener are globals on purpose: later chunks read them, and a
  // local such as Sdk ends with its chunk.
  lm->DoString(R"(
        local Sdk = host.sdk.Sdk
        Sdk.OnGameInit()
        events = {}
        rewarded = 0
        failed = 0
        listener = Sdk.addOnAction(function(key, pos, str) events[#events + 1] = key .. "@" .. pos end)
        Sdk.Load2ShowRewardAd(7, "{}", function() rewarded = rewarded + 1 end, function() failed = failed + 1 end)
    )",
               "reward");
  // No frame has passed since the request, so all five events must have reached the script
  // listener inside the call.
  EXPECT_EQ(Eval(lm, "return table.concat(events, ',')"),
            "ad_onAdShow@7,ad_onAdVideoStarted@7,ad_onAdVideoComplete@7,ad_onAdRewardVerify@7,ad_onAdClosed@7");
  EXPECT_EQ(Eval(lm, "return rewarded"), "0");
  Frames(1);
  EXPECT_EQ(Eval(lm, "return rewarded"), "1");
  EXPECT_EQ(Eval(lm, "return failed"), "0");
  EXPECT_EQ(Eval(lm, "return host.sdk.Sdk.GetInt(host.sdk.SdkConst.AD_REWARD_AD_TIMES, 0, '')"), "1");

  // Passing nil for both functions clears the stored callbacks, so the verify event of this second
  // show must not raise rewarded again.
  lm->DoString("host.sdk.Sdk.removeOnAction(listener); events = {}; host.sdk.Sdk.Load2ShowRewardAd(7, '', nil, nil)",
               "again");
  Frames(1);
  EXPECT_EQ(Eval(lm, "return #events"), "0");
  EXPECT_EQ(Eval(lm, "return rewarded"), "1");  // the callback was replaced by none
}

TEST_F(SdkLuaTest, ScriptsReachKeysAnswersAndQueue) {
  EXPECT_EQ(Eval(lm, "return host.sdk.Sdk.Version"), "SDK_18.0.0");
  EXPECT_EQ(Eval(lm, "return host.sdk.Sdk.GetSysCountryCode()"), "US");
  EXPECT_EQ(Eval(lm, "return host.sdk.Sdk.IsEmptyPackage"), "false");
  EXPECT_EQ(Eval(lm, "return host.sdk.bridge.Mgr.GetBridgeName()"), "DefaultProxy");
  EXPECT_EQ(Eval(lm, "return host.sdk.Sdk.Is('ab_booleanValue', 0, 'fun_rate_switch')"), "true");
  // An answer of none is nil, so a script's `if obj then` holds only for a real answer.
  EXPECT_EQ(Eval(lm, "return host.sdk.Sdk.GetObject('x', 0, '') == nil"), "true");
  EXPECT_EQ(Eval(lm, "return host.sdk.bridge.Mgr.GetObject('x', 0, '') == nil"), "true");
  EXPECT_EQ(Eval(lm, "if host.sdk.Sdk.GetObject('x', 0, '') then return 'object' end return 'none'"), "none");
  // OnGameInit has not run, so the desktop configuration with log set to true is not loaded and
  // the given default comes back.
  EXPECT_EQ(Eval(lm, "return host.sdk.bridge.SdkTest.GetTestBool('log', false)"), "false");
  // The second argument is a delay: the function has not run after 10 frames and has run after 40
  // in total.
  lm->DoString("ran = false; host.sdk.utils.Loom.QueueOnMainThread(function() ran = true end, 0.5)", "loom");
  Frames(10);
  EXPECT_EQ(Eval(lm, "return ran"), "false");
  Frames(30);
  EXPECT_EQ(Eval(lm, "return ran"), "true");
}

// The SDK layer calls from its own threads; script listeners still run on the main thread.
TEST_F(SdkLuaTest, ScriptListenersCalledOffMainThreadRunOnMainThread) {
  lm->DoString(R"(
        got = ""
        host.sdk.Sdk.addOnAction(function(key, pos, str) got = key .. pos .. str end)
        host.sdk.Sdk.addIsAction(function(key, pos, str) return true end)
    )",
               "listeners");
  Frames(1);
  auto& bridge = sdk::bridge::Mgr::GetBridge();
  // The thread is joined before the check, so the empty value below shows that the listener was
  // deferred and not merely late.
  std::thread([&] { bridge.Do("ad_load2ShowReward", 4, false, ""); }).join();
  EXPECT_EQ(Eval(lm, "return got"), "");
  Frames(1);
  // The listener overwrites got on each event, so the closing event being left, followed by 4 and
  // an empty string, shows that the queue kept the order.
  EXPECT_EQ(Eval(lm, "return got"), "ad_onAdClosed4");
}

}  // namespace
