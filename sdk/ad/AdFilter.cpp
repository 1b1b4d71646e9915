/*
 * Decides whether an ad may show, from small records kept in PlayerPrefs under each gate's prefix
 * and name. Filter re-reads the gate's parameter, compares it with the record and answers true to
 * allow; OnShow restarts the count and time gates after a show. Filter is not a pure query: the
 * count and first-checks gates advance their record in it, so an extra call shifts later answers.
 * Reset clears a record only for gates built with the daily reset flag.
 */
#include "sdk/ad/AdFilter.h"

#include <charconv>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/ad/AdPosition.h"
#include "sdk/bridge/SdkLog.h"
#include "sdk/track/SdkAb.h"

namespace sdk::ad::filter {

using bridge::SdkLog;
using engine::PlayerPrefs;

namespace {

void StoreInt(const std::string& key, int32_t v) {
  // Each change is followed by Save, so a record does not wait for a later save by other code.
  PlayerPrefs::SetInt(key, v);
  PlayerPrefs::Save();
}

void StoreText(const std::string& key, const std::string& v) {
  PlayerPrefs::SetString(key, v);
  PlayerPrefs::Save();
}

// A stored time that is not a decimal integer reads as never shown.
int64_t ParseMillis(const std::string& key, const std::string& text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first non-digit without an error, so the end check is what rejects
  // text such as "12ab". Empty and out-of-range text fail through ec.
  if (ec != std::errc() || end != text.data() + text.size()) {
    SdkLog::LogWarning(true, "AdFilterTime: bad record ", key, "=", text);
    return 0;
  }
  return v;
}

}  // namespace

AdFilterBase::AdFilterBase(std::string name, std::string abKey, int32_t defaultValue, bool needResetEverDay)
    : _name(std::move(name)),
      _abKey(std::move(abKey)),
      _default(defaultValue),
      _needResetEverDay(needResetEverDay),
      _param(defaultValue) {}

int32_t AdFilterBase::RefreshParam() {
  // Read on each check, so a changed A/B value applies from the next Filter call; _param keeps the
  // last value for the accessors.
  _param = _abKey.empty() ? _default : SdkAb::GetAbIntValue(_abKey, _default);
  return _param;
}

AdFilterCount::AdFilterCount(std::string name, std::string abKey, int32_t defaultValue, bool needResetEverDay)
    : AdFilterBase(std::move(name), std::move(abKey), defaultValue, needResetEverDay) {}

bool AdFilterCount::Filter(position::AdPosition& ad) {
  int32_t target = RefreshParam();
  if (target <= 0) {
    SdkLog::Log(ad.LogTag(), "---AdFilterCount:YES", "---target:0");
    return true;
  }
  // A missing record and one cleared by Reset both read as -1, and both allow the ad at once.
  int32_t count = PlayerPrefs::GetInt(GetRecordKey(), -1);
  if (count == -1) {
    SdkLog::Log(ad.LogTag(), "---AdFilterCount:", "YES(Never)", "---target:", target);
    return true;
  }
  // With target 2, OnShow stores 0; the next two checks see 0 and 1, refuse and store 1 and 2; the
  // third sees 2 and allows. The record then stays at 2, so checks keep passing until the next
  // OnShow.
  bool yes = count >= target;
  SdkLog::Log(ad.LogTag(), "---AdFilterCount:", yes ? "YES" : "NO", "---hasCount:" + std::to_string(count),
              "---target:", target);
  if (yes) return true;
  StoreInt(GetRecordKey(), count + 1);
  return false;
}

void AdFilterCount::OnShow(position::AdPosition& ad) {
  SdkLog::Log(ad.LogTag(), "AdFilterCount:OnShow()");
  StoreInt(GetRecordKey(), 0);
}

void AdFilterCount::Reset() {
  // Stores -1 rather than 0, since 0 would mean a show has just happened and start a run of
  // refusals.
  if (_needResetEverDay) StoreInt(GetRecordKey(), -1);
}

AdFilterFirstNoShow::AdFilterFirstNoShow(std::string name, std::string abKey, int32_t defaultValue,
                                         bool needResetEverDay)
    : AdFilterBase(std::move(name), std::move(abKey), defaultValue, needResetEverDay) {}

bool AdFilterFirstNoShow::Filter(position::AdPosition& ad) {
  int32_t target = RefreshParam();
  int32_t count = PlayerPrefs::GetInt(GetRecordKey(), 0);
  // Stops at INT32_MAX, as signed overflow is undefined. Counting comes before the target test, so
  // checks made while the gate is off count as well.
  if (count < INT32_MAX) ++count;
  StoreInt(GetRecordKey(), count);
  if (target <= 0) {
    SdkLog::Log(ad.LogTag(), "---AdFilterFirstNoShow:YES", "---target:0");
    return true;
  }
  // The count already includes this check: with target 2, checks 1 and 2 are refused and check 3
  // passes.
  bool yes = count > target;
  SdkLog::Log(ad.LogTag(), "---AdFilterFirstNoShow:", yes ? "YES" : "NO", "---hadCheckTimes:" + std::to_string(count),
              "---target:", target);
  return yes;
}

void AdFilterFirstNoShow::Reset() {
  if (_needResetEverDay) StoreInt(GetRecordKey(), 0);
}

AdFilterTime::AdFilterTime(std::string name, std::string abKey, int32_t defaultValue, bool needResetEverDay)
    : AdFilterBase(std::move(name), std::move(abKey), defaultValue, needResetEverDay) {}

bool AdFilterTime::Filter(position::AdPosition& ad) {
  int32_t target = RefreshParam();
  int64_t last = ParseMillis(GetRecordKey(), PlayerPrefs::GetString(GetRecordKey(), "0"));
  if (target <= 0) {
    SdkLog::Log(ad.LogTag(), "---AdFilterTime:YES", "---target:0");
    return true;
  }
  int64_t now = engine::Clock::UnixMillis();
  // Takes the distance either way, so a device clock set back behind the last show does not give a
  // negative time.
  int64_t elapsed = now >= last ? now - last : last - now;
  // Seconds become milliseconds in float, because an int32_t product would overflow above 2147483
  // seconds. Target 30 needs 30000 elapsed. A record of "0" makes elapsed the whole Unix time,
  // which passes any usual target.
  bool yes = static_cast<float>(target) * 1000.0f <= static_cast<float>(elapsed);
  SdkLog::Log(ad.LogTag(), "---AdFilterTime:", yes ? "YES" : "NO", "---hasTime:" + std::to_string(elapsed) + "'s",
              "---target\xEF\xBC\x9A" + std::to_string(target));
  return yes;
}

void AdFilterTime::OnShow(position::AdPosition& ad) {
  SdkLog::Log(ad.LogTag(), "AdFilterTime:,OnShow()");
  // Stored as text because Unix milliseconds do not fit the int32_t that StoreInt takes.
  StoreText(GetRecordKey(), std::to_string(engine::Clock::UnixMillis()));
}

void AdFilterTime::Reset() {
  if (_needResetEverDay) StoreText(GetRecordKey(), "0");
}

AdFilterVip::AdFilterVip(std::function<bool()> isVip) : _isVip(std::move(isVip)) {}

bool AdFilterVip::Filter(position::AdPosition& ad) {
  // Asked on each check, so a change of VIP state takes effect at once. An empty callback counts
  // as not VIP and allows.
  if (_isVip && _isVip()) {
    SdkLog::Log(ad.LogTag(), "is VIP,cannot LoadAd/Show");
    return false;
  }
  return true;
}

}  // namespace sdk::ad::filter
