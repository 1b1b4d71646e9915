#pragma once
// Installs the Android bridge's factory for Mgr (call once at start, before the first SDK call).
namespace sdk::bridge::android {

void RegisterAndroidBridge();

}  // namespace sdk::bridge::android
