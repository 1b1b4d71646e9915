/*
 * Loads the test configuration through Mgr and derives the log and test switches from it; the
 * setters change a switch and also tell the bridge.
 */
#include "sdk/bridge/SdkTest.h"

#include "sdk/SdkConst.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/SdkLog.h"

namespace sdk::bridge {

std::string SdkTest::TestConfig() {
  std::lock_guard lock(_lock);
  return _testConfig;
}

void SdkTest::SetTestConfig(const std::string& config) {
  std::lock_guard lock(_lock);
  _testConfig = config;
}

void SdkTest::Init() {
  SetTestConfig(Mgr::GetString(SdkConst::TEST_CONFIG, 0, ""));
  // A switch that is already on stays on. With {"log":true}, "enginelog" falls back to false and
  // "log" then turns logging on.
  if (!NeedLog) {
    NeedLog = GetTest<bool>("enginelog", false);
    if (!NeedLog) NeedLog = GetTest<bool>("log", false);
  }
  if (!TestMode) TestMode = GetTest<bool>("TestMode", false);
  if (NeedLog) SdkLog::Log("testConfig--", TestConfig());
}

void SdkTest::SetEngineLog(bool isLog) {
  NeedLog = isLog;
  Mgr::Set(SdkConst::ENGINE_LOG, 0, isLog, "", SdkObject());
}

void SdkTest::SetTestMode(bool isTestMode) {
  TestMode = isTestMode;
  Mgr::Set(SdkConst::TEST_MODE, 0, isTestMode, "", SdkObject());
}

void SdkTest::ResetForTests() {
  NeedLog = false;
  TestMode = false;
  SetTestConfig("");
}

}  // namespace sdk::bridge
