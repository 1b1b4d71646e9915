/*
 * Turns stored cash-out records and the current time into queue positions, countdowns and their
 * display texts, and parses the per-page payment app order from A/B text. The record functions
 * check the network first or right after the record, since a result of -1 is what the text
 * functions turn into the network message. Times are in seconds from Master::SPlayer::curTime, and
 * differences pass through SumDiff so that damaged stored times cannot overflow. No result is
 * stored here, so a display has to ask again to see a countdown move.
 */
#include "cashout/SRedeemCalc.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "cashout/SRedeemSource.h"
#include "currency/PayApp.h"
#include "engine/base/Debug.h"
#include "framework/util/SUtil.h"
#include "framework/master/LanguageMgr.h"
#include "framework/master/SPlayer.h"
#include "sdk/track/SdkAb.h"

namespace SRedeem {

namespace {

// The caller decides on the padding, because it knows from the remaining seconds whether the value
// has one digit; 7 with pad gives "07", and 12 without it stays "12".
std::string TwoDigits(int64_t v, bool pad) { return (pad ? "0" : "") + std::to_string(v); }

// a + b - c without overflow on damaged stored times (held at the int64 bounds).
int64_t SumDiff(int64_t a, int64_t b, int64_t c) {
  // A sum can overflow only when a and b have the same sign, so the sign of b alone tells which
  // bound was passed. In that case the bound is returned at once and c is not applied.
  int64_t sum = 0, out = 0;
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  // Subtracting a negative c moves upwards, so c < 0 means the upper bound was passed.
  if (__builtin_sub_overflow(sum, c, &out))
    return c < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return out;
}

}  // namespace

// A missing source counts as no network, so callers get their -1 instead of a null access.
bool SRedeemCalc::isNetworkOk() {
  auto* source = SRedeemSource::Get();
  return source && source->IsNetworkOk();
}

void SRedeemCalc::WriteDebugLine(const std::string& line) { engine::Debug::Log(line); }

// Starts from a base number that falls with each full day waited, and moves in a straight line
// between one day's value and the next. With a=1000, r=0.2, s=1, f=0.1, queueId 1 and queueRatio
// 0.5, the base is 1000. After 129600 seconds, one and a half days, day is 1, now is 500, next is
// 333.3, and halfway between them gives 416.7, returned as 417.
int SRedeemCalc::QueueNumberAt(const SRedeemConfig& config, float queueRatio, int queueId, int64_t elapsed) {
  const double t = static_cast<double>(std::max<int64_t>(elapsed, 0));
  const double m = t / 60.0;
  // Days count from the start of processing, not from calendar midnight.
  const double day = std::floor(m / 1440.0);
  const double minuteOfDay = m - day * 1440.0;
  const double q = static_cast<double>(queueRatio);
  const double k = static_cast<double>(queueId);
  // A queueRatio of 0.5 leaves config.a unchanged; 0 scales it by 1 - r and 1 by 1 + r.
  const double base = (1.1 - config.f * k) * (config.a * (1.0 - config.r + config.r * q * 2.0));
  const double now = base / std::pow(day + 1.0, config.s);
  const double next = base / std::pow(day + 2.0, config.s);
  // The value reaches next just as the following day begins, where next becomes the new now, so
  // the number does not jump between days.
  const double value = now - (minuteOfDay / 1440.0) * (now - next);
  const double rounded = std::nearbyint(value);
  // A configuration that gives no finite number, or one beyond int, is held at the bounds.
  if (!(rounded >= 1.0)) return 1;
  // Checked before the cast, because converting a double that does not fit into int is undefined
  // behavior. NaN has already left through the negated test above.
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(rounded);
}

// Applies the formula to the time since createTime3. The guards run before any record field or
// configuration is used, and -1 does not tell the caller which of them failed.
int SRedeemCalc::GetQueueNumber(const SRedeemRecordData* recordData) {
  if (!recordData || recordData->state != SRedeemState::Processing || recordData->queueId <= 0) return -1;
  if (!isNetworkOk()) return -1;
  auto* source = SRedeemSource::Get();
  const SRedeemConfig* config = source ? source->GetRedeemConfig() : nullptr;
  if (!config) return -1;
  const int64_t now = Master::SPlayer::curTime();
  // A clock that reads earlier than createTime3 counts as zero elapsed time, which gives the
  // starting number.
  const int64_t elapsed = std::max<int64_t>(SumDiff(now, 0, recordData->createTime3), 0);
  const int number = QueueNumberAt(*config, recordData->queueRatio, recordData->queueId, elapsed);
  if (showQueueNumberLog && SUtil::IsLog) {
    const double m = static_cast<double>(elapsed) / 60.0;
    const double day = std::floor(m / 1440.0);
    const double q = static_cast<double>(recordData->queueRatio);
    // Repeats the base of QueueNumberAt for the log only, so a change to that formula has to be
    // made here too.
    const double base = (1.1 - config->f * recordData->queueId) * (config->a * (1.0 - config->r + config->r * q * 2.0));
    LogDebug("ProcessingQueueNumber:" + std::to_string(recordData->redeemId), "number:" + std::to_string(number),
             "dayIndex:" + Master::Util::Text(day), "dayLeft:" + Master::Util::Text(m - day * 1440.0),
             "d:" + Master::Util::Text(base), "t:" + Master::Util::Text(m), "deltaTime:" + std::to_string(elapsed),
             "queueRatio:" + Master::Util::Text(recordData->queueRatio),
             "createTime:" + std::to_string(recordData->createTime3) +
                 "--createDate:" + Master::Util::TimeStampFormat(recordData->createTime3),
             "curTime:" + std::to_string(now) + "--curDate:" + Master::Util::TimeStampFormat(now));
  }
  return number;
}

std::string SRedeemCalc::NetworkErrorText() {
  std::string text;
  if (Language::LanguageMgr::GetTextByKey("NetworkError", text)) return text;
  return "NetworkError";
}

// Any negative number gives the network text, including the -1 that GetQueueNumber returns for a
// record that is not Processing.
std::string SRedeemCalc::GetQueueNumberStr(int number) {
  if (number >= 0) return Master::Util::ToThousandsString(number);
  return NetworkErrorText();
}

std::string SRedeemCalc::GetQueueNumberStr(const SRedeemRecordData* recordData) {
  return GetQueueNumberStr(GetQueueNumber(recordData));
}

// The deadline is createTime2 plus verifyDay whole days. With createTime2 at 1000000, two days and
// a current time of 1100000, 72800 seconds are left, shown as "20:13:20". The network test comes
// first, so -1 takes precedence over the 0 of a missing record.
int64_t SRedeemCalc::GetVerifyLeftTime(const SRedeemRecordData* recordData) {
  if (!isNetworkOk()) return -1;
  if (!recordData || recordData->state != SRedeemState::Verifying) return 0;
  // Widened before the multiplication, so a large verifyDay does not overflow int.
  const int64_t days = static_cast<int64_t>(recordData->verifyDay) * kSecondsPerDay;
  return std::max<int64_t>(SumDiff(recordData->createTime2, days, Master::SPlayer::curTime()), 0);
}

std::string SRedeemCalc::GetVerifyLeftTimeStr(const SRedeemRecordData* recordData) {
  const int64_t left = GetVerifyLeftTime(recordData);
  return left == -1 ? NetworkErrorText() : FormatSeconds(left);
}

// A state or startTime of 0 marks a round that has not started and still has its full time. A
// round started 600 seconds ago with a total of 3600 has 3000 left.
int64_t SRedeemCalc::GetLimitBonusLeftCollectTime(const SRedeemLimitBonusItemData* itemData, int64_t totalLimitTime) {
  if (!isNetworkOk()) return -1;
  if (!itemData || itemData->state == 0 || itemData->startTime == 0) return totalLimitTime;
  return std::max<int64_t>(SumDiff(totalLimitTime, itemData->startTime, Master::SPlayer::curTime()), 0);
}

std::string SRedeemCalc::GetLimitBonusLeftCollectTimeStr(const SRedeemLimitBonusItemData* itemData, int64_t totalTime) {
  const int64_t left = GetLimitBonusLeftCollectTime(itemData, totalTime);
  return left == -1 ? NetworkErrorText() : FormatSeconds(left);
}

std::string SRedeemCalc::FormatSeconds(int64_t seconds) {
  if (seconds < 0) seconds = 0;  // a countdown never shows a negative time
  std::string out;
  // The comparison is strict, so exactly 86400 seconds stays "24:00:00", while 86401 becomes "1D
  // 00:00:01".
  const int64_t days = seconds > kSecondsPerDay ? seconds / kSecondsPerDay : 0;
  if (days > 0) out += std::to_string(days) + "D ";
  const int64_t rest = seconds - days * kSecondsPerDay;
  // Fewer than 36000 seconds means fewer than ten hours, and below, fewer than 600 means fewer
  // than ten minutes; these are the cases that need a leading zero.
  out += TwoDigits(rest / 3600, rest < 36000) + ":";
  const int64_t inHour = rest % 3600;
  out += TwoDigits(inHour / 60, inHour < 600) + ":";
  const int64_t secs = inHour % 60;
  out += TwoDigits(secs, secs <= 9);
  return out;
}

// Packs three ids into one decimal number: 12, 3 and 4 give 12003004. Results stay distinct only
// while recordId and limitBonusId lie within 0 to 999, as a larger value carries into the next
// field.
int64_t SRedeemCalc::CalcFinalId(int64_t redeemId, int64_t recordId, int64_t limitBonusId) {
  return redeemId * 1000000 + recordId * 1000 + limitBonusId;
}

std::map<int, currency::PayAppList> SRedeemCalc::ParseAppSortAbContent() {
  return ParseAppSortAbText(sdk::SdkAb::GetAbStringValue(SRedeemConstant::PAY_APP_SORT_AB_KEY, ""));
}

// Expects an array of [page id, names] pairs, such as [[1,"A,B"],["2","C"]], and keeps the order
// of the names. Empty text and "0" mean that no order is set, which is not logged as an error.
std::map<int, currency::PayAppList> SRedeemCalc::ParseAppSortAbText(const std::string& value) {
  std::map<int, currency::PayAppList> result;
  if (value.empty() || value == "0") return result;
  if (SUtil::IsLog) LogDebug("withdrawal_method_sort:" + value);
  // Returns a copy of the pages collected so far, so a bad element ends the parsing but keeps the
  // pages before it.
  auto fail = [&](const std::string& why) {
    engine::Debug::LogError("SRedeemCalc->ParseAppSortAbContent failed, " + why + ", " + value);
    return result;
  };
  using ojson = nlohmann::ordered_json;
  // With exceptions turned off, invalid JSON comes back as a discarded value, tested on the next
  // line.
  ojson root = ojson::parse(value, nullptr, false);
  if (root.is_discarded() || !root.is_array()) return fail("not a JSON array");
  for (const auto& element : root) {
    if (!element.is_array() || element.size() < 2) return fail("an element lacks the page id or the names");
    const auto& names = element[1];
    if (names.is_null()) return fail("an element has no names");
    // A value that is not a string is taken as its JSON text, so the number 7 is looked up as "7".
    const std::string text = names.is_string() ? names.get<std::string>() : names.dump();
    auto list = std::make_shared<currency::PayAppArray>();
    size_t start = 0;
    while (true) {
      size_t comma = text.find(',', start);
      std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      // An unknown name is left out and the others keep their order; a page whose names are all
      // unknown still gets an empty list.
      if (auto app = currency::PayApp::NameToPayApp(piece)) list->push_back(app);
      else if (SUtil::IsLog) engine::Debug::LogError("withdrawal_method_sort Ab Convert failed:" + piece);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    const auto& page = element[0];
    int pageId = 0;
    if (page.is_number_integer() && page.get<int64_t>() >= std::numeric_limits<int>::min() &&
        page.get<int64_t>() <= std::numeric_limits<int>::max()) {
      pageId = static_cast<int>(page.get<int64_t>());
    } else if (page.is_string()) {
      const std::string s = page.get<std::string>();
      auto res = std::from_chars(s.data(), s.data() + s.size(), pageId);
      // The whole string has to be a number within int, so "12" passes, while "12a" and " 12"
      // fail.
      if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size())
        return fail("a page id is not a number");
    } else {
      return fail("a page id is not a number");
    }
    // When a page id occurs twice, the later list replaces the earlier one.
    result[pageId] = list;
  }
  return result;
}

}  // namespace SRedeem
