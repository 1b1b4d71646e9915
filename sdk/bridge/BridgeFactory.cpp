/*
 * Holds the process-wide Android bridge factory behind a mutex.
 */
#include "sdk/bridge/BridgeFactory.h"

#include <mutex>

namespace sdk::bridge {

namespace {
std::mutex g_lock;
AndroidBridgeFactory& Factory() {
  static AndroidBridgeFactory factory;
  return factory;
}
}  // namespace

void SetAndroidBridgeFactory(AndroidBridgeFactory factory) {
  std::lock_guard lock(g_lock);
  Factory() = std::move(factory);
}

AndroidBridgeFactory GetAndroidBridgeFactory() {
  std::lock_guard lock(g_lock);
  // Returns a copy, so the caller runs the factory outside the lock.
  return Factory();
}

}  // namespace sdk::bridge
