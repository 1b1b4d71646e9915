/*
 * Checks how SdkTest reads typed values from a JSON text and how Init combines the bridge's
 * configuration with switches that are already on.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"

namespace {

using sdk::bridge::SdkTest;

class SdkSwitchesTest : public test::SdkTestBase {};

TEST_F(SdkSwitchesTest, GetTestReadsMembersAndFallsBack) {
  SdkTest::SetTestConfig(R"({"log": true, "n": 7, "s": "x", "TestMode": "yes"})");
  EXPECT_TRUE(SdkTest::GetTest<bool>("log", false));
  EXPECT_EQ(SdkTest::GetTest<int>("n", -1), 7);
  EXPECT_EQ(SdkTest::GetTest<std::string>("s", ""), "x");
  EXPECT_FALSE(SdkTest::GetTest<bool>("TestMode", false));  // not a bool
  EXPECT_EQ(SdkTest::GetTest<int>("missing", 3), 3);
  EXPECT_TRUE(SdkTest::GetTest<bool>("", true));
  // Empty text, plain words, an array and a cut-off object all act like a configuration without
  // members: the default comes back and nothing is thrown.
  for (const char* bad : {"", "not json", "[1,2]", "{\"log\": tru"}) {
    SdkTest::SetTestConfig(bad);
    EXPECT_TRUE(SdkTest::GetTest<bool>("log", true)) << bad;
  }
}

TEST_F(SdkSwitchesTest, InitKeepsSwitchesAlreadyOn) {
  SdkTest::TestMode = true;
  engine::Platform::Set(engine::RuntimePlatform::Android);  // inert bridge: everything off
  // The inert configuration says false for both switches, so Init may turn a switch on but does
  // not turn one off.
  SdkTest::Init();
  EXPECT_TRUE(SdkTest::IsTestMode());
  EXPECT_FALSE(SdkTest::IsNeedLog());
  EXPECT_NE(SdkTest::TestConfig().find("\"log\": false"), std::string::npos);
}

}  // namespace
