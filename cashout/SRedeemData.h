#pragma once
// Persisted cash-out records (kept by the framework's record store) and the automatic-payout
// entries built from A/B values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cashout/SRedeemDefine.h"
#include "framework/master/JsonRecord.h"

namespace SRedeem {

// Maps of the records keep insertion order.
using StringMap = Master::OrderedMap<std::string, std::string>;

// Task progress entry: [code, need, value type, total at start, TaskState].
using TaskProgress = std::vector<int>;

// One cash-out.
struct SRedeemRecordData {
  int id = 0;
  int64_t createTime1 = 0;
  int64_t createTime2 = 0;
  int64_t createTime3 = 0;
  int64_t createTime4 = 0;
  float queueRatio = 0;
  int redeemId = 0;
  double cashValue = 0;
  SRedeemState state = SRedeemState::Invalid;
  int64_t failedTime = 0;
  int64_t createTime = 0;
  int activityId = 0;
  std::string cashApp;
  std::string account;
  std::optional<std::string> userName;  // null when no holder name was given
  int costType = 0;
  double target = 0;
  int redState = 0;
  SRedeemMode mode = SRedeemMode::Normal;
  int verifyDay = 0;
  int queueId = 0;
  int showWay = 0;
  int limitBonusId = 0;
  std::vector<TaskProgress> taskList;  // saved as null when empty

  // Progress entries [code, need, value type or 0, 0, Idle] of an item's configured tasks.
  static std::vector<TaskProgress> MakeTaskProgress(const std::vector<std::vector<int>>& configTasks);
  // The holder name to keep: none for an empty name.
  static std::optional<std::string> HolderName(const std::string& name) {
    return name.empty() ? std::nullopt : std::optional<std::string>(name);
  }
};

// The player's cash-out state.
struct SRedeemData {
  static constexpr const char* FullTypeName = "SRedeem.SRedeemData";
  std::vector<SRedeemRecordData> recordList;
  int allAdPlay = 0;
  int loginDay = 0;
  int closeGuide = 0;
  StringMap payAccounts;
  StringMap payUseNames;
  StringMap pageAppNames;  // page id in decimal -> pay-app name
  int accountEditCount = 0;
  int globalRecordId = 0;

  // Gives out the next record id (1, 2, ...): never repeats while the record is kept.
  int NextRecordId();
};

struct SRedeemItemExtraData {
  int enoughRed = 0;
  int cashOutRed = 0;
};

struct SRedeemExtraData {
  static constexpr const char* FullTypeName = "SRedeem.SRedeemExtraData";
  Master::OrderedMap<std::string, SRedeemItemExtraData> items;  // redeem id in decimal

  // The entry of a redeem id, created when missing.
  SRedeemItemExtraData& Item(int redeemId);
};

// One round of the limited-time bonus.
struct SRedeemLimitBonusItemData {
  int bonusId = 0;
  int state = 0;
  int64_t startTime = 0;
  int64_t rewardValue = 0;  // cash atoms
  int64_t endTime = 0;
  int64_t limitTime = 0;
  int returnState = 0;
  double instantCash = 0;

  // Dollars collected (derived; written on save, ignored on load).
  double cashValue() const { return static_cast<double>(rewardValue) * 0.0001; }
};

struct SRedeemLimitBonusData {
  static constexpr const char* FullTypeName = "SRedeem.SRedeemLimitBonusData";
  int globalId = 0;
  int guide = 0;
  int64_t firstLoginTime = 0;
  std::optional<SRedeemLimitBonusItemData> curItem;  // saved as null until first access
  std::vector<SRedeemLimitBonusItemData> finishItemList;
  int allowStartGuide = 0;
  int cashOutCount = 0;

  // The current round, created on first access.
  SRedeemLimitBonusItemData& CurItem();
};

// One payout amount offered in one country.
struct SAutoCashAbItemEntry {
  int activity_id = 0;
  double amount = 0;
  std::string country;
  std::string currency_code;
};

// Conditions of an activity.
struct SAutoCashAbLimitEntry {
  int activity_id = 0;
  int prefix_activity_id = 0;
  std::vector<std::vector<int>> task_list;
  int64_t need_coin = 0;
  int64_t need_chip = 0;
  int page_id = 0;
};

struct SRedeemAutoCashAbData {
  std::vector<SAutoCashAbItemEntry> itemList;
  std::vector<SAutoCashAbLimitEntry> limitList;

  // Reads an A/B text value; invalid JSON or wrong types are logged and give nothing.
  static std::optional<SRedeemAutoCashAbData> Parse(std::string_view text);
};

struct SAutoCashAbCacheData {
  static constexpr const char* FullTypeName = "SRedeem.SAutoCashAbCacheData";
  SRedeemAutoCashAbData autoCash;
  int version = 0;  // 0: never parsed, 1: parsed and cached
};

// Built in memory from the two A/B lists, never saved.
struct SAutoCashItemEntry {
  int activityId = 0;
  int prefixActivityId = 0;
  std::string country;
  std::string currencyCode;
  double amount = 0;
  std::vector<std::vector<int>> taskList;
  int64_t needCoin = 0;
  int redeemId = 0;
  int prefixRedeemId = 0;
  int pageId = 0;
  int64_t needChip = 0;
};

// Redeem id of an automatic item: activity id + 10000 (0 stays 0 for a prefix).
inline constexpr int kAutoCashRedeemIdOffset = 10000;

// Saved texts: members in the order listed. By hand: a record's empty task list is saved as
// null and its task entries hold five values; ids never fall behind the saved records; a round
// also saves its derived "cashValue" (ignored when read).
void JsonRecordLoaded(SRedeemRecordData& v);
void JsonRecordSaved(nlohmann::ordered_json& j, const SRedeemRecordData& v);
void JsonRecordLoaded(SRedeemData& v);
void JsonRecordSaved(nlohmann::ordered_json& j, const SRedeemLimitBonusItemData& v);
void JsonRecordLoaded(SRedeemLimitBonusData& v);
void JsonRecordLoaded(SAutoCashAbLimitEntry& v);

S_JSON_RECORD_STRICT(SRedeemRecordData, id, createTime1, createTime2, createTime3, createTime4, queueRatio, redeemId,
                     cashValue, state, failedTime, createTime, activityId, cashApp, account, userName, costType, target,
                     redState, mode, verifyDay, queueId, showWay, limitBonusId, taskList)
S_JSON_RECORD_STRICT(SRedeemData, recordList, allAdPlay, loginDay, closeGuide, payAccounts, payUseNames, pageAppNames,
                     accountEditCount, globalRecordId)
S_JSON_RECORD_STRICT(SRedeemItemExtraData, enoughRed, cashOutRed)
S_JSON_RECORD_STRICT(SRedeemExtraData, items)
S_JSON_RECORD_STRICT(SRedeemLimitBonusItemData, bonusId, state, startTime, rewardValue, endTime, limitTime, returnState,
                     instantCash)
S_JSON_RECORD_STRICT(SRedeemLimitBonusData, globalId, guide, firstLoginTime, curItem, finishItemList, allowStartGuide,
                     cashOutCount)
S_JSON_RECORD_STRICT(SAutoCashAbItemEntry, activity_id, amount, country, currency_code)
S_JSON_RECORD_STRICT(SAutoCashAbLimitEntry, activity_id, prefix_activity_id, task_list, need_coin, need_chip, page_id)
S_JSON_RECORD_STRICT(SRedeemAutoCashAbData, itemList, limitList)
S_JSON_RECORD_STRICT(SAutoCashAbCacheData, autoCash, version)

}  // namespace SRedeem
