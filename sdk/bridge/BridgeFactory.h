#pragma once
// Factory for the Android bridge; the Android side registers it at start.
// Nothing set (or a factory that throws / yields none) selects the inert bridge.
#include <functional>
#include <memory>

#include "sdk/bridge/IBridge.h"

namespace sdk::bridge {

using AndroidBridgeFactory = std::function<std::unique_ptr<IBridge>()>;

void SetAndroidBridgeFactory(AndroidBridgeFactory factory);
AndroidBridgeFactory GetAndroidBridgeFactory();

}  // namespace sdk::bridge
