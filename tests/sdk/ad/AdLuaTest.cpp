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
        Master::SPlayer::Reset();
        test::ResetSdk();
        LuaTest::TearDown();
    }
    LuaManager* lm = nullptr;
};

TEST_F(AdLuaTest, ScriptsDriveARewardedPlacement) {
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
    )", "reward");
    EXPECT_EQ(RecordingBridge::Calls("ad_showRewardAd")[0].strValue, "{\"ext_key2\":\"12\",\"ext_key1\":\"video\"}");
    for (auto* k : {"ad_onAdShow", "ad_onAdRewardVerify", "ad_onAdClosed"}) RecordingBridge::Fire(k, 3);
    Frames(1);
    EXPECT_EQ(Eval(lm, "return paid"), "1");
    EXPECT_EQ(Eval(lm, "return table.concat(heard, ',')"), "3:0,3:1,3:2");
    EXPECT_EQ(Eval(lm, "return video.dailyCount"), "1");
    EXPECT_EQ(Eval(lm, "return video:IsCanShow()"), "false");  // one check refused after the show
    EXPECT_EQ(Eval(lm, "return video:LogTag()"), "[RewardAd,name:video,pId:3]");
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
    )", "presenter");
    EXPECT_EQ(Eval(lm, "return table.concat(got, ',')"), "redeem:OnFullAdShow,redeem:OnVideoAdReward");
    EXPECT_EQ(Eval(lm, "return ran"), "2");

    test::LogCapture log;
    lm->DoString("host.Master.SPlayer.sg = {}", "none");
    sdk::ad::AdSdkPresenter::Instance().listener().OnFullAdFinish("x", [] {});
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

}  // namespace
