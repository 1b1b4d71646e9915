#pragma once
// The game's day clock: whole Unix seconds anchored on server answers the scripts feed in,
// advanced once per second between them and never moved back. Signals day rollovers at local
// (or UTC) midnight, measures offline and play time, and persists them as GameTimeData.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/master/GameTimeData.h"
#include "host/ActionContainer.h"

namespace Master {

class SDateManager {
 public:
  using Action = std::function<void()>;
  using TimeAction = std::function<void(int64_t)>;

  SDateManager() = default;
  SDateManager(const SDateManager&) = delete;
  SDateManager& operator=(const SDateManager&) = delete;

  int64_t countdownNewDay() const { return _countdownNewDay; }
  bool requestTimeOk() const { return _requestTimeOk; }
  float playTime() const { return static_cast<float>(_data.playTime); }
  int64_t offlineTime() const { return _offlineTime; }
  int64_t curTime() const { return _curTime; }
  int64_t nextNewDay() const { return _nextNewDay; }
  int32_t requestCount() const { return _requestCount; }
  const GameTimeData& data() const { return _data; }

  // Loads the record once. A stored value that does not decode throws that error; the clock then
  // runs from the default record (the bad value is kept under a backup key).
  void CheckInit();
  // The first day boundary after secondTick: local midnight (zone's standard offset) for mode 0,
  // UTC midnight otherwise.
  static int64_t GetNextNewDayWithLocalTime(int64_t secondTick, int32_t newDayMode);
  int32_t CalcRequestTimeInterval() const;
  void SendGetTimeRequest();
  void EnterForeground();
  void RequestTime();
  void OnTimeResponse(int64_t timeStampSeconds);
  void SetCurrentTime(int64_t time);
  void SaveData();

  void AddNewDayCallback(const std::string& key, Action callback) { _newDayActions.Add(key, std::move(callback)); }
  void RemoveNewDayCallback(const std::string& key) { _newDayActions.Remove(key); }
  void AddTimeUpdateCallback(const std::string& key, TimeAction callback) {
    _updateActions.Add(key, std::move(callback));
  }
  void RemoveTimeUpdateCallback(const std::string& key) { _updateActions.Remove(key); }
  void AddRequestServerTimeImpl(const std::string& key, Action callback) {
    _requestActions.Add(key, std::move(callback));
  }
  void RemoveRequestServerTimeImpl(const std::string& key) { _requestActions.Remove(key); }

  void OnNewDay();
  void OnSecondTick();
  void Update(float dt);

  bool isLog = false;
  int32_t saveInterval = 0;
  float requestInterval = 0;
  int32_t newDayMode = 0;

 private:
  int64_t _curTime = 0;
  bool _isInit = false;
  GameTimeData _data;
  int64_t _lastSaveTime = 0;
  int64_t _nextNewDay = 0;
  bool _recoveredDefault = false;  // the stored value did not decode; the default record runs
  int32_t _requestCount = 0;
  int64_t _offlineTime = 0;
  bool _isDirty = false;
  float _requestPassTime = 0;
  int64_t _countdownNewDay = 0;
  bool _requestTimeOk = false;
  float _secondTickInterval = 0;
  ActionContainer<TimeAction> _updateActions;
  ActionContainer<Action> _newDayActions;
  ActionContainer<Action> _requestActions;
};

}  // namespace Master
