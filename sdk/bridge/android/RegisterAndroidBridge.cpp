/*
 * Hands the SDK two callables: a factory that makes a new AndroidBridge on each call, and a hook
 * that logs the bridge description.
 */
#include "sdk/Sdk.h"
#include "sdk/bridge/android/AndroidClass.h"
#include "sdk/bridge/android/RegisterAndroidBridge.h"

#include "sdk/bridge/BridgeFactory.h"
#include "sdk/bridge/android/AndroidBridge.h"

namespace sdk::bridge::android {

void RegisterAndroidBridge() {
  SetAndroidBridgeFactory([]() -> std::unique_ptr<IBridge> { return std::make_unique<AndroidBridge>(); });
  sdk::Sdk::SetDescriptionLogHook([] { AndroidClass::Log(); });
}

}  // namespace sdk::bridge::android
