/*
 * Keeps the saved cash-out records consistent while they are created, loaded and saved, and parses
 * the automatic payout lists. The JsonRecordLoaded overloads check entry lengths or raise id
 * counters to the highest saved id, which NextRecordId relies on to hand out unused ids. The
 * JsonRecordSaved overloads adjust the JSON that is written.
 */
#include "cashout/SRedeemData.h"

#include <limits>

#include "engine/base/Debug.h"

namespace SRedeem {

using Master::json_strict::Fail;
using ojson = nlohmann::ordered_json;

// Fills each entry to five values, the length the load check demands: [1, 5] becomes [1, 5, 0, 0,
// 0], and a third value is carried over. Skipped tasks leave no gap, so positions can differ from
// the configured list.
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

// The counter holds the last id given out. At the int maximum it stays put and each call returns
// 0, which is not a valid id.
int SRedeemData::NextRecordId() {
  if (globalRecordId == std::numeric_limits<int>::max()) {
    engine::Debug::LogError("SRedeemData->NextRecordId, ids exhausted");
    return 0;
  }
  return ++globalRecordId;
}

SRedeemItemExtraData& SRedeemExtraData::Item(int redeemId) { return items[std::to_string(redeemId)]; }

// Even a read creates the round, so code that only asks whether one exists should test curItem
// instead.
SRedeemLimitBonusItemData& SRedeemLimitBonusData::CurItem() {
  if (!curItem) curItem.emplace();
  return *curItem;
}

void JsonRecordLoaded(SRedeemRecordData& v) {
  for (const auto& e : v.taskList)
    if (e.size() != 5) Fail("taskList progress entries hold five values");
}

void JsonRecordSaved(ojson& j, const SRedeemRecordData& v) {
  if (v.taskList.empty()) j["taskList"] = nullptr;
}

// A saved counter of 3 beside a record with id 7 is raised to 7, so the next id is 8.
void JsonRecordLoaded(SRedeemData& v) {
  // Ids keep increasing even if the counter was saved behind the records.
  for (const auto& r : v.recordList)
    if (r.id > v.globalRecordId) v.globalRecordId = r.id;
}

void JsonRecordSaved(ojson& j, const SRedeemLimitBonusItemData& v) {
  // Appends straight to the object's member list without looking for an existing key, so the
  // record itself must not gain a member named "cashValue". A rewardValue of 12500 is written as
  // 1.25.
  j.get_ref<ojson::object_t&>().emplace_back("cashValue", v.cashValue());
}

void JsonRecordLoaded(SRedeemLimitBonusData& v) {
  // Round ids keep increasing even if the counter was saved behind the rounds.
  if (v.curItem && v.curItem->bonusId > v.globalId) v.globalId = v.curItem->bonusId;
  // Finished rounds count too, since curItem may be absent or older than the highest id.
  for (const auto& r : v.finishItemList)
    if (r.bonusId > v.globalId) v.globalId = r.bonusId;
}

void JsonRecordLoaded(SAutoCashAbLimitEntry& v) {
  for (const auto& task : v.task_list)
    if (task.size() < 2) Fail("task_list entries need a task code and an amount");
}

std::optional<SRedeemAutoCashAbData> SRedeemAutoCashAbData::Parse(std::string_view text) {
  ojson j = ojson::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Debug::LogError("SRedeemAutoCashAbData->Parse, not a JSON object");
    return std::nullopt;
  }
  try {
    // Local to the try block, so a partly read value is discarded when from_json throws.
    SRedeemAutoCashAbData out;
    from_json(j, out);
    return out;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("SRedeemAutoCashAbData->Parse, ") + e.what());
    return std::nullopt;
  }
}

}  // namespace SRedeem
