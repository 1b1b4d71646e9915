/*
 * Drives the placements from C++ and checks what they send to the bridge and how they treat its
 * callbacks. A placement becomes open to callbacks when a show is accepted or a test sets the
 * flag, and a close ends that state. Fired callbacks wait in the main-thread queue, so the tests
 * call Frames before looking at results. Bridge answers are set before the call that asks for
 * them, and recorded calls are cleared where a later check must see new ones alone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "AdFixture.h"
#include "sdk/ad/AdEvent.h"
#include "sdk/ad/AdSdkPresenter.h"
#include "sdk/track/SdkTrack.h"

namespace {

using namespace sdk::ad;
using namespace sdk::ad::position;
using test::RecordingBridge;

class AdPositionTest : public test::AdTest {};

TEST_F(AdPositionTest, CallbacksReachOnlyTheirPositionOnTheMainThread) {
  // Two placements share position 5 and one has position 6, so a callback for 5 must reach a and b
  // and leave other alone.
  RewardAd a("a", 5), b("b", 5), other("c", 6);
  std::vector<std::pair<int32_t, AdType>> heard;
  a.AddAdListener([&](int32_t p, AdType t) { heard.emplace_back(p, t); });
  other.AddAdListener([&](int32_t p, AdType t) { heard.emplace_back(p, t); });
  for (auto* ad : {&a, &b, &other}) ad->setCanCallBack(true);

  // Fired from a second thread and with AD_ in capitals: the key is matched without regard to
  // case, and heard stays empty after the join because delivery waits for the main thread's next
  // frame.
  std::thread([] { RecordingBridge::Fire("AD_onAdShow", 5); }).join();
  EXPECT_TRUE(heard.empty());
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::pair<int32_t, AdType>>{{5, AdType::AdShow}}));
  EXPECT_EQ(a.dailyCount(), 1);
  // The daily count goes up on the show callback itself, so b counts the show although it has no
  // listener.
  EXPECT_EQ(b.dailyCount(), 1);
  EXPECT_EQ(other.dailyCount(), 0);
}

TEST_F(AdPositionTest, IdleCallbacksAreIgnoredAndCloseEndsTheRequest) {
  FullAd ad("f", 3);
  std::vector<AdType> heard;
  ad.AddAdListener([&](int32_t, AdType t) { heard.push_back(t); });
  const char* keys[] = {"ad_onAdShow", "ad_onAdClicked", "ad_onAdRewardVerify", "ad_onAdFailed", "ad_onAdClosed"};
  // No request is open yet, so these five leave neither a listener call nor a count behind.
  for (auto* k : keys) RecordingBridge::Fire(k, 3);
  Frames(1);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(ad.dailyCount(), 0);

  ad.setCanCallBack(true);
  // Of the five, the load and the unknown key tell the listener nothing, the click and the close
  // are heard, and the show is dropped because the close has already ended the request.
  for (auto* k : {"ad_onAdLoaded", "ad_onAdClicked", "ad_onAdClosed", "ad_onAdShow", "ad_unknown"})
    RecordingBridge::Fire(k, 3);
  Frames(1);
  EXPECT_EQ(heard, (std::vector<AdType>{AdType::AdClick, AdType::AdClose}));  // the show came after the close
  EXPECT_FALSE(ad.canCallBack());
}

// Covers three requests on one placement: a refused show, a show that pays, and a load-and-show
// that fails. The two counters run through the whole test, so a callback kept from an earlier
// request would show up in a later check.
TEST_F(AdPositionTest, RewardedVideoPaysOnceAndRefusedShowsKeepNothing) {
  RewardAd ad("video", 7);
  int rewards = 0, fails = 0;
  ad.PreShow(nullptr);
  // A refused show must leave the placement closed to callbacks and drop the reward function, so
  // the verify fired below pays nothing. The failure function is not run for a refusal either, as
  // fails is still 0 after the second show.
  RecordingBridge::S().is["ad_showRewardAd"] = false;
  ad.ShowRewardAd([&] { ++rewards; }, [&] { ++fails; }, nullptr);
  EXPECT_FALSE(ad.canCallBack());
  RecordingBridge::Fire("ad_onAdRewardVerify", 7);
  Frames(1);
  EXPECT_EQ(rewards, 0);

  // The show itself is missing from this list because it is an Is call, which returns an answer,
  // and the list is limited to Do calls.
  EXPECT_EQ(Keys("Do"), (std::vector<std::string>{"ad_adPageShow", "ad_loadRewardAd", "ad_adPageClick"}));
  EXPECT_EQ(RecordingBridge::Calls("ad_adPageShow")[0].strValue, "{\"ext_key1\":\"video\"}");
  // Clears the page click of the first show, so that the check below sees the second show alone.
  RecordingBridge::ClearCalls();

  RecordingBridge::S().is["ad_showRewardAd"] = true;
  ad.ShowRewardAd([&] { ++rewards; }, [&] { ++fails; }, nullptr);
  EXPECT_TRUE(RecordingBridge::Calls("ad_adPageClick").empty());  // no page shown before this one
  // The second verify finds the reward function gone, so rewards stops at 1. The failure that
  // follows finds its function gone too.
  for (auto* k : {"ad_onAdShow", "ad_onAdRewardVerify", "ad_onAdRewardVerify", "ad_onAdFailed", "ad_onAdClosed"})
    RecordingBridge::Fire(k, 7);
  Frames(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(fails, 0);  // both callbacks were forgotten after the reward
  EXPECT_EQ(ad.dailyCount(), 1);

  ad.Load2ShowRewardAd([&] { ++rewards; }, [&] { ++fails; }, std::make_shared<AdEvent>());
  EXPECT_EQ(RecordingBridge::Calls("ad_load2ShowReward")[0].strValue, "{\"ext_key1\":\"video\"}");
  // Here the failure comes first and uses up the request: fails becomes 1, and the late verify
  // leaves rewards at 1.
  RecordingBridge::Fire("ad_onAdFailed", 7);
  RecordingBridge::Fire("ad_onAdRewardVerify", 7);
  Frames(1);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdPositionTest, EventsAreStampedWithThePlacementName) {
  auto e = std::make_shared<AdEvent>();
  // The absent first value is skipped, so 4 becomes ext_key2 with no ext_key1 before it. A boolean
  // is written as the text True, a null pointer as JSON null, and an entry with an empty key is
  // dropped.
  e->Put12(std::nullopt, 4).Put("vip", true).Put("none", nullptr).Put("", "ignored");
  RewardAd ad("shop", 2);
  ad.PreShow(e);
  EXPECT_EQ(RecordingBridge::Calls("ad_adPageShow")[0].strValue,
            "{\"ext_key2\":\"4\",\"vip\":\"True\",\"none\":null,\"ext_key1\":\"shop\"}");
  auto fresh = std::make_shared<AdEvent>();
  ad.PreShow(fresh);
  // PreShow writes the name into the caller's own event, so a second pass finds ext_key1 taken and
  // throws. An event therefore serves one call.
  EXPECT_THROW(ad.PreShow(fresh), sdk::DuplicateKeyError);  // the same event twice
  EXPECT_EQ(AdEvent::TextOf(nullptr), "{}");
}

TEST_F(AdPositionTest, FullScreenAndAppOpenShowThroughTheChain) {
  bool vip = false;
  FullAd full("full", 4);
  // The VIP filter reads the local flag at each check. The other filter refuses the first show
  // check and lets the second through.
  full.AddAdFilter({std::make_shared<filter::AdFilterVip>([&] { return vip; }),
                    std::make_shared<filter::AdFilterFirstNoShow>("full", "", 1, true)});
  EXPECT_TRUE(full.PreShow(nullptr));  // a load asks only the VIP filter
  // The stored count is still 0, which shows that the load did not use up the one refused check.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("AdFilter_First__full", 0), 0);
  int closed = 0;
  EXPECT_FALSE(full.CheckShow([&] { ++closed; }, nullptr));  // first check refused
  RecordingBridge::S().is["ad_showOrLoadAd"] = true;
  EXPECT_TRUE(full.CheckShow([&] { ++closed; }, nullptr));
  RecordingBridge::Fire("ad_onAdClosed", 4);
  Frames(1);
  // Two close functions were handed over but one ran: the refused show did not keep its own.
  EXPECT_EQ(closed, 1);
  vip = true;
  EXPECT_FALSE(full.PreShow(nullptr));

  OpenAd open("open", 8);
  RecordingBridge::S().is["ad_showOpenAd"] = true;
  // The bridge would accept this show, but without a PreShow the placement returns false before
  // asking it, as the empty call list below proves.
  EXPECT_FALSE(open.CheckShow(nullptr, nullptr));  // not loaded yet
  EXPECT_TRUE(RecordingBridge::Calls("ad_showOpenAd").empty());
  EXPECT_TRUE(open.PreShow());
  EXPECT_TRUE(open.CheckShow(nullptr, nullptr));
}

// Four visibility calls lead to one load and three visibility changes. The repeated true sends
// nothing to the bridge and is logged instead.
TEST_F(AdPositionTest, BannerLoadsOnceAndLogsRepeatedCalls) {
  BannerAd banner("b", 9, true);
  banner.setMargin(1, 2, 3, 4);
  test::LogCapture log;
  // The repeated call's message is expected with this switch on, so it is set before the first
  // SetVisible.
  sdk::bridge::SdkTest::NeedLog = true;
  banner.SetVisible(true, nullptr);
  banner.SetVisible(true, nullptr);
  EXPECT_TRUE(log.Contains("[BannerAd,name:b,pId:9]visible:True,hasVisible:True"));
  banner.SetVisible(false, nullptr);
  banner.SetVisible(true, nullptr);
  auto loads = RecordingBridge::Calls("ad_load2ShowBanner");
  ASSERT_EQ(loads.size(), 1u);
  // The margins are given as left, top, right and bottom, but the text lists left, right, top and
  // bottom. So 1, 2, 3, 4 appears as 1, 3, 2, 4.
  EXPECT_EQ(loads[0].strValue,
            "{\"isTop\":true,\"marginLeft\":1,\"marginRight\":3,\"marginTop\":2,\"marginBottom\":4,"
            "\"event\":{\"ext_key1\":\"b\"}}");
  std::vector<bool> visible;
  for (auto& c : RecordingBridge::Calls("ad_bannerVisible")) visible.push_back(c.boolValue);
  EXPECT_EQ(visible, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(banner.HasVisible());
  EXPECT_TRUE(banner.canCallBack());
}

TEST_F(AdPositionTest, NativeSendsItsFrameOnlyWhenChanged) {
  NativeAd native("n", 11);
  native.Load2Show(nullptr);
  native.updateXyWh(1, 2, 3, 4);
  native.updateXyWh(1, 2, 3, 4);
  native.SetVisible(false);
  native.CloseAd();
  // Load2Show accounts for the first three calls, the last of them the starting frame of zeros.
  // The first updateXyWh differs from it and is sent; the second is identical and is not.
  EXPECT_EQ(Keys("Do"), (std::vector<std::string>{"ad_load2ShowNative", "ad_nativeVisible", "ad_nativeUpdateXyWh",
                                                  "ad_nativeUpdateXyWh", "ad_nativeVisible", "ad_closeAd"}));
  auto frames = RecordingBridge::Calls("ad_nativeUpdateXyWh");
  EXPECT_EQ(frames[0].strValue, "{\"x\":0,\"y\":0,\"w\":0,\"h\":0}");
  EXPECT_EQ(frames[1].strValue, "{\"x\":1,\"y\":2,\"w\":3,\"h\":4}");
}

TEST_F(AdPositionTest, AGonePlacementIgnoresQueuedCallbacksAndLeavesTheBridge) {
  int heard = 0;
  {
    RewardAd ad("gone", 5);
    ad.setCanCallBack(true);
    ad.AddAdListener([&](int32_t, AdType) { ++heard; });
    EXPECT_EQ(RecordingBridge::ListenerCount(), 1u);
    // The callback is queued while the placement is alive and is run after the block has destroyed
    // it. Leaving the listener list is not enough here, because the queued work outlives the
    // object and must find out that it is gone.
    RecordingBridge::Fire("ad_onAdShow", 5);
  }
  EXPECT_EQ(RecordingBridge::ListenerCount(), 0u);
  Frames(1);
  EXPECT_EQ(heard, 0);
}

TEST_F(AdPositionTest, PresenterStubsFailAsNotImplemented) {
  RewardAd ad("p", 1);
  // Both calls must throw, so a caller cannot mistake them for a refused load or show.
  EXPECT_THROW(AdSdkPresenter::Instance().PreShow(ad), std::logic_error);
  EXPECT_THROW(AdSdkPresenter::Instance().CheckShowReward(ad, nullptr), std::logic_error);
}

}  // namespace
