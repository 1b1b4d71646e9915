#include "cashout/SRedeemData.h"

#include <limits>

#include "cashout/SRedeemJson.h"
#include "engine/base/Debug.h"

namespace SRedeem {

using namespace json_detail;

namespace {

ojson TaskListJson(const std::vector<TaskProgress>& list) {
  if (list.empty()) return nullptr;
  return list;
}

void CheckTaskProgress(const std::vector<TaskProgress>& list) {
  for (const auto& e : list)
    if (e.size() != 5) Fail("taskList progress entries hold five values");
}

}  // namespace

std::vector<TaskProgress> SRedeemRecordData::MakeTaskProgress(const std::vector<std::vector<int>>& configTasks) {
  std::vector<TaskProgress> out;
  out.reserve(configTasks.size());
  for (const auto& task : configTasks) {
    if (task.size() < 2) {
      engine::Debug::LogError("SRedeemRecordData->MakeTaskProgress, task without amount, skipped");
      continue;
    }
    out.push_back({task[0], task[1], task.size() > 2 ? task[2] : 0, 0, 0});
  }
  return out;
}

int SRedeemData::NextRecordId() {
  if (globalRecordId == std::numeric_limits<int>::max()) {
    engine::Debug::LogError("SRedeemData->NextRecordId, ids exhausted");
    return 0;
  }
  return ++globalRecordId;
}

SRedeemItemExtraData& SRedeemExtraData::Item(int redeemId) { return items[std::to_string(redeemId)]; }

SRedeemLimitBonusItemData& SRedeemLimitBonusData::CurItem() {
  if (!curItem) curItem.emplace();
  return *curItem;
}

void to_json(ojson& j, const SRedeemRecordData& v) {
  // Appended in order: a record is written often and member lookups would search the object.
  j = ojson::object();
  auto& o = j.get_ref<ojson::object_t&>();
  o.reserve(24);
  o.emplace_back("id", v.id);
  o.emplace_back("createTime1", v.createTime1);
  o.emplace_back("createTime2", v.createTime2);
  o.emplace_back("createTime3", v.createTime3);
  o.emplace_back("createTime4", v.createTime4);
  o.emplace_back("queueRatio", FloatForJson(v.queueRatio));
  o.emplace_back("redeemId", v.redeemId);
  o.emplace_back("cashValue", v.cashValue);
  o.emplace_back("state", static_cast<int>(v.state));
  o.emplace_back("failedTime", v.failedTime);
  o.emplace_back("createTime", v.createTime);
  o.emplace_back("activityId", v.activityId);
  o.emplace_back("cashApp", v.cashApp);
  o.emplace_back("account", v.account);
  o.emplace_back("userName", v.userName);
  o.emplace_back("costType", v.costType);
  o.emplace_back("target", v.target);
  o.emplace_back("redState", v.redState);
  o.emplace_back("mode", static_cast<int>(v.mode));
  o.emplace_back("verifyDay", v.verifyDay);
  o.emplace_back("queueId", v.queueId);
  o.emplace_back("showWay", v.showWay);
  o.emplace_back("limitBonusId", v.limitBonusId);
  o.emplace_back("taskList", TaskListJson(v.taskList));
}

void from_json(const ojson& j, SRedeemRecordData& v) {
  CheckObject(j, "SRedeemRecordData");
  Read(j, "id", v.id);
  Read(j, "createTime1", v.createTime1);
  Read(j, "createTime2", v.createTime2);
  Read(j, "createTime3", v.createTime3);
  Read(j, "createTime4", v.createTime4);
  Read(j, "queueRatio", v.queueRatio);
  Read(j, "redeemId", v.redeemId);
  Read(j, "cashValue", v.cashValue);
  Read(j, "state", v.state);
  Read(j, "failedTime", v.failedTime);
  Read(j, "createTime", v.createTime);
  Read(j, "activityId", v.activityId);
  Read(j, "cashApp", v.cashApp);
  Read(j, "account", v.account);
  Read(j, "userName", v.userName);
  Read(j, "costType", v.costType);
  Read(j, "target", v.target);
  Read(j, "redState", v.redState);
  Read(j, "mode", v.mode);
  Read(j, "verifyDay", v.verifyDay);
  Read(j, "queueId", v.queueId);
  Read(j, "showWay", v.showWay);
  Read(j, "limitBonusId", v.limitBonusId);
  Read(j, "taskList", v.taskList);
  CheckTaskProgress(v.taskList);
}

void to_json(ojson& j, const SRedeemData& v) {
  j = ojson::object();
  j["recordList"] = v.recordList;
  j["allAdPlay"] = v.allAdPlay;
  j["loginDay"] = v.loginDay;
  j["closeGuide"] = v.closeGuide;
  j["payAccounts"] = WriteMap(v.payAccounts);
  j["payUseNames"] = WriteMap(v.payUseNames);
  j["pageAppNames"] = WriteMap(v.pageAppNames);
  j["accountEditCount"] = v.accountEditCount;
  j["globalRecordId"] = v.globalRecordId;
}

void from_json(const ojson& j, SRedeemData& v) {
  CheckObject(j, "SRedeemData");
  Read(j, "recordList", v.recordList);
  Read(j, "allAdPlay", v.allAdPlay);
  Read(j, "loginDay", v.loginDay);
  Read(j, "closeGuide", v.closeGuide);
  ReadMap(j, "payAccounts", v.payAccounts);
  ReadMap(j, "payUseNames", v.payUseNames);
  ReadMap(j, "pageAppNames", v.pageAppNames);
  Read(j, "accountEditCount", v.accountEditCount);
  Read(j, "globalRecordId", v.globalRecordId);
  // Ids keep increasing even if the counter was saved behind the records.
  for (const auto& r : v.recordList)
    if (r.id > v.globalRecordId) v.globalRecordId = r.id;
}

void to_json(ojson& j, const SRedeemItemExtraData& v) {
  j = ojson::object();
  j["enoughRed"] = v.enoughRed;
  j["cashOutRed"] = v.cashOutRed;
}

void from_json(const ojson& j, SRedeemItemExtraData& v) {
  CheckObject(j, "SRedeemItemExtraData");
  Read(j, "enoughRed", v.enoughRed);
  Read(j, "cashOutRed", v.cashOutRed);
}

void to_json(ojson& j, const SRedeemExtraData& v) {
  j = ojson::object();
  j["items"] = WriteMap(v.items);
}

void from_json(const ojson& j, SRedeemExtraData& v) {
  CheckObject(j, "SRedeemExtraData");
  ReadMap(j, "items", v.items);
}

void to_json(ojson& j, const SRedeemLimitBonusItemData& v) {
  j = ojson::object();
  j["bonusId"] = v.bonusId;
  j["state"] = v.state;
  j["startTime"] = v.startTime;
  j["rewardValue"] = v.rewardValue;
  j["endTime"] = v.endTime;
  j["limitTime"] = v.limitTime;
  j["returnState"] = v.returnState;
  j["instantCash"] = v.instantCash;
  j["cashValue"] = v.cashValue();
}

void from_json(const ojson& j, SRedeemLimitBonusItemData& v) {
  CheckObject(j, "SRedeemLimitBonusItemData");
  Read(j, "bonusId", v.bonusId);
  Read(j, "state", v.state);
  Read(j, "startTime", v.startTime);
  Read(j, "rewardValue", v.rewardValue);
  Read(j, "endTime", v.endTime);
  Read(j, "limitTime", v.limitTime);
  Read(j, "returnState", v.returnState);
  Read(j, "instantCash", v.instantCash);
  // "cashValue" is derived from rewardValue and not read.
}

void to_json(ojson& j, const SRedeemLimitBonusData& v) {
  j = ojson::object();
  j["globalId"] = v.globalId;
  j["guide"] = v.guide;
  j["firstLoginTime"] = v.firstLoginTime;
  if (v.curItem)
    j["curItem"] = *v.curItem;
  else
    j["curItem"] = nullptr;
  j["finishItemList"] = v.finishItemList;
  j["allowStartGuide"] = v.allowStartGuide;
  j["cashOutCount"] = v.cashOutCount;
}

void from_json(const ojson& j, SRedeemLimitBonusData& v) {
  CheckObject(j, "SRedeemLimitBonusData");
  Read(j, "globalId", v.globalId);
  Read(j, "guide", v.guide);
  Read(j, "firstLoginTime", v.firstLoginTime);
  auto it = j.find("curItem");
  if (it != j.end() && !it->is_null()) {
    SRedeemLimitBonusItemData item;
    ReadValue(*it, item, "curItem");
    v.curItem = item;
  }
  Read(j, "finishItemList", v.finishItemList);
  Read(j, "allowStartGuide", v.allowStartGuide);
  Read(j, "cashOutCount", v.cashOutCount);
  // Round ids keep increasing even if the counter was saved behind the rounds.
  if (v.curItem && v.curItem->bonusId > v.globalId) v.globalId = v.curItem->bonusId;
  for (const auto& r : v.finishItemList)
    if (r.bonusId > v.globalId) v.globalId = r.bonusId;
}

void to_json(ojson& j, const SAutoCashAbItemEntry& v) {
  j = ojson::object();
  j["activity_id"] = v.activity_id;
  j["amount"] = v.amount;
  j["country"] = v.country;
  j["currency_code"] = v.currency_code;
}

void from_json(const ojson& j, SAutoCashAbItemEntry& v) {
  CheckObject(j, "SAutoCashAbItemEntry");
  Read(j, "activity_id", v.activity_id);
  Read(j, "amount", v.amount);
  Read(j, "country", v.country);
  Read(j, "currency_code", v.currency_code);
}

void to_json(ojson& j, const SAutoCashAbLimitEntry& v) {
  j = ojson::object();
  j["activity_id"] = v.activity_id;
  j["prefix_activity_id"] = v.prefix_activity_id;
  j["task_list"] = v.task_list;
  j["need_coin"] = v.need_coin;
  j["need_chip"] = v.need_chip;
  j["page_id"] = v.page_id;
}

void from_json(const ojson& j, SAutoCashAbLimitEntry& v) {
  CheckObject(j, "SAutoCashAbLimitEntry");
  Read(j, "activity_id", v.activity_id);
  Read(j, "prefix_activity_id", v.prefix_activity_id);
  Read(j, "task_list", v.task_list);
  Read(j, "need_coin", v.need_coin);
  Read(j, "need_chip", v.need_chip);
  Read(j, "page_id", v.page_id);
  for (const auto& task : v.task_list)
    if (task.size() < 2) Fail("task_list entries need a task code and an amount");
}

void to_json(ojson& j, const SRedeemAutoCashAbData& v) {
  j = ojson::object();
  j["itemList"] = v.itemList;
  j["limitList"] = v.limitList;
}

void from_json(const ojson& j, SRedeemAutoCashAbData& v) {
  CheckObject(j, "SRedeemAutoCashAbData");
  Read(j, "itemList", v.itemList);
  Read(j, "limitList", v.limitList);
}

std::optional<SRedeemAutoCashAbData> SRedeemAutoCashAbData::Parse(std::string_view text) {
  ojson j = ojson::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Debug::LogError("SRedeemAutoCashAbData->Parse, not a JSON object");
    return std::nullopt;
  }
  try {
    SRedeemAutoCashAbData out;
    from_json(j, out);
    return out;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("SRedeemAutoCashAbData->Parse, ") + e.what());
    return std::nullopt;
  }
}

void to_json(ojson& j, const SAutoCashAbCacheData& v) {
  j = ojson::object();
  j["autoCash"] = v.autoCash;
  j["version"] = v.version;
}

void from_json(const ojson& j, SAutoCashAbCacheData& v) {
  CheckObject(j, "SAutoCashAbCacheData");
  Read(j, "autoCash", v.autoCash);
  Read(j, "version", v.version);
}

}  // namespace SRedeem
