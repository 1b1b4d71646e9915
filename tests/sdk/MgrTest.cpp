/*
 * Drives the static Mgr calls and the Sdk startup path through real proxies, checking which bridge
 * gets picked and what text reaches the log. The bridge is chosen on first use and then kept, so a
 * test that wants Android sets the platform and the factory before its first Mgr or Sdk call. The
 * base fixture drops the chosen bridge, the switches and the factory around each test. A
 * LogCapture has to exist before the calls whose lines are asserted, because the checks read what
 * it collected.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "support/LogCapture.h"

namespace {

using sdk::Sdk;
using sdk::SdkObject;
using sdk::bridge::Mgr;

class MgrTest : public test::SdkTestBase {};

// A stand-in for the Android bridge built by the registered factory.
class FakeAndroidBridge : public sdk::bridge::DefaultProxy {
 public:
  // Just the name differs from DefaultProxy, so other answers stay the desktop ones and the name
  // alone tells which bridge was picked.
  std::string TypeName() const override { return "AndroidBridge"; }
};

TEST_F(MgrTest, LogsEveryOperationInItsShape) {
  sdk::bridge::SdkTest::NeedLog = true;
  struct Case {
    std::function<void()> call;
    std::string line;
  };
  // Separators stay even around an empty argument: Set with 0, false, an empty string and an empty
  // SdkObject prints False, four dashes, then null. Calls with an answer append => and that
  // answer, and Jump prints its string before its int, the reverse of Is and the getters.
  std::vector<Case> cases = {
      {[] { Mgr::On("gameEnter", 0, ""); }, "UBridge:[On]--gameEnter--0--"},
      {[] { Mgr::Do("ad_loadAd", 3, true, "x"); }, "UBridge:[Do]--ad_loadAd--3--True--x"},
      {[] { Mgr::Set("engineLog", 0, false, "", SdkObject()); }, "UBridge:[Set]--engineLog--0--False----null"},
      {[] { Mgr::Set("k", 1, true, "s", SdkObject(int64_t{42})); }, "UBridge:[Set]--k--1--True--s--42"},
      {[] { Mgr::Is("networkOk", 0, ""); }, "UBridge:[Is]--networkOk--0--=>True"},
      {[] { Mgr::Is("updateUser", 0, ""); }, "UBridge:[Is]--updateUser--0--=>False"},
      {[] { Mgr::Jump("market", "", 0); }, "UBridge:[Jump]--market----0=>True"},
      {[] { Mgr::Jump("feedback", "a@b", 2); }, "UBridge:[Jump]--feedback--a@b--2=>True"},
      {[] { Mgr::GetInt("ab_intValue", 0, "lucky_gold_switch"); },
       "UBridge:[GetInt]--ab_intValue--0--lucky_gold_switch=>2"},
      {[] { Mgr::GetString("sysLanguageCode", 0, ""); }, "UBridge:[GetString]--sysLanguageCode--0--=>en"},
      {[] { Mgr::GetLong("unknown", 5, "q"); }, "UBridge:[GetLong]--unknown--5--q=>-1"},
      {[] { Mgr::GetFloat("unknown", 0, ""); }, "UBridge:[GetFloat]--unknown--0--=>-1"},
      {[] { Mgr::GetDouble("unknown", 0, ""); }, "UBridge:[GetDouble]--unknown--0--=>-1"},
      {[] { Mgr::GetObject("unknown", 0, ""); }, "UBridge:[GetObject]--unknown--0--=>null"},
  };
  for (auto& c : cases) {
    // Declared inside the loop so that the entries of one case do not count towards the next.
    test::LogCapture log;
    c.call();
    // The first case also triggers the choice of bridge, so the count of one requires that
    // choosing the desktop proxy logs nothing.
    ASSERT_EQ(log.entries().size(), 1u) << c.line;
    EXPECT_EQ(log.entries()[0].text, c.line);
    EXPECT_EQ(log.entries()[0].type, engine::LogType::Log);
  }
}

TEST_F(MgrTest, NoBridgeLinesWhileLogSwitchIsOff) {
  test::LogCapture log;
  Mgr::On("gameEnter", 0, "");
  Mgr::GetInt("versionCode", 0, "");
  EXPECT_FALSE(log.Contains("UBridge:"));
}

TEST_F(MgrTest, DesktopChoosesDefaultProxyOnce) {
  // The address is kept because a rebuilt proxy could report the same name; pointer identity shows
  // the first choice was reused.
  auto* first = &Mgr::GetBridge();
  EXPECT_EQ(first->TypeName(), "DefaultProxy");
  EXPECT_FALSE(Sdk::IsEmptyPackage());
  engine::Platform::Set(engine::RuntimePlatform::Android);
  EXPECT_EQ(&Mgr::GetBridge(), first);  // never revisited
}

// A null factory, a throwing one and one that returns null all end the same way: the exception
// stays inside GetBridge, EmptyProxy takes over and one error is logged.
TEST_F(MgrTest, AndroidFallsBackToInertBridge) {
  struct Case {
    const char* name;
    sdk::bridge::AndroidBridgeFactory factory;
  };
  std::vector<Case> cases = {
      {"missing", nullptr},
      {"throws", []() -> std::unique_ptr<sdk::bridge::IBridge> { throw std::runtime_error("bad description"); }},
      {"yields none", []() -> std::unique_ptr<sdk::bridge::IBridge> { return nullptr; }},
  };
  for (auto& c : cases) {
    // Once made, the choice sticks, so it is dropped before the next factory is installed;
    // otherwise the later cases would still see the first case's proxy.
    Mgr::ResetForTests();
    engine::Platform::Set(engine::RuntimePlatform::Android);
    sdk::bridge::SetAndroidBridgeFactory(c.factory);
    test::LogCapture log;
    EXPECT_EQ(Mgr::GetBridge().TypeName(), "EmptyProxy") << c.name;
    EXPECT_TRUE(Sdk::IsEmptyPackage()) << c.name;
    // Read after both queries above, so the count of one also shows that asking again does not
    // repeat the failed attempt.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1) << c.name;
  }
}

TEST_F(MgrTest, AndroidUsesRegisteredFactory) {
  engine::Platform::Set(engine::RuntimePlatform::Android);
  sdk::bridge::SetAndroidBridgeFactory([] { return std::make_unique<FakeAndroidBridge>(); });
  EXPECT_EQ(Mgr::GetBridge().TypeName(), "AndroidBridge");
  EXPECT_FALSE(Sdk::IsEmptyPackage());
}

TEST_F(MgrTest, GameInitAnnouncesBridgeAndTurnsLogOn) {
  test::LogCapture log;
  int abInits = 0;
  // The hook must be in place before OnGameInit, which runs it once during startup.
  Sdk::SetAbInitHook([&] { ++abInits; });
  Sdk::OnGameInit();
  EXPECT_TRUE(log.Contains("DefaultProxy--Version:SDK_18.0.0", engine::LogType::Warning));
  EXPECT_EQ(abInits, 1);
  // The desktop test configuration turns the bridge log on; "testmode" is not "TestMode".
  EXPECT_TRUE(Sdk::NeedLog());
  EXPECT_FALSE(sdk::bridge::SdkTest::IsTestMode());
  EXPECT_TRUE(log.Contains("UBridge:testConfig--"));
  // The switch starts off, so this line can appear only if startup reads the test configuration
  // before it sends GameInit.
  EXPECT_TRUE(log.Contains("UBridge:[On]--GameInit--0--"));
}

TEST_F(MgrTest, GameInitOnInertBridgeWarnsAndKeepsLogOff) {
  // With no factory registered, Android gets the inert bridge, whose test configuration has log
  // set to false.
  engine::Platform::Set(engine::RuntimePlatform::Android);
  test::LogCapture log;
  Sdk::OnGameInit();
  EXPECT_TRUE(log.Contains("EmptyProxy--Version:SDK_18.0.0", engine::LogType::Warning));
  EXPECT_FALSE(Sdk::NeedLog());
}

TEST_F(MgrTest, GameInitAnnouncesAndroidBridgeThroughBridgeLog) {
  engine::Platform::Set(engine::RuntimePlatform::Android);
  sdk::bridge::SetAndroidBridgeFactory([] { return std::make_unique<FakeAndroidBridge>(); });
  test::LogCapture log;
  Sdk::OnGameInit();
  // A bridge made by the factory is announced as a UBridge line of type Log, while the desktop and
  // inert proxies are announced as warnings.
  EXPECT_TRUE(log.Contains("UBridge:AndroidBridge--Version:SDK_18.0.0", engine::LogType::Log));
}

TEST_F(MgrTest, SwitchSettersSendTheirKeys) {
  // Turns the bridge log on so the next setter leaves a line; the capture starts afterwards and
  // does not hold this call's own output.
  sdk::bridge::SdkTest::SetEngineLog(true);
  test::LogCapture log;
  sdk::bridge::SdkTest::SetTestMode(true);
  EXPECT_TRUE(sdk::bridge::SdkTest::IsTestMode());
  EXPECT_TRUE(log.Contains("UBridge:[Set]--testMode--0--True----null"));
}

}  // namespace
