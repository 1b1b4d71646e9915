#pragma once
// Cash-out configuration records, read from the game's core configuration.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cashout/SRedeemDefine.h"
#include "framework/master/JsonRecord.h"

namespace SRedeem {

// One cash-out offer.
struct SRedeemItemConfig {
  int id = 0;
  SRedeemMode mode = SRedeemMode::Normal;
  int costType = 0;
  double cashValue = 0;
  double target = 0;
  int verifyDay = 0;
  int queueId = 0;
  // Each entry: [task code, amount needed] or [task code, amount needed, value type].
  std::vector<std::vector<int>> taskList;
  int prefixId = 0;
  int activityId = 0;
  int showIndex = 0;
  int pageId = 0;
  int repeat = 0;
  int limitTime = 0;
  std::string instantList;
  double returnFactor = 0;

  // Early cash-out amounts of "instantList" (dollars); "0" or empty gives none.
  std::vector<double> InstantAmounts() const;
};

struct SRedeemConfig {
  std::vector<SRedeemItemConfig> itemList;
  double a = 0;
  double r = 0;
  double s = 0;
  double f = 0;
  std::vector<int> pageIdList;
  std::vector<int> pageModeList;
  int needCoinType = 0;

  // Page mode of a page id; pages without an entry are Normal.
  SRedeemPageMode PageModeOf(int pageId) const;
  const SRedeemItemConfig* FindItem(int redeemId) const;
};

// The core configuration's "redeem" member; absent when missing or unreadable.
struct SRedeemMainFieldConfig {
  std::optional<SRedeemConfig> redeem;

  // Reads the core configuration text. Invalid JSON or a wrongly typed "redeem" member is
  // logged and leaves `redeem` absent.
  static SRedeemMainFieldConfig Parse(std::string_view coreConfigText);
};

// Read member by member; by hand: every task entry holds a task code and an amount.
void JsonRecordLoaded(SRedeemItemConfig& v);

S_JSON_RECORD_STRICT(SRedeemItemConfig, id, mode, costType, cashValue, target, verifyDay, queueId, taskList, prefixId,
                     activityId, showIndex, pageId, repeat, limitTime, instantList, returnFactor)
S_JSON_RECORD_STRICT(SRedeemConfig, itemList, a, r, s, f, pageIdList, pageModeList, needCoinType)
S_JSON_RECORD_STRICT(SRedeemMainFieldConfig, redeem)

}  // namespace SRedeem
