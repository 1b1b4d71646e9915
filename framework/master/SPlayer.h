#pragma once
// Facade over the scripts' `player` table: the game clock, the per-frame and per-second ticks,
// and the presenter registry. The scripts set the table statics before any presenter runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "framework/master/SEventDispatch.h"
#include "framework/master/SLockList.h"

class SPresenter;

namespace Master {

class SPlayer {
 public:
  using Action = std::function<void()>;
  enum class EventType { OnSecondTick = 0, OnUpdate = 1 };

  class Listener {
   public:
    void OnUpdate(const ObjKey& objKey, Action callback) {
      SPlayer::AddListener(objKey, "OnUpdate", std::move(callback));
    }
    void OnSecondTick(const ObjKey& objKey, Action callback) {
      SPlayer::AddListener(objKey, "OnSecondTick", std::move(callback));
    }
  };

  static inline engine::lua::LuaRef player;
  static inline engine::lua::LuaRef sui;
  static inline engine::lua::LuaRef LanguageConfig;
  static inline engine::lua::LuaRef sg;
  static inline SPlayer* instance = nullptr;
  static inline bool isRunning = false;
  static inline Listener listener;

  // player.time (Unix seconds); 0 without a player table.
  static int64_t curTime();
  // player.date exists, its requestTimeOk is true and curTime is not 0.
  static bool isTimeOk();
  static bool openMoney();
  static bool IsEmptyPackage() { return false; }

  // Starts the per-frame save of the record store through player:AddListener.
  static void Init();
  // player:AddListener(key, type, update); type is "OnUpdate" or "OnSecondTick".
  static void AddListener(const ObjKey& key, const std::string& type, Action update);
  // player:RemoveAllListener(key), then the key is removed from every registered presenter
  // listener (see AddRemoveListenerHook).
  static void RemoveAllListener(const ObjKey& key);
  // Called by RemoveAllListener with the key; presenters of later libraries register here.
  static void AddRemoveListenerHook(const std::string& name, std::function<void(const ObjKey&)> hook);

  // A new presenter of type T from its registered factory; an unknown type throws
  // std::runtime_error.
  template <class T>
  static std::shared_ptr<T> GetPresenter() {
    auto it = Factories().find(typeid(T));
    if (it == Factories().end()) throw std::runtime_error("SPlayer.GetPresenter: unknown presenter type");
    return std::static_pointer_cast<T>(it->second());
  }
  template <class T>
  static void RegisterPresenter(std::function<std::shared_ptr<T>()> factory) {
    Factories()[typeid(T)] = [f = std::move(factory)]() -> std::shared_ptr<SPresenter> { return f(); };
  }

  // Tests: forgets the tables, the hooks and the running flag (presenter factories stay).
  static void Reset();

  bool _isGameInitFinish = false;

 private:
  using Factory = std::function<std::shared_ptr<SPresenter>()>;
  static std::unordered_map<std::type_index, Factory>& Factories();
  static std::vector<std::pair<std::string, std::function<void(const ObjKey&)>>>& RemoveHooks();
};

}  // namespace Master
