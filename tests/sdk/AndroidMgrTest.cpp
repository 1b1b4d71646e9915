/*
 * Checks how Mgr picks and uses the Java bridge once the platform is Android and the bridge is
 * registered. GetBridge gives the Java bridge if the activity's description can be read and an
 * inert EmptyProxy if not. Calls made through Mgr are logged and reach Java. The last test follows
 * callbacks from Java threads through Loom's queue to the main thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "AndroidTestSupport.h"
#include "SdkFixture.h"
#include "sdk/bridge/android/RegisterAndroidBridge.h"
#include "support/LogCapture.h"

namespace ej = engine::java;
using sdk::bridge::Mgr;

namespace {

class AndroidMgrTest : public test::SdkTestBase {
 protected:
  void SetUp() override {
    test::SdkTestBase::SetUp();
    test::ResetTestSdk();
    engine::Platform::Set(engine::RuntimePlatform::Android);
    sdk::bridge::android::RegisterAndroidBridge();
  }
};

TEST_F(AndroidMgrTest, AndroidChoosesTheJavaBridge) {
  EXPECT_EQ(Mgr::GetBridge().TypeName(), "AndroidBridge");
  EXPECT_FALSE(sdk::Sdk::IsEmptyPackage());
  test::LogCapture log;
  EXPECT_EQ(Mgr::GetString("k", 1, "s"), "k:1:s");
  EXPECT_TRUE(log.Contains("UBridge:[GetString]--k--1--s=>k:1:s"));
  Mgr::Set("big", 0, false, "", sdk::SdkObject(int64_t{1} << 40));
  std::vector<std::string> calls = test::TakeCalls();
  // Earlier records come from building the bridge and from GetString, so the last one is compared.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "set|String:big|Integer:0|Boolean:false|String:|Long:1099511627776");
}

TEST_F(AndroidMgrTest, ADescriptionThatIsNotJsonLeavesTheInertBridge) {
  test::DescribeAs(std::string("<html>not json</html>"));
  test::LogCapture log;
  // The failed construction does not escape to the caller: it is logged as an error and the empty
  // bridge takes over.
  EXPECT_EQ(Mgr::GetBridge().TypeName(), "EmptyProxy");
  EXPECT_TRUE(sdk::Sdk::IsEmptyPackage());
  EXPECT_TRUE(log.Contains("not a JSON object", engine::LogType::Error));
  sdk::bridge::android::AndroidClass::Log();
  EXPECT_TRUE(log.Contains("UBridge:clazz: <html>not json</html>", engine::LogType::Warning));
}

TEST_F(AndroidMgrTest, JavaThreadCallbacksReachTheMainThreadThroughLoom) {
  sdk::utils::Loom::Initialize();
  std::mutex mutex;
  std::vector<std::string> onMain;
  std::atomic<int> offMain{0};
  Mgr::addAction(sdk::OnAction([&](const std::string& key, int32_t intValue, const std::string& strValue) {
    if (!sdk::utils::Loom::IsMainThread()) ++offMain;
    // The key and both values are copied into the queued action, because the listener's reference
    // parameters are gone by the time the frame runs it.
    sdk::utils::Loom::QueueOnMainThread([&, key, intValue, strValue] {
      EXPECT_TRUE(sdk::utils::Loom::IsMainThread());
      std::lock_guard lock(mutex);
      onMain.push_back(key + "," + std::to_string(intValue) + "," + strValue);
    });
  }));
  constexpr int kThreads = 3, kCalls = 20;
  sdk::bridge::SdkTest::NeedLog = false;
  // The call returns after the Java threads have made their 3 * 20 = 60 callbacks, so the counts
  // below are final.
  ASSERT_EQ(test::Callback("onFromThreads", {int32_t{kThreads}, int32_t{kCalls}, std::string("ad_onAdRewardVerify")}),
            ej::Value(int32_t{kThreads * kCalls}));
  EXPECT_EQ(offMain.load(), kThreads * kCalls);
  EXPECT_TRUE(onMain.empty());  // nothing runs before the next frame
  Frames(2);
  ASSERT_EQ(onMain.size(), static_cast<size_t>(kThreads * kCalls));
  // Counts per thread and ignores the order between threads. Thread 0, for instance, must have
  // left "ad_onAdRewardVerify,0,t0" 20 times.
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(
        std::count(onMain.begin(), onMain.end(), "ad_onAdRewardVerify," + std::to_string(t) + ",t" + std::to_string(t)),
        kCalls);
}

}  // namespace
