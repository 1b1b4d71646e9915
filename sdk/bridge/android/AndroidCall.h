#pragma once
// The host's callback object: implements the SDK layer's callback interface (a Java proxy) and
// hands each callback to the listeners of its operation, on the calling Java thread.
// Listener lists may change on the main thread while callbacks walk them (BridgeListeners).
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/java/Object.h"
#include "engine/java/Proxy.h"
#include "engine/java/Value.h"
#include "sdk/SdkAction.h"
#include "sdk/bridge/BridgeListeners.h"

namespace sdk::bridge::android {

class AndroidCall {
 public:
  static constexpr const char* kTypeName = "AndroidCall";

  // Implements the interface named by AndroidClass::_ILaneClass. Throws engine::java::JavaError.
  AndroidCall();
  AndroidCall(const AndroidCall&) = delete;
  AndroidCall& operator=(const AndroidCall&) = delete;

  // The one instance (the latest built).
  static std::shared_ptr<AndroidCall> _imp;

  const engine::java::Object& javaObject() const { return _proxy->object(); }

  // One callback: the interface method's name and its boxed arguments. nullopt for a name that
  // is none of the eleven (the proxy's defaults answer).
  std::optional<engine::java::Value> Invoke(const std::string& method, const std::vector<engine::java::Value>& args);

  // The listeners the callbacks go to (the bridge's registry).
  std::shared_ptr<BridgeListeners> listeners() const {
    std::lock_guard lock(_listenersMutex);
    return _listeners;
  }
  void UseListeners(std::shared_ptr<BridgeListeners> listeners) {
    std::lock_guard lock(_listenersMutex);
    _listeners = std::move(listeners);
  }

 private:
  // Callbacks arrive on Java threads while the registry may be handed over.
  mutable std::mutex _listenersMutex;
  std::shared_ptr<BridgeListeners> _listeners = std::make_shared<BridgeListeners>();
  std::vector<std::string> _methodNames;  // the eleven ILane names, in operation order
  std::unique_ptr<engine::java::Proxy> _proxy;
};

}  // namespace sdk::bridge::android
