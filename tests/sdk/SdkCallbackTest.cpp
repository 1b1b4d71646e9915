/*
 * Follows a reward from the proxy's listener calls to the main-thread queue. OnGameInit connects
 * Sdk to the bridge, Load2ShowRewardAd stores the callbacks, and a verify event queues the stored
 * reward callback, which runs in the next app().Step. The reward tests therefore call OnGameInit
 * first and compare counts before and after a step. The last test puts load on the same path from
 * several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SdkFixture.h"
#include "engine/core/Time.h"

namespace {

using sdk::Sdk;

class SdkCallbackTest : public test::SdkTestBase {};

TEST_F(SdkCallbackTest, RewardRunsOnceOnMainThreadInNextFrame) {
  Sdk::OnGameInit();
  int rewards = 0, fails = 0;
  int frame = -1;
  std::thread::id thread;
  Sdk::Load2ShowRewardAd(
      7, "{}",
      [&] {
        ++rewards;
        frame = engine::Time::frameCount();
        thread = std::this_thread::get_id();
      },
      [&] { ++fails; });
  // Read before the step, so the reward is expected at this number plus one: Step raises the frame
  // count before it runs the queue.
  int queuedFrame = engine::Time::frameCount();
  EXPECT_EQ(rewards, 0);  // the desktop callbacks ran synchronously; the reward waits for the queue
  app().Step(1.0 / 60);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(frame, queuedFrame + 1);
  EXPECT_EQ(thread, std::this_thread::get_id());
  // Further frames show that a queued action is taken off the queue once it has run.
  Frames(5);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(fails, 0);
  EXPECT_EQ(Sdk::GetInt("ad_rewardAdTimes", 0, ""), 1);
}

TEST_F(SdkCallbackTest, RewardVerifyFromAnotherThreadIgnoringCase) {
  Sdk::OnGameInit();
  std::atomic<int> rewards{0};
  Sdk::Load2ShowRewardAd(
      1, "", [&] { ++rewards; }, nullptr);
  app().Step(1.0 / 60);
  ASSERT_EQ(rewards, 1);
  // Joined before the next step, so the events are already queued, and the count that is still 1
  // shows that the calling thread did not run the reward itself.
  std::thread([] {
    Sdk::OnAction("AD_ONADREWARDVERIFY", 1, "");
    Sdk::OnAction("ad_onAdClosed", 1, "");
  }).join();
  EXPECT_EQ(rewards, 1);
  app().Step(1.0 / 60);
  EXPECT_EQ(rewards, 2);  // the stored callback runs on every verify until replaced
}

TEST_F(SdkCallbackTest, GameInitTwiceRegistersOneListener) {
  Sdk::OnGameInit();
  // A second registration would make one verify event queue two rewards, and the count below would
  // be 2.
  Sdk::OnGameInit();
  int rewards = 0;
  Sdk::Load2ShowRewardAd(
      2, "", [&] { ++rewards; }, nullptr);
  Frames(2);
  EXPECT_EQ(rewards, 1);
}

TEST_F(SdkCallbackTest, ConvenienceCallsUseTheirKeys) {
  EXPECT_EQ(Sdk::GetSysLanguageCode(), "en");
  EXPECT_EQ(Sdk::GetNetCountryCode(), "US");
  EXPECT_EQ(Sdk::GetNotchScreen(), -1);
  EXPECT_TRUE(Sdk::IsNetworkOk());
  EXPECT_FALSE(Sdk::IsUpdateUser());
  EXPECT_FALSE(Sdk::HasAmazon());
  EXPECT_TRUE(Sdk::Jump2PrivacyCenter("https://x"));
  EXPECT_TRUE(Sdk::HadInitNtpTime());
  EXPECT_FALSE(Sdk::GetHeader().empty());
  // The full-screen counter rises just for ad_showOrLoadAd, so the value 1 below shows which key
  // this call uses.
  EXPECT_TRUE(Sdk::Load2ShowAd(3, "", nullptr));
  EXPECT_EQ(Sdk::GetInt("ad_fullAdTimes", 0, ""), 1);
}

// SDK-layer threads fire callbacks while the main thread changes listeners and steps the queue.
TEST_F(SdkCallbackTest, ListenersAndQueueUnderConcurrentCallbacks) {
  sdk::utils::Loom::Initialize();  // as OnGameInit does
  auto& bridge = sdk::bridge::Mgr::GetBridge();
  std::atomic<int> delivered{0};
  // The closures copy this pointer, so the counter must outlive the queued actions; the frames
  // stepped after the joins empty the queue before the test returns.
  std::atomic<int>* counter = &delivered;
  auto listener = sdk::OnAction([counter](const std::string&, int32_t, const std::string&) {
    sdk::utils::Loom::QueueOnMainThread([counter] { ++*counter; });
  });
  bridge.listeners().Add(listener);
  std::vector<std::thread> threads;
  std::atomic<int> fired{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        bridge.Do("ad_load2ShowReward", t, false, "");
        ++fired;
      }
    });
  // Adds and removes a second listener while shows are in progress. It may catch some of the
  // events too, so the delivered total has a lower bound and no exact value.
  for (int i = 0; i < 300; ++i) {
    auto id = bridge.listeners().Add(listener);
    app().Step(1.0 / 60);
    bridge.listeners().Remove<sdk::OnAction>(id);
  }
  // Joining comes before the last frames, since an action queued after them would not be counted.
  for (auto& th : threads) th.join();
  Frames(3);
  EXPECT_EQ(fired.load(), 800);
  EXPECT_GE(delivered.load(), 800 * 5);  // the permanent listener's five callbacks per show
  // Four threads with 200 shows each must give exactly 800; a lower number would mean that
  // concurrent increments were lost.
  EXPECT_EQ(Sdk::GetInt("ad_rewardAdTimes", 0, ""), 800);
}

}  // namespace
