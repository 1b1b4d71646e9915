/*
 * Keeps a millisecond offset between the device clock and a time endpoint, and drives named timers
 * from the frame update. Now adds the offset to the device time, while the interval timers count
 * frame deltas and the countdowns read the device clock. Ending a timer only queues its flag;
 * Update erases the entry once the callbacks of that frame have run.
 */
#include "host/TimeManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/Clock.h"
#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/core/Time.h"
#include "engine/crypto/Random.h"
#include "engine/web/WebRequest.h"

TimeManager* TimeManager::instance = nullptr;

TimeManager::TimeManager() : checkTimeUrl(engine::Settings::GetString("net.time_url", "")) { instance = this; }

TimeManager::~TimeManager() {
  // A newer instance may have taken the slot, and it must stay registered.
  if (instance == this) instance = nullptr;
}

TimeManager* TimeManager::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

int64_t TimeManager::GetTimeStamp(bool bflag) {
  int64_t ms = engine::Clock::UnixMillis();
  if (!bflag) return ms;
  // Rounds to the nearest second, with halves going to the even one by default: 1500 ms and 2500
  // ms both give 2.
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(ms) / 1000.0));
}

int64_t TimeManager::Now() const { return GetTimeStamp(false) + timeOffset; }

engine::DateTime TimeManager::GetDateTime(int64_t timeStamp) {
  // Values above ten billion count as milliseconds, the rest as seconds. The eight hours are added
  // to the instant itself, so 0 becomes 28800000 ms and reads as 08:00 on 1 January 1970.
  int64_t ms = timeStamp > 10000000000LL ? timeStamp + 28800000LL : (timeStamp + 28800LL) * 1000LL;
  engine::DateTime utc = engine::DateTime::FromUnixMillis(ms, engine::DateTime::Kind::Utc);
  // The fields now hold UTC+8 wall time, so the Utc kind would no longer be true of them.
  return engine::DateTime(utc.Year(), utc.Month(), utc.Day(), utc.Hour(), utc.Minute(), utc.Second(), utc.Millisecond(),
                          engine::DateTime::Kind::Unspecified);
}

engine::DateTime TimeManager::NowDateTime() const { return GetDateTime(Now()); }

bool TimeManager::ApplyTimeAnswer(const std::string& text) {
  if (text.size() < 10) return false;
  int64_t value = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be one number; even a trailing newline rejects the answer and leaves the
  // offset as it was.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    engine::Debug::LogError("TimeManager->CheckTimeOffset: the answer is not a number (" + std::to_string(text.size()) +
                            " characters)");
    return false;
  }
  // Ten characters mean seconds, longer answers milliseconds. With the device at 1700000000, the
  // answer 1700000005 gives an offset of 5000 ms.
  if (text.size() == 10) {
    timeOffset = (value - GetTimeStamp(true)) * 1000;
  } else {
    timeOffset = value - GetTimeStamp(false);
  }
  return true;
}

engine::Routine TimeManager::CheckTimeOffset() {
  if (checkTimeUrl.empty()) co_return;
  uint32_t r = 0;
  engine::crypto::RandomFill(&r, sizeof r);
  // The varying query, 0 to 99998, makes it unlikely that a cache answers with an old time.
  auto req = engine::WebRequest::Get(checkTimeUrl + "?" + std::to_string(r % 99999));
  co_await req->SendWebRequest();
  if (req->result() == engine::WebRequest::Result::Success && !req->text().empty()) ApplyTimeAnswer(req->text());
  req->Dispose();
}

void TimeManager::StartTime(const std::string& flag, float startTimeNum, float during, bool restart,
                            TimerCallback callBack) {
  auto it = dicTimeMsgs.find(flag);
  if (it == dicTimeMsgs.end()) {
    TimeMsg m;
    m.flag = flag;
    m.startTimeNum = startTimeNum;
    m.during = during;
    m.callBack = std::move(callBack);
    m.curTime = startTimeNum;
    m.checkTime = 0;
    dicTimeMsgs.emplace(flag, std::move(m));
    return;
  }
  // An existing timer is changed in place: curTime runs on, and restart only begins the current
  // interval again.
  it->second.startTimeNum = startTimeNum;
  it->second.during = during;
  it->second.callBack = std::move(callBack);
  if (restart) it->second.checkTime = 0;
}

void TimeManager::StartTimeStamp(const std::string& flag, int64_t startTimeStamp, int64_t overTimeStamp,
                                 std::function<void(int64_t)> duringCallBack, std::function<void()> overCallBack) {
  // Storing the difference to the device clock lets each tick work out the time afresh, so a late
  // or paused tick adds no drift. With start 100 and end 130, ten seconds later t is 110 and 20
  // seconds remain.
  int64_t offset = startTimeStamp - GetTimeStamp(true);
  StartTime(flag, 0, 1, false, [this, flag, offset, overTimeStamp, duringCallBack, overCallBack](float) {
    int64_t t = GetTimeStamp(true) + offset;
    if (duringCallBack) duringCallBack(std::max<int64_t>(overTimeStamp - t, 0));
    if (t >= overTimeStamp) {
      OverTime(flag);
      if (overCallBack) overCallBack();
    }
  });
}

void TimeManager::OverTime(const std::string& flag) {
  overTimeFlags.push_back(flag);
  // A later timer under the same flag is not born paused.
  pauseTimeFlags.erase(std::remove(pauseTimeFlags.begin(), pauseTimeFlags.end(), flag), pauseTimeFlags.end());
}

void TimeManager::PauseTime(const std::string& flag) {
  if (!IsPaused(flag)) pauseTimeFlags.push_back(flag);
}

void TimeManager::RePlayTime(const std::string& flag) {
  pauseTimeFlags.erase(std::remove(pauseTimeFlags.begin(), pauseTimeFlags.end(), flag), pauseTimeFlags.end());
}

bool TimeManager::IsTimeFlag(const std::string& flag) const { return dicTimeMsgs.count(flag) > 0; }

bool TimeManager::IsPaused(const std::string& flag) const {
  return std::find(pauseTimeFlags.begin(), pauseTimeFlags.end(), flag) != pauseTimeFlags.end();
}

void TimeManager::Update() {
  float dt = static_cast<float>(engine::Time::deltaTime());
  // Callbacks may add timers while this runs; walking a copy of the keys leaves those for the next
  // frame.
  tempTimerKeys.clear();
  for (auto& [flag, msg] : dicTimeMsgs) tempTimerKeys.push_back(flag);
  for (const std::string& flag : tempTimerKeys) {
    auto it = dicTimeMsgs.find(flag);
    if (it == dicTimeMsgs.end() || IsPaused(flag)) continue;
    TimeMsg& m = it->second;
    m.curTime += dt;
    m.checkTime += dt;
    // At most one call per frame, and the excess is dropped: with during 1, a checkTime of 1.05
    // fires once and starts again from 0. A during of 0 fires every frame.
    if (m.during <= m.checkTime) {
      m.checkTime = 0;
      if (m.callBack) {
        auto cb = m.callBack;  // the callback may replace or end its own timer
        cb(m.curTime);
      }
    }
  }
  while (!overTimeFlags.empty()) {
    dicTimeMsgs.erase(overTimeFlags.front());
    overTimeFlags.pop_front();
  }
}
