/*
 * Turns two A/B values into the list of payout items offered to this player. CheckAndSyncAbContent
 * reads both values on every call, but parses them only while the cache record is still at version
 * 0; after that it works from the stored entries. Both ways lead to RefreshConfig, which rebuilds
 * _itemList by joining items to limits on the activity id and keeping those of the player's
 * country and currency. ToRedeemItemConfig then gives an entry its cost type and target. Init has
 * to come first, because until then the entries live in a fallback record that is never marked for
 * saving.
 */
#include "cashout/SAutoCashBaseManager.h"

#include <exception>
#include <unordered_map>

#include "cashout/SRedeemPresenter.h"
#include "cashout/SRedeemSource.h"
#include "currency/Currency.h"
#include "engine/base/Debug.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"
#include "sdk/track/SdkAb.h"

namespace SRedeem {

using Master::Util;

namespace {

std::string TaskListText(const std::vector<std::vector<int>>& tasks) {
  std::string out = "[";
  for (size_t i = 0; i < tasks.size(); ++i) {
    if (i > 0) out += ",";
    out += Util::ListToStr(tasks[i]);
  }
  return out + "]";
}

template <class E>
std::string ListText(const std::vector<E>& list, const char* sep) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += sep;
    out += ToString(list[i]);
  }
  return out;
}

// A JSON array of entries; throws on text that is not one.
template <class E>
std::vector<E> ParseEntries(const std::string& text) {
  auto j = nlohmann::ordered_json::parse(text);
  if (!j.is_array()) throw std::runtime_error("the value is not a JSON array");
  std::vector<E> out;
  out.reserve(j.size());
  for (const auto& e : j) {
    E entry;
    // One entry that does not read throws out of the loop, so the caller gets the whole list or
    // nothing.
    from_json(e, entry);
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace

std::string ToString(const SAutoCashAbItemEntry& e) {
  return "[acid=" + std::to_string(e.activity_id) + ",amount=" + Util::Text(e.amount) + ",country=" + e.country +
         ",code=" + e.currency_code + "]";
}

std::string ToString(const SAutoCashAbLimitEntry& e) {
  return "[acid=" + std::to_string(e.activity_id) + ",prefixId=" + std::to_string(e.prefix_activity_id) +
         ",task_list=" + TaskListText(e.task_list) + ",needCoin=" + std::to_string(e.need_coin) +
         ",need_chip=" + std::to_string(e.need_chip) + ",pageId=" + std::to_string(e.page_id) + "]";
}

std::string ToString(const SAutoCashItemEntry& e) {
  return "[redeemId=" + std::to_string(e.redeemId) + ",acid=" + std::to_string(e.activityId) +
         ",prefixId=" + std::to_string(e.prefixActivityId) + ",task_list=" + TaskListText(e.taskList) +
         ",needCoin=" + std::to_string(e.needCoin) + ",pageId=" + std::to_string(e.pageId) + "]";
}

SAutoCashBaseManager::SAutoCashBaseManager(SRedeemPresenter* owner) : _owner(owner) {}
SAutoCashBaseManager::~SAutoCashBaseManager() = default;

// The result can be null, so callers check it before use.
SRedeemPresenter* SAutoCashBaseManager::presenter() const {
  return _owner != nullptr ? _owner : SRedeemPresenter::Current();
}

void SAutoCashBaseManager::MarkChanged() {
  if (_option != nullptr) _option->SetDirty(true);
}

// Entries parsed before Init stay in the fallback and are not carried over when Init switches to
// the option record.
SAutoCashAbCacheData& SAutoCashBaseManager::cache() { return _option != nullptr ? _option->data : _fallback; }

SRedeemAutoCashAbData& SAutoCashBaseManager::data() { return cache().autoCash; }

void SAutoCashBaseManager::Init(SRewardAdapter* reward) {
  _option = Master::SDataManager::GetOption<SAutoCashAbCacheData>();
  _reward = reward;
}

void SAutoCashBaseManager::CheckAndSyncAbContent() {
  const std::string items = sdk::SdkAb::GetAbStringValue(contentAbKey(), "");
  const std::string limits = sdk::SdkAb::GetAbStringValue(limitAbKey(), "");
  auto cur = currency::Currency::GetCurrency();
  Log("countryCode:" + cur->CountryCode + ",abbr:" + cur->Abbr + "," + contentAbKey() + ":" + items + "," +
      limitAbKey() + ":" + limits);
  // The switch follows the value read now, so a later non-zero value opens the feature again.
  _isAbSwitchOff = false;
  // "0" closes the feature without touching the cache, so stored entries are still there when the
  // value changes.
  if (items == "0") {
    _isAbSwitchOff = true;
    Log(contentAbKey() + "is 0 force close");
  }
  RefreshGaIdState();
  // Version 0 means nothing has been parsed yet. From version 1 on, new item and limit texts are
  // ignored, and only the "0" switch still has an effect.
  if (cache().version == 0) {
    ParseAutoCashList(items, limits);
    return;
  }
  Log("itemList had already cached skip parse ab");
  Log("档位读取缓存AB: " + ListText(data().itemList, ","));
  Log("条件读取缓存AB: " + ListText(data().limitList, ","));
  RefreshConfig();
}

void SAutoCashBaseManager::ParseAutoCashList(const std::string& itemsJsonStr, const std::string& limitsJsonStr) {
  // Returning here or at "0" leaves the version at 0, so the next check can still parse a real
  // list.
  if (itemsJsonStr.empty()) return;
  if (itemsJsonStr == "0") {
    _isAbSwitchOff = true;
    return;
  }
  auto& d = data();
  try {
    d.itemList = ParseEntries<SAutoCashAbItemEntry>(itemsJsonStr);
    Log("档位解析成功: " + ListText(d.itemList, ","));
  } catch (const std::exception& e) {
    d.itemList.clear();
    engine::Debug::LogError(LOG() + "-> parse auto cash entry ab error: " + e.what());
  }
  // Limits are optional: an item without one is kept and ends up with its own cash value as
  // target. A limit text that fails to parse empties the limits but keeps the items.
  if (!limitsJsonStr.empty() && limitsJsonStr != "0") {
    try {
      d.limitList = ParseEntries<SAutoCashAbLimitEntry>(limitsJsonStr);
      Log("条件解析成功: " + ListText(d.limitList, ","));
    } catch (const std::exception& e) {
      d.limitList.clear();
      engine::Debug::LogError(LOG() + "-> parse auto cash limit ab error: " + e.what());
    }
  } else {
    if (Util::IsLog()) engine::Debug::Log(LOG() + "-> parse auto cash limit ab failed: " + limitsJsonStr);
  }
  cache().version = 1;
  MarkChanged();
  RefreshConfig();
}

void SAutoCashBaseManager::RefreshConfig() {
  // With no stored items the function returns before the clear, so _itemList stays as it was.
  if (data().itemList.empty()) return;
  _itemList.clear();
  AbDataToItemList();
}

void SAutoCashBaseManager::AbDataToItemList() {
  const auto& d = data();
  // The map points into d.limitList, which must not change while it is in use. When two limits
  // share an activity id, the later one wins.
  std::unordered_map<int, const SAutoCashAbLimitEntry*> limits;
  for (const auto& limit : d.limitList) limits[limit.activity_id] = &limit;
  auto cur = currency::Currency::GetCurrency();
  for (const auto& entry : d.itemList) {
    // Country and currency must both match exactly: for a player with US and USD, an entry with US
    // and EUR is dropped.
    if (entry.country != cur->CountryCode || entry.currency_code != cur->Abbr || !(entry.amount > 0)) continue;
    auto it = limits.find(entry.activity_id);
    _itemList.push_back(AbDataToAutoCashItemEntry(entry, it != limits.end() ? it->second : nullptr));
  }
  Log("最终解析结果:" + ListText(_itemList, ","));
}

SAutoCashItemEntry SAutoCashBaseManager::AbDataToAutoCashItemEntry(const SAutoCashAbItemEntry& abEntry,
                                                                   const SAutoCashAbLimitEntry* limit) {
  SAutoCashItemEntry e;
  e.activityId = abEntry.activity_id;
  e.country = abEntry.country;
  e.currencyCode = abEntry.currency_code;
  e.amount = abEntry.amount;
  if (limit != nullptr) {
    e.prefixActivityId = limit->prefix_activity_id;
    e.taskList = limit->task_list;
    e.needCoin = limit->need_coin;
    e.needChip = limit->need_chip;
    e.pageId = limit->page_id;
  }
  e.redeemId = e.activityId + kAutoCashRedeemIdOffset;
  // The prefix gets the same offset as redeemId, so the two can be compared. Zero means no
  // preceding item and must stay zero, or it would turn into the id kAutoCashRedeemIdOffset
  // itself.
  e.prefixRedeemId = e.prefixActivityId != 0 ? e.prefixActivityId + kAutoCashRedeemIdOffset : 0;
  return e;
}

SRedeemItemConfig SAutoCashBaseManager::ToRedeemItemConfig(const SAutoCashItemEntry& entry) {
  SRedeemItemConfig c;
  c.id = entry.redeemId;
  c.activityId = entry.activityId;
  c.prefixId = entry.prefixRedeemId;
  c.mode = SRedeemMode::AutoCash;
  c.cashValue = currency::Currency::UnRateMoney(entry.amount);
  c.taskList = entry.taskList;
  c.pageId = entry.pageId != 0 ? entry.pageId : 1;
  // Chips come before coins, and coins before cash: needChip 50 with needCoin 200 gives a chip
  // target of 50, and the coins are ignored. With neither set, the target is the cash value.
  if (entry.needChip > 0) {
    c.costType = CostType::Chip;
    c.target = static_cast<double>(entry.needChip);
  } else if (entry.needCoin > 0) {
    const SRedeemSource* source = SRedeemSource::Get();
    const SRedeemConfig* config = source != nullptr ? source->GetRedeemConfig() : nullptr;
    // The kind of coin comes from the redeem configuration; without a source or configuration it
    // is 0.
    c.costType = config != nullptr ? config->needCoinType : 0;
    c.target = static_cast<double>(entry.needCoin);
  } else {
    c.costType = CostType::Cash;
    c.target = c.cashValue;
  }
  c.verifyDay = 0;
  c.queueId = 0;
  c.repeat = 0;
  return c;
}

bool SAutoCashBaseManager::isOpen() const {
  return !_isAbSwitchOff && !_itemList.empty() && Master::SPlayer::openMoney();
}

std::string SAutoCashBaseManager::closeReason() const {
  // The first reason that applies is the one reported, so a switched-off feature with no items
  // names the switch. SPlayer::openMoney, which isOpen also asks, is not among the reasons.
  if (_isAbSwitchOff) return "ab关闭";
  if (_isEmptyGaId) return "gaid空";
  if (!_itemList.empty()) return "无";
  return "没有提现档位";
}

// Lists the cached entries before the country and currency filter; set beside finalItemListStr it
// shows which ones the filter dropped.
std::string SAutoCashBaseManager::abItemListStr() {
  const auto& list = data().itemList;
  if (list.empty()) return "无";
  return "\n[" + ListText(list, "\n") + "]";
}

std::string SAutoCashBaseManager::finalItemListStr() const {
  if (_itemList.empty()) return "无";
  return "\n[" + ListText(_itemList, "\n") + "]";
}

}  // namespace SRedeem
