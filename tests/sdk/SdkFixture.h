#pragma once
// A fresh engine with no bridge chosen, switches off and an empty main-thread queue.
#include "sdk/Sdk.h"
#include "sdk/bridge/BridgeFactory.h"
#include "sdk/bridge/DefaultProxy.h"
#include "sdk/bridge/EmptyProxy.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/SdkTest.h"
#include "sdk/utils/Loom.h"
#include "support/EngineFixture.h"

namespace test {

inline void ResetSdk() {
  sdk::utils::Loom::ResetForTests();
  sdk::bridge::Mgr::ResetForTests();
  sdk::bridge::SdkTest::ResetForTests();
  sdk::bridge::DefaultProxy::ResetForTests();
  sdk::bridge::EmptyProxy::ResetForTests();
  sdk::bridge::SetAndroidBridgeFactory(nullptr);
  sdk::Sdk::ResetForTests();
}

class SdkTestBase : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetSdk();
  }
  void TearDown() override {
    ResetSdk();
    EngineTest::TearDown();
  }
};

}  // namespace test
