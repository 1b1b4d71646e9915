#pragma once
// Queue position, verification and round countdowns of the cash-out cards, and their texts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cashout/SRedeemConfig.h"
#include "cashout/SRedeemData.h"
#include "currency/PayAppSort.h"
#include "framework/master/Util.h"

namespace SRedeem {

class SRedeemCalc {
 public:
  // With logging on, each queue computation is logged.
  static inline bool showQueueNumberLog = false;

  static bool isNetworkOk();

  // Queue position (>= 1), or -1: no record, not Processing, no queue, no network or no configuration.
  static int GetQueueNumber(const SRedeemRecordData* recordData);
  // Pure form of the queue formula: `elapsed` seconds since processing started.
  static int QueueNumberAt(const SRedeemConfig& config, float queueRatio, int queueId, int64_t elapsed);
  static std::string GetQueueNumberStr(int number);
  static std::string GetQueueNumberStr(const SRedeemRecordData* recordData);

  // -1 without network; 0 when missing or not Verifying; else seconds left (never negative).
  static int64_t GetVerifyLeftTime(const SRedeemRecordData* recordData);
  static std::string GetVerifyLeftTimeStr(const SRedeemRecordData* recordData);

  // -1 without network; totalLimitTime when the round has not started; else seconds left.
  static int64_t GetLimitBonusLeftCollectTime(const SRedeemLimitBonusItemData* itemData, int64_t totalLimitTime);
  static std::string GetLimitBonusLeftCollectTimeStr(const SRedeemLimitBonusItemData* itemData, int64_t totalTime);

  // "1D 01:01:01", "24:00:00", "00:00:59".
  static std::string FormatSeconds(int64_t seconds);
  static int64_t CalcFinalId(int64_t redeemId, int64_t recordId, int64_t limitBonusId);

  // The A/B pay-app ordering per page ("withdrawal_method_sort").
  static std::map<int, currency::PayAppList> ParseAppSortAbContent();
  // The same from a given A/B text.
  static std::map<int, currency::PayAppList> ParseAppSortAbText(const std::string& value);

  // The "NetworkError" language text, or the literal key when the table lacks it.
  static std::string NetworkErrorText();
  // Writes "RedeemPresenter->" + values joined by ", " to the debug log (callers check IsLog).
  template <class... V>
  static void LogDebug(const V&... values) {
    WriteDebugLine(Master::Util::ToLogMessage("RedeemPresenter", values...));
  }
  static void WriteDebugLine(const std::string& line);
};

}  // namespace SRedeem
