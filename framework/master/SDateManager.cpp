/*
 * Turns server answers and frame time into a clock in whole seconds. Update gathers frame time
 * into second ticks; a tick advances the clock through SetCurrentTime once an answer has arrived,
 * asks for the time again when the request interval has passed, and saves a changed record.
 * OnTimeResponse feeds the same SetCurrentTime, which finds offline gaps and day changes.
 * CheckInit has to run first, with newDayMode already set, because it derives the first day
 * boundary.
 */
#include "framework/master/SDateManager.h"

#include <algorithm>
#include <exception>

#include "engine/base/DateTime.h"
#include "engine/base/Debug.h"
#include "framework/util/SUtil.h"
#include "framework/util/TUtil.h"
#include "framework/master/Util.h"

namespace Master {

namespace {

constexpr int64_t kDay = 86400;

std::string DateText(int64_t seconds) { return TUtil::TimeStampToDate(seconds).Format("yyyy/MM/dd/HH:mm:ss"); }

// Local wall clock minus UTC at the instant, in seconds.
int64_t OffsetAt(int64_t unixSeconds) {
  using engine::DateTime;
  const DateTime local = DateTime::FromUnixMillis(unixSeconds * 1000, DateTime::Kind::Local);
  // The local clock fields are read as if they were UTC, so the difference is the offset: at UTC+8
  // instant 0 shows 08:00, which gives 28800.
  const DateTime wall(local.Year(), local.Month(), local.Day(), local.Hour(), local.Minute(), local.Second(), 0,
                      DateTime::Kind::Utc);
  return wall.ToUnixMillis() / 1000 - unixSeconds;
}

// The zone's standard (non-daylight) offset in the year of t: the smaller of January's and July's.
int64_t StandardOffset(int64_t t) {
  using engine::DateTime;
  const int year = DateTime::FromUnixMillis(t * 1000, DateTime::Kind::Utc).Year();
  const int64_t jan = DateTime(year, 1, 1, 0, 0, 0, 0, DateTime::Kind::Utc).ToUnixMillis() / 1000;
  const int64_t jul = DateTime(year, 7, 1, 0, 0, 0, 0, DateTime::Kind::Utc).ToUnixMillis() / 1000;
  return std::min(OffsetAt(jan), OffsetAt(jul));
}

}  // namespace

void SDateManager::CheckInit() {
  if (_isInit) return;
  // Set before loading, so a failed load is reported once and not tried again by the next call.
  _isInit = true;
  std::exception_ptr failure;
  try {
    _data.Load();
  } catch (...) {
    failure = std::current_exception();  // _data is the default record now
  }
  if (_data.createTime == 0) _data.createTime = SUtil::localTimeStamp();
  _lastSaveTime = _data.time;
  // Counted from the stored time, not from now, so a midnight that passed while the game was off
  // is found by the first SetCurrentTime.
  _nextNewDay = GetNextNewDayWithLocalTime(_data.time, newDayMode);
  if (failure) {
    _recoveredDefault = true;
    std::rethrow_exception(failure);
  }
}

int64_t SDateManager::GetNextNewDayWithLocalTime(int64_t secondTick, int32_t newDayMode) {
  const int64_t offset = newDayMode != 0 ? 0 : -StandardOffset(secondTick);
  const int64_t base = offset + secondTick / kDay * kDay;
  // West of UTC the local midnight of t's UTC day can still lie ahead of t.
  if (base > secondTick) return base;
  // At UTC+8 offset is -28800. For second 72000 of a UTC day, next is first 57600, already past,
  // so the result is 144000, the following local midnight. A time exactly on a boundary also gets
  // the next one.
  int64_t next = base + kDay;
  if (next <= secondTick) next = base + 2 * kDay;
  return next;
}

int32_t SDateManager::CalcRequestTimeInterval() const {
  if (_requestCount == 0) return 0;
  const float c = static_cast<float>(_requestCount);
  // Grows with the square of the count: 1 gives 1 second, 10 gives 31, and from 15 on the cap of
  // 60 holds.
  const float v = c * c * 0.3f + 1.0f;
  if (v >= 60.0f) return 60;
  return static_cast<int32_t>(v);
}

void SDateManager::SendGetTimeRequest() {
  _requestPassTime = 0;
  requestInterval = static_cast<float>(CalcRequestTimeInterval());
}

void SDateManager::EnterForeground() {
  _requestCount = 0;
  // A zero clock lets the next answer be earlier than the old time and makes it count as a first
  // one, saved at once. Ticks stand still until that answer.
  _curTime = 0;
  _requestTimeOk = false;
  SaveData();
  RequestTime();
}

void SDateManager::RequestTime() {
  _requestCount += 1;
  if (isLog)
    engine::Debug::Log("DateManager->requestTime:" + std::to_string(_requestCount) +
                       ", interval:" + Util::Text(requestInterval));
  _requestActions.Invoke();
}

void SDateManager::OnTimeResponse(int64_t ts) {
  if (isLog)
    engine::Debug::Log("DateManager->OnTimeResponse:" + std::to_string(ts) + ", curTime:" + DateText(ts) +
                       ", nextNewDate:" + DateText(_nextNewDay) + ",ct:" + std::to_string(ts) +
                       ", nt:" + std::to_string(_nextNewDay) + ", requestCount:" + std::to_string(_requestCount));
  if (ts == 0) return;
  // An answer lifts the count to at least 10, which slows further requests: after one request it
  // becomes 11, so the next wait is 37 seconds.
  if (_requestCount <= 9) _requestCount += 10;
  requestInterval = static_cast<float>(CalcRequestTimeInterval());
  _requestPassTime = 0;
  _requestTimeOk = true;
  SetCurrentTime(ts);
}

void SDateManager::SetCurrentTime(int64_t time) {
  if (time < GameTimeData::DefaultTime) return;
  if (_curTime != 0 && _curTime > time) return;
  bool firstOrGap = _curTime == 0;
  // With no earlier time on record there is nothing to measure from, so the offline time comes out
  // as 0.
  if (_data.time == GameTimeData::DefaultTime) _lastSaveTime = time;
  if (_recoveredDefault) {
    // The stored record was lost to bad data: take the day boundary from the first real time,
    // so that the reset does not count as a new day.
    _recoveredDefault = false;
    _nextNewDay = GetNextNewDayWithLocalTime(time, newDayMode);
  }
  if (_data.createTime == 0) _data.createTime = _data.time;
  _offlineTime = time - _lastSaveTime;
  if (_offlineTime >= 10) {
    if (isLog) engine::Debug::Log("DateManager-> set offline time:" + std::to_string(_offlineTime));
    firstOrGap = true;
  }
  _curTime = time;
  _data.time = time;
  _isDirty = true;
  _countdownNewDay = _nextNewDay - time;
  bool newDay = false;
  if (_countdownNewDay > 0) {
    if (firstOrGap) SaveData();
  } else {
    if (isLog)
      engine::Debug::Log("DateManager->NewDay curTime:" + DateText(_curTime) + ", nextNewDay:" + DateText(_nextNewDay) +
                         ", offlineTime:" + std::to_string(_offlineTime));
    // The boundary moves on and is saved before the callbacks run. It is counted from the current
    // time, so several missed days give one signal.
    _nextNewDay = GetNextNewDayWithLocalTime(_curTime, newDayMode);
    _countdownNewDay = _nextNewDay - _curTime;
    if (isLog) engine::Debug::Log("DateManager->NextNewDay Time:" + DateText(_nextNewDay));
    SaveData();
    newDay = true;
  }
  _updateActions.Invoke(_curTime);
  if (newDay) OnNewDay();
}

void SDateManager::SaveData() {
  _lastSaveTime = _data.time;
  _data.Save();
  _isDirty = false;
  saveInterval = 1;
}

void SDateManager::OnNewDay() { _newDayActions.Invoke(); }

void SDateManager::OnSecondTick() {
  if (_requestTimeOk && _curTime != 0) {
    _data.playTime += 1;
    SetCurrentTime(_curTime + 1);
  }
  _requestPassTime += 1;
  if (_requestPassTime >= requestInterval) {
    _requestPassTime = 0;
    RequestTime();
    requestInterval = static_cast<float>(CalcRequestTimeInterval());
  }
  saveInterval -= 1;
  if (saveInterval <= 0 && _isDirty) {
    saveInterval = 1;
    SaveData();
  }
}

void SDateManager::Update(float dt) {
  _secondTickInterval += dt;
  if (_secondTickInterval >= 1.0f) {
    // The remainder is kept, so 1.25 leaves 0.25. A long frame gives one tick here and the rest on
    // the following calls.
    _secondTickInterval -= 1.0f;
    OnSecondTick();
  }
}

}  // namespace Master
