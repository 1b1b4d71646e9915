#pragma once
// The host's callback object: implements the SDK layer's callback interface (a Java proxy) and
// hands each callback to the listeners of its operation, on the calling Java thread.
// Listener lists may change on the main thread while callbacks walk them: each list is an
// immutable snapshot swapped under its lock, and listeners run outside the lock.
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

  ActionId addAction(OnAction action) { return _onActions.Add(std::move(action)); }
  ActionId addAction(DoAction action) { return _doActions.Add(std::move(action)); }
  ActionId addAction(IsAction action) { return _isActions.Add(std::move(action)); }
  ActionId addAction(JumpAction action) { return _jumpActions.Add(std::move(action)); }
  ActionId addAction(SetAction action) { return _setActions.Add(std::move(action)); }
  ActionId addAction(GetIntAction action) { return _getIntActions.Add(std::move(action)); }
  ActionId addAction(GetStringAction action) { return _getStringActions.Add(std::move(action)); }
  ActionId addAction(GetLongAction action) { return _getLongActions.Add(std::move(action)); }
  ActionId addAction(GetFloatAction action) { return _getFloatActions.Add(std::move(action)); }
  ActionId addAction(GetDoubleAction action) { return _getDoubleActions.Add(std::move(action)); }
  ActionId addAction(GetObjectAction action) { return _getObjectActions.Add(std::move(action)); }
  void removeOnAction(ActionId id) { _onActions.Remove(id); }
  void removeDoAction(ActionId id) { _doActions.Remove(id); }
  void removeIsAction(ActionId id) { _isActions.Remove(id); }
  void removeJumpAction(ActionId id) { _jumpActions.Remove(id); }
  void removeSetAction(ActionId id) { _setActions.Remove(id); }
  void removeGetIntAction(ActionId id) { _getIntActions.Remove(id); }
  void removeGetStringAction(ActionId id) { _getStringActions.Remove(id); }
  void removeGetLongAction(ActionId id) { _getLongActions.Remove(id); }
  void removeGetFloatAction(ActionId id) { _getFloatActions.Remove(id); }
  void removeGetDoubleAction(ActionId id) { _getDoubleActions.Remove(id); }
  void removeGetObjectAction(ActionId id) { _getObjectActions.Remove(id); }

 private:
  static ActionId NextId();

  template <class F>
  class Listeners {
   public:
    using Items = std::vector<std::pair<ActionId, F>>;
    ActionId Add(F f) {
      ActionId id = NextId();
      std::lock_guard lock(_mutex);
      auto next = std::make_shared<Items>(*_items);
      next->emplace_back(id, std::move(f));
      _items = std::move(next);
      return id;
    }
    void Remove(ActionId id) {
      std::lock_guard lock(_mutex);
      auto next = std::make_shared<Items>(*_items);
      std::erase_if(*next, [id](const auto& item) { return item.first == id; });
      _items = std::move(next);
    }
    std::shared_ptr<const Items> Snapshot() const {
      std::lock_guard lock(_mutex);
      return _items;
    }

   private:
    mutable std::mutex _mutex;
    std::shared_ptr<const Items> _items = std::make_shared<const Items>();
  };

  Listeners<OnAction> _onActions;
  Listeners<DoAction> _doActions;
  Listeners<IsAction> _isActions;
  Listeners<JumpAction> _jumpActions;
  Listeners<SetAction> _setActions;
  Listeners<GetIntAction> _getIntActions;
  Listeners<GetStringAction> _getStringActions;
  Listeners<GetLongAction> _getLongActions;
  Listeners<GetFloatAction> _getFloatActions;
  Listeners<GetDoubleAction> _getDoubleActions;
  Listeners<GetObjectAction> _getObjectActions;
  std::vector<std::string> _methodNames;  // the eleven ILane names, in operation order
  std::unique_ptr<engine::java::Proxy> _proxy;
};

}  // namespace sdk::bridge::android
