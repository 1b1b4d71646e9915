#pragma once
// The corrected clock (device time plus the offset reported by the game's time endpoint),
// calendar conversions at UTC+8, and named interval timers and countdowns for the scripts.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/core/Behaviour.h"

struct TimeMsg {
  std::string flag;
  float startTimeNum = 0;
  float during = 0;
  std::function<void(float)> callBack;
  float curTime = 0;
  float checkTime = 0;
};

class TimeManager : public engine::Behaviour {
 public:
  using TimerCallback = std::function<void(float)>;

  TimeManager();
  ~TimeManager() override;
  static TimeManager* Instance();

  std::string checkTimeUrl;  // setting net.time_url; empty disables correction
  int64_t timeOffset = 0;    // server minus device, milliseconds
  std::map<std::string, TimeMsg> dicTimeMsgs;
  std::deque<std::string> overTimeFlags;
  std::vector<std::string> pauseTimeFlags;
  std::vector<std::string> tempTimerKeys;

  int64_t Now() const;
  engine::DateTime NowDateTime() const;
  static int64_t GetTimeStamp(bool bflag = false);
  static engine::DateTime GetDateTime(int64_t timeStamp);
  engine::Routine CheckTimeOffset();
  // Applies a time-endpoint answer; false when it changes nothing.
  bool ApplyTimeAnswer(const std::string& text);

  void StartTime(const std::string& flag, float startTimeNum, float during, bool restart, TimerCallback callBack);
  void StartTimeStamp(const std::string& flag, int64_t startTimeStamp, int64_t overTimeStamp,
                      std::function<void(int64_t)> duringCallBack = nullptr,
                      std::function<void()> overCallBack = nullptr);
  void OverTime(const std::string& flag);
  void PauseTime(const std::string& flag);
  void RePlayTime(const std::string& flag);
  bool IsTimeFlag(const std::string& flag) const;

  void Update() override;

 private:
  bool IsPaused(const std::string& flag) const;
  static TimeManager* instance;
};
