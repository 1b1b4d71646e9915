/*
 * Checks event tracking and the A/B service directly against the recording bridge. Events are
 * compared as the exact text sent, so key order and value forms are part of what is tested. A/B
 * reads go to the bridge and fall back on the caller's default, while updates arrive as fired
 * callbacks that wait for a frame before listeners run. The service's state is static, so it is
 * reset on both sides of a test.
 */
#include <gtest/gtest.h>

#include "RecordingBridge.h"
#include "sdk/track/SdkAb.h"
#include "sdk/track/SdkTrack.h"

namespace {

using sdk::SdkAb;
using sdk::SdkTrack;
using test::RecordingBridge;

class TrackTest : public test::SdkTestBase {
 protected:
  void SetUp() override {
    SdkTestBase::SetUp();
    RecordingBridge::Install();
    SdkAb::ResetForTests();
    sdk::utils::Loom::Initialize();
  }
  void TearDown() override {
    SdkAb::ResetForTests();
    SdkTestBase::TearDown();
  }
  static std::vector<test::BridgeCall> Tracks() { return RecordingBridge::Calls("track"); }
};

TEST_F(TrackTest, CommitSendsIndentedJsonInInsertionOrder) {
  struct Case {
    const char* what;
    std::function<void()> send;
    int32_t src;
    std::string json;
  };
  const Case cases[] = {
      {"int and absent", [] { SdkTrack::Track512Commit("redeem_c", 3, std::nullopt, std::nullopt); }, 512,
       "{\n  \"eventName\": \"redeem_c\",\n  \"eb_key1\": \"3\"\n}"},
      {"all absent", [] { SdkTrack::Track512Commit("redeem_s", std::nullopt, std::nullopt, std::nullopt); }, 512,
       "{\n  \"eventName\": \"redeem_s\"\n}"},
      {"text, int and pairs in order",
       [] {
         // The text and the number fill eb_key1 and eb_key2, -7 as text. The pairs keep the order
         // z, b given here and are not sorted, and the one without a value is left out.
         SdkTrack::Track513Commit("e", "a", -7, SdkTrack::KeyValues{{"z", "1"}, {"b", "2"}, {"gone", std::nullopt}});
       },
       513,
       "{\n  \"eventName\": \"e\",\n  \"eb_key1\": \"a\",\n  \"eb_key2\": \"-7\",\n  \"z\": \"1\",\n  \"b\": \"2\"\n}"},
      {"value forms and a pair named like the event member",
       [] {
         // The large number is 2^53 + 1, which a double cannot hold, so it would come out changed
         // if it were converted on the way. Putting EVENT_NAME replaces the value old and keeps
         // the member in first place.
         SdkTrack(512, "old")
             .Put("flag", true)
             .Put("off", false)
             .Put("big", int64_t{9007199254740993})
             .Put(SdkTrack::EVENT_NAME, "new")
             .Put("", "ignored")
             .Commit();
       },
       512,
       "{\n  \"eventName\": \"new\",\n  \"flag\": \"True\",\n  \"off\": \"False\",\n  \"big\": "
       "\"9007199254740993\"\n}"},
  };
  for (const auto& c : cases) {
    // Drops the previous case's event, so one recorded call is expected each time.
    RecordingBridge::ClearCalls();
    c.send();
    auto calls = Tracks();
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ(calls[0].op, "Do") << c.what;
    EXPECT_EQ(calls[0].intValue, c.src) << c.what;
    EXPECT_FALSE(calls[0].boolValue) << c.what;
    EXPECT_EQ(calls[0].strValue, c.json) << c.what;
  }
}

TEST_F(TrackTest, DuplicateKeysAreRefusedAndAbsentValuesRemove) {
  SdkTrack t(512, "e");
  t.Put("eb_key1", "a");
  // Put1 writes eb_key1, which is taken, so it throws instead of overwriting. Putting an absent
  // value under the key frees it, and the later Put1 succeeds.
  EXPECT_THROW(t.Put1("b"), sdk::DuplicateKeyError);
  t.Put("eb_key1", std::nullopt);
  EXPECT_TRUE(t.pairs().empty());
  t.Put1("b").Put12(std::nullopt, "c");  // the absent text is skipped, not a removal
  // The two pairs are eb_key1 with b and eb_key2 with c: skipping the first argument of Put12 left
  // b in place.
  ASSERT_EQ(t.pairs().size(), 2u);
  EXPECT_EQ(t.pairs()[0].second, "b");

  // Committed twice: each commit sends the pairs as they are then.
  t.Commit();
  t.Put("late", 1).Commit();
  auto calls = Tracks();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].strValue.find("late"), std::string::npos);
  EXPECT_NE(calls[1].strValue.find("\"late\": \"1\""), std::string::npos);
}

TEST_F(TrackTest, AbReadsReplaceOnlyTheBridgeDefault) {
  auto& s = RecordingBridge::S();
  // The bridge uses -1 for no value, so a configured -1 cannot be told from a missing one and x
  // gives the default 5. The values -2 and 0 are real answers and come back unchanged.
  s.ints["ab_intValue|x"] = -1;
  s.ints["ab_intValue|y"] = -2;
  s.ints["ab_intValue|z"] = 0;
  s.floats["ab_floatValue|f"] = 2.5f;
  s.strings["ab_stringValue|s"] = "abc";
  s.is["ab_booleanValue"] = true;
  EXPECT_EQ(SdkAb::GetAbIntValue("x", 5), 5);
  EXPECT_EQ(SdkAb::GetAbIntValue("y", 5), -2);
  EXPECT_EQ(SdkAb::GetAbIntValue("z", 5), 0);
  EXPECT_EQ(SdkAb::GetAbFloatValue("missing", 0.25f), 0.25f);
  EXPECT_EQ(SdkAb::GetAbFloatValue("f", 0.25f), 2.5f);
  EXPECT_EQ(SdkAb::GetAbStringValue("s", "d"), "abc");
  EXPECT_EQ(SdkAb::GetAbStringValue("missing", "d"), "");  // an empty text is returned as it is
  EXPECT_TRUE(SdkAb::IsRateOpen());
  auto rate = RecordingBridge::Calls("ab_booleanValue");
  ASSERT_EQ(rate.size(), 1u);
  // IsRateOpen is a boolean read with a fixed name, and it asks the bridge once.
  EXPECT_EQ(rate[0].strValue, "fun_rate_switch");
  EXPECT_EQ(RecordingBridge::Calls("ab_intValue")[0].strValue, "x");
}

TEST_F(TrackTest, AbSuccessRefreshesFlagAndRunsListenersOnMainThread) {
  auto& s = RecordingBridge::S();
  SdkAb::Init();
  SdkAb::Init();  // registers once
  EXPECT_EQ(RecordingBridge::ListenerCount(), 1u);
  EXPECT_FALSE(SdkAb::AllowGameFun());

  std::vector<std::string> ran;
  SdkAb::AddAbListener([&] { ran.push_back("a"); });
  auto removed = SdkAb::AddAbListener([&] { ran.push_back("removed"); });
  SdkAb::AddAbListener([&] { ran.push_back("b"); });
  // Removal goes by the handle that AddAbListener returned; the other two keep their order.
  SdkAb::RemoveAbListener(removed);

  {
    std::lock_guard l(s.lock);
    s.is["allowGameFun"] = true;
  }
  // The failure runs no listener. The success key in capitals still matches, so a and b run once
  // each.
  RecordingBridge::Fire("ab_onFailed", 0);
  RecordingBridge::Fire("AB_ONSUCCESS", 0);
  EXPECT_TRUE(ran.empty());  // queued, not run on the caller's thread
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  // The flag was false after Init and changed in the table since, so the success callback must
  // have read it again.
  EXPECT_TRUE(SdkAb::AllowGameFun());
}

TEST_F(TrackTest, NetworkTimeStaysKnownWithoutAskingAgain) {
  RecordingBridge::S().longs["ab_ntpTime"] = 1767225600123;
  EXPECT_FALSE(SdkAb::HadInitNtpTime());
  EXPECT_EQ(SdkAb::GetCurrentNtpTime(), 1767225600123);
  SdkAb::Init();
  int ntp = 0;
  SdkAb::AddNtpListener([&] { ++ntp; });
  // After the time callback the service knows that the network time is set. The list is cleared
  // next, so the last check proves that the later questions were answered without the bridge.
  RecordingBridge::Fire("ab_onCurrentServerTime", 0);
  Frames(1);
  EXPECT_EQ(ntp, 1);
  RecordingBridge::ClearCalls();
  EXPECT_TRUE(SdkAb::HadInitNtpTime());
  // The SDK facade answers through the A/B service once it is linked in.
  sdk::Sdk::SetNtpHooks(&SdkAb::HadInitNtpTime, &SdkAb::GetCurrentNtpTime);
  EXPECT_TRUE(sdk::Sdk::HadInitNtpTime());
  // Empties the hooks again so that the facade no longer calls into the A/B service.
  sdk::Sdk::SetNtpHooks({}, {});
  EXPECT_TRUE(RecordingBridge::Calls("ab_hasInitNtpTime").empty());
}

// The SDK's init runs SdkAb.Init through the hook.
TEST_F(TrackTest, SdkInitHookInitialisesAb) {
  // Set before the init, because Init reads the flag itself: it is true afterwards without a
  // success callback or a frame.
  RecordingBridge::S().is["allowGameFun"] = true;
  sdk::Sdk::SetAbInitHook(&SdkAb::Init);
  sdk::Sdk::OnGameInit();
  EXPECT_TRUE(SdkAb::AllowGameFun());
}

}  // namespace
