/*
 * Pins the fixed answers of the two built-in bridges, DefaultProxy for the desktop and EmptyProxy
 * as the inert fallback, mostly by sending the same keys to both and comparing against tables. The
 * proxies are members of the fixture and are called directly, so Mgr's choice of bridge plays no
 * part. The later tests follow the ad flow: a show request calls the OnAction listeners before Do
 * or Is returns, and raises counters that are read back through GetInt.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SdkFixture.h"
#include "engine/base/Clock.h"
#include "support/LogCapture.h"

namespace {

using sdk::bridge::DefaultProxy;
using sdk::bridge::EmptyProxy;
using sdk::bridge::IBridge;

class ProxyTest : public test::SdkTestBase {
 protected:
  // Both proxies are new for each test, so listeners do not carry over. The table behind the ab_
  // keys is set through static calls and is restored by the base fixture instead.
  DefaultProxy desktop;
  EmptyProxy inert;
};

// "d" is the desktop answer, "e" the inert one.
TEST_F(ProxyTest, IsAnswers) {
  struct Case {
    const char* key;
    const char* str;
    bool d, e;
  };
  // Keys are matched with case: networkOk is true but NetworkOk falls through to false, like an
  // unknown key. For ab_booleanValue the string names a table entry, so fun_rate_switch, which
  // reads as 1 on the desktop and 0 on the inert proxy, gives true and false, and an absent entry
  // gives false.
  const Case cases[] = {
      {"ad_showOrLoadAd", "", true, false},
      {"ad_showOpenAd", "", true, true},
      {"ad_showAd", "", true, true},
      {"ad_showRewardAd", "", true, true},
      {"ad_hadCache", "", true, true},
      {"networkOk", "", true, true},
      {"sdkReady", "", true, true},
      {"ab_hasInitNtpTime", "", true, true},
      {"allowGameFun", "", true, true},
      {"updateUser", "", false, false},
      {"NetworkOk", "", false, false},
      {"isInstalled", "com.x", false, false},
      {"ab_booleanValue", "fun_rate_switch", true, false},
      {"ab_booleanValue", "audit_mode_switch", false, false},
      {"ab_booleanValue", "missing", false, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(desktop.Is(c.key, 0, c.str), c.d) << c.key << " " << c.str;
    EXPECT_EQ(inert.Is(c.key, 0, c.str), c.e) << c.key << " " << c.str;
  }
}

TEST_F(ProxyTest, NumberAnswers) {
  struct Case {
    const char* key;
    const char* str;
    int32_t d, e;
  };
  // A table entry answers its own number even when that is 0, while an absent one answers -1, so
  // callers can tell a switch that is off from one that does not exist. The ad counter starts at 0
  // because no ad has been shown yet.
  const Case cases[] = {
      {"ab_intValue", "lucky_gold_switch", 2, 0},
      {"ab_intValue", "fun_rate_switch", 1, 0},
      {"ab_intValue", "missing", -1, -1},
      {"notchScreen", "", -1, -1},
      {"versionCode", "", -1, -1},
      {"ad_rewardAdTimes", "", 0, 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(desktop.GetInt(c.key, 0, c.str), c.d) << c.key << " " << c.str;
    EXPECT_EQ(inert.GetInt(c.key, 0, c.str), c.e) << c.key << " " << c.str;
  }
  // Both proxies go through the same checks by way of the interface; comparing the pointer with
  // desktop picks the expected value where their tables differ.
  for (IBridge* b : {static_cast<IBridge*>(&desktop), static_cast<IBridge*>(&inert)}) {
    EXPECT_EQ(b->GetFloat("ab_floatValue", 0, "game_gold_switch"), b == &desktop ? 1.0f : 0.0f);
    EXPECT_EQ(b->GetFloat("ab_floatValue", 0, "missing"), -1.0f);
    EXPECT_EQ(b->GetFloat("other", 0, ""), -1.0f);
    EXPECT_EQ(b->GetDouble("anything", 0, ""), -1.0);
    EXPECT_EQ(b->GetLong("anything", 0, ""), -1);
    // Compared for exact equality, so both reads must see the same clock value; a clock running on
    // between them could break this by a millisecond.
    EXPECT_EQ(b->GetLong("ab_ntpTime", 0, ""), engine::Clock::UnixMillis());
    EXPECT_TRUE(b->GetObject("anything", 0, "").IsNone());
    EXPECT_TRUE(b->Jump("market", "", 0));
    // An unknown target is answered with true as well, so the result of Jump does not tell that
    // anything was opened.
    EXPECT_TRUE(b->Jump("nobody-knows", "x", 1));
  }
}

TEST_F(ProxyTest, StringAnswers) {
  struct Case {
    const char* key;
    const char* str;
    std::string d, e;
  };
  // ab_stringValue gives table numbers as text, so lucky_gift_switch reads "1" on the desktop and
  // "0" on the inert proxy. An absent entry gives an empty string, as an unknown key does, not the
  // text "-1".
  const Case cases[] = {
      {"sysLanguageCode", "", "en", "en"},
      {"sysCountryCode", "", "US", "US"},
      {"ab_ntpCountryCode", "", "US", "US"},
      {"crashReportId", "", "", ""},
      {"mediaSource", "", "", ""},
      {"mediaSourceAdSet", "", "", ""},
      {"gaId", "", "", ""},
      {"unknown", "", "", ""},
      {"ab_stringValue", "lucky_gift_switch", "1", "0"},
      {"ab_stringValue", "missing", "", ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(desktop.GetString(c.key, 0, c.str), c.d) << c.key;
    EXPECT_EQ(inert.GetString(c.key, 0, c.str), c.e) << c.key;
  }
  // For host, appName and email just the presence or absence of text is checked, so their values
  // can change without touching this test.
  EXPECT_FALSE(desktop.GetString("host", 0, "").empty());
  EXPECT_EQ(inert.GetString("host", 0, ""), "");
  EXPECT_EQ(inert.GetString("header", 0, ""), "");
  EXPECT_FALSE(inert.GetString("appName", 0, "").empty());
  EXPECT_FALSE(inert.GetString("email", 0, "").empty());

  // The text is parsed before comparing, so member order and spacing do not matter here, but the
  // spelling of the names does.
  auto config = nlohmann::json::parse(desktop.GetString("testConfig", 0, ""));
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ(config, (nlohmann::json{{"log", true}, {"testmode", true}, {"adtest", true}}));
  auto inertConfig = nlohmann::json::parse(inert.GetString("testConfig", 0, ""));
  EXPECT_EQ(inertConfig, (nlohmann::json{{"log", false}, {"testmode", false}, {"adtest", false}}));
}

TEST_F(ProxyTest, HeaderKeepsMemberOrderAndKinds) {
  // ordered_json keeps members in the order they were read; plain json would sort them by name and
  // the order check below would prove nothing.
  auto header = nlohmann::ordered_json::parse(desktop.GetString("header", 0, ""));
  std::vector<std::string> names;
  for (auto it = header.begin(); it != header.end(); ++it) names.push_back(it.key());
  // The whole list is compared, so a member added to, removed from or moved within the header
  // needs the same change here.
  const std::vector<std::string> expected = {"version_code",
                                             "media_source",
                                             "dpi",
                                             "imsi",
                                             "screen_height",
                                             "country",
                                             "adset",
                                             "is_upgrade_user",
                                             "imei",
                                             "google_aid",
                                             "uuid",
                                             "os",
                                             "version_name",
                                             "package_name",
                                             "screen_width",
                                             "android_id",
                                             "os_language",
                                             "product_id",
                                             "stats_sdk_version",
                                             "net",
                                             "idfv",
                                             "adgroup",
                                             "os_version",
                                             "phone_model",
                                             "install_days",
                                             "ab_test",
                                             "campaign"};
  EXPECT_EQ(names, expected);
  // The JSON comparison is sensitive to kind: the number 13 passes, while the string "13" would
  // not.
  EXPECT_EQ(header["version_code"], 13);
  EXPECT_EQ(header["country"], "CA");
  EXPECT_EQ(header["ab_test"], -1);
  // Both members must carry the same identifier, whatever it is.
  EXPECT_EQ(header["android_id"], header["uuid"]);
  EXPECT_EQ(header["phone_model"], "iPad Air 2");
}

TEST_F(ProxyTest, SetTestJsonReplacesTable) {
  // The new table replaces the old one without merging: lucky_gold_switch answered 2 before and
  // now counts as absent, giving -1. The number 1 under vip is read as true.
  DefaultProxy::SetTestJson({{"vip", 1}});
  EXPECT_TRUE(desktop.Is("ab_booleanValue", 0, "vip"));
  EXPECT_EQ(desktop.GetInt("ab_intValue", 0, "lucky_gold_switch"), -1);
  EXPECT_EQ(DefaultProxy::GetTestJson(), (nlohmann::json{{"vip", 1}}));
  EXPECT_EQ(inert.GetInt("ab_intValue", 0, "lucky_gold_switch"), 0);  // separate tables
}

using Calls = std::vector<std::tuple<int, std::string, int32_t>>;  // listener, key, int

TEST_F(ProxyTest, RewardSequenceRunsPerListenerInOrder) {
  const std::vector<std::string> five = {"ad_onAdShow", "ad_onAdVideoStarted", "ad_onAdVideoComplete",
                                         "ad_onAdRewardVerify", "ad_onAdClosed"};
  for (IBridge* b : {static_cast<IBridge*>(&desktop), static_cast<IBridge*>(&inert)}) {
    // The listeners stay registered and refer to this local, so a bridge must not fire again once
    // its round of the loop has ended.
    Calls calls;
    for (int n : {1, 2})
      b->listeners().Add(sdk::OnAction([&calls, n](const std::string& k, int32_t i, const std::string& s) {
        EXPECT_EQ(s, "");
        calls.emplace_back(n, k, i);
      }));
    // The int passed here, 7, comes back in the callbacks, which is how a listener knows which
    // request an event belongs to.
    b->Do("ad_load2ShowReward", 7, false, "{}");
    // The first listener gets all five events before the second gets its first one: (1,
    // ad_onAdShow, 7) to (1, ad_onAdClosed, 7), then the same five for listener 2. Calling both
    // listeners event by event would fail this comparison.
    Calls expected;
    for (int n : {1, 2})
      for (auto& k : five) expected.emplace_back(n, k, 7);
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(b->GetInt("ad_rewardAdTimes", 0, ""), 1);

    calls.clear();
    // Asking through Is runs the same sequence as Do, so two listeners with five events make 10
    // calls. The reward counter goes to 2 and the full-screen counter stays at 0.
    EXPECT_TRUE(b->Is("ad_showRewardAd", 4, ""));
    EXPECT_EQ(calls.size(), 10u);
    EXPECT_EQ(b->GetInt("ad_rewardAdTimes", 0, ""), 2);
    EXPECT_EQ(b->GetInt("ad_fullAdTimes", 0, ""), 0);
  }
}

TEST_F(ProxyTest, FullScreenAdsFireShowAndClose) {
  for (IBridge* b : {static_cast<IBridge*>(&desktop), static_cast<IBridge*>(&inert)}) {
    Calls calls;
    auto id = b->listeners().Add(
        sdk::OnAction([&](const std::string& k, int32_t i, const std::string&) { calls.emplace_back(1, k, i); }));
    bool shown = b->Is("ad_showOrLoadAd", 3, "");
    // The inert proxy answers false here and yet fires show and close and raises its counter, so a
    // false answer does not mean that no callbacks ran.
    EXPECT_EQ(shown, b == &desktop);
    EXPECT_EQ(b->GetInt("ad_fullAdTimes", 0, ""), 1);
    b->Is("ad_showAd", 5, "");
    b->Is("ad_showOpenAd", 6, "");
    EXPECT_EQ(calls, (Calls{{1, "ad_onAdShow", 3},
                            {1, "ad_onAdClosed", 3},
                            {1, "ad_onAdShow", 5},
                            {1, "ad_onAdClosed", 5},
                            {1, "ad_onAdShow", 6},
                            {1, "ad_onAdClosed", 6}}));
    EXPECT_EQ(b->GetInt("ad_fullAdTimes", 0, ""), 1);  // only showOrLoadAd counts
    // Removal needs both the listener type and the id that Add returned.
    b->listeners().Remove<sdk::OnAction>(id);
    calls.clear();
    // With no listener left the show still counts, which is why the reward counter reads 1 further
    // down.
    b->Do("ad_load2ShowReward", 1, false, "");
    EXPECT_TRUE(calls.empty());
    b->Do("ad_loadAd", 1, false, "");  // other Do keys do nothing
    EXPECT_EQ(b->GetInt("ad_rewardAdTimes", 0, ""), 1);
  }
}

TEST_F(ProxyTest, ThrowingListenerIsLoggedAndAnswersEmpty) {
  int later = 0;
  // Throws on the show event but accepts the close event, so the failure hits one step of the
  // sequence and not the whole of it.
  desktop.listeners().Add(sdk::OnAction([](const std::string& k, int32_t, const std::string&) {
    if (k == "ad_onAdShow") throw std::runtime_error("boom");
  }));
  desktop.listeners().Add(sdk::OnAction([&](const std::string&, int32_t, const std::string&) { ++later; }));
  test::LogCapture log;
  // The same request answers true when no listener throws; here the exception is caught inside the
  // proxy and turns the answer into false.
  EXPECT_FALSE(desktop.Is("ad_showAd", 1, ""));
  // The second listener receives both ad_onAdShow and ad_onAdClosed, so the failure neither skips
  // it nor cuts the sequence short.
  EXPECT_EQ(later, 2);  // other listeners still run
  EXPECT_TRUE(log.Contains("UBridge:DefaultProxy.On(ad_onAdShow,1,) listener failed :boom", engine::LogType::Error));
}

}  // namespace
