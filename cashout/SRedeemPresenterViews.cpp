// The read side: list walks, cards, red dots, seen-flags, guide finger, progress hints, saved
// accounts and page choices.
#include <cmath>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemCalc.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/SRewardAdapter.h"
#include "currency/PayApp.h"
#include "framework/master/Util.h"

namespace SRedeem {

using Master::Util;

namespace {

constexpr const char* kFingerTag = "RedeemUIManager-Finger";

// This test and the next one have no state in common, so a record is listed on the cash-out page
// or in the history, but not in both.
bool ShowsOnCashOutPage(SRedeemState s) {
  return s == SRedeemState::Activating || s == SRedeemState::Verifying || s == SRedeemState::Failure;
}

bool ShowsInHistory(SRedeemState s) {
  return s == SRedeemState::Processing || s == SRedeemState::ProcessFinish || s == SRedeemState::Submitting;
}

}  // namespace

// ---- list walks ----

void SRedeemPresenter::ForeachItemList(const ForeachAction& action) {
  if (!action) return;
  // Copies: a card builder may call back into the presenter.
  const std::vector<SRedeemItemConfig> items = _redeemItemList;
  for (const auto& item : items) {
    if (item.mode == SRedeemMode::LimitTime) {
      const SRedeemLimitBonusItemData round = *_limitBonus->data().curItem;
      action(&item, nullptr, &round);
    } else if (!IsRedeemRepeatLimit(item)) {
      action(&item, nullptr, nullptr);
    }
  }
  if (isLimitTimeMode()) {
    if (const SRedeemItemConfig* limitItem = _limitBonus->redeemItemConfig()) {
      const SRedeemItemConfig item = *limitItem;
      const std::vector<SRedeemLimitBonusItemData> rounds = _limitBonus->data().finishItemList;
      for (const auto& round : rounds)
        if (round.state == 2 && round.returnState != 5) action(&item, nullptr, &round);
    }
  }
  const std::vector<SRedeemRecordData> records = _data->recordList;
  for (const auto& r : records) {
    if (!ShowsOnCashOutPage(r.state)) continue;
    const SRedeemItemConfig* item = GetItemConfig(r.redeemId);
    // A record whose item has left the configuration cannot be drawn and is passed over; the
    // record itself stays stored.
    if (item == nullptr) continue;
    const SRedeemItemConfig itemCopy = *item;
    std::optional<SRedeemLimitBonusItemData> round;
    if (r.limitBonusId != 0)
      if (const auto* found = _limitBonus->GetFinishItemData(r.limitBonusId)) round = *found;
    action(&itemCopy, &r, round ? &*round : nullptr);
  }
}

// Gives one call per item, unlike ForeachItemList: the item comes with its last stored record, or
// null if it has none. Items at their repeat limit are included, and limited-time items are left
// out.
void SRedeemPresenter::ForeachItemListLocal(const ForeachAction& action) {
  if (!action) return;
  const std::vector<SRedeemItemConfig> items = _redeemItemList;
  for (const auto& item : items) {
    if (item.mode == SRedeemMode::LimitTime) continue;
    std::optional<SRedeemRecordData> last;
    auto list = GetRecordDataList(item.id);
    if (!list.empty()) last = *list.back();
    action(&item, last ? &*last : nullptr, nullptr);
  }
}

void SRedeemPresenter::ForeachRecordShowList(const ForeachAction& action) {
  if (!action) return;
  const std::vector<SRedeemRecordData> records = _data->recordList;
  // Newest first: new records are appended and payout changes move a record to the end, so the
  // reverse walk starts with the latest activity.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const SRedeemRecordData& r = *it;
    if (!ShowsInHistory(r.state)) continue;
    const SRedeemItemConfig* item = GetItemConfig(r.redeemId);
    if (item == nullptr) continue;
    const SRedeemItemConfig itemCopy = *item;
    std::optional<SRedeemLimitBonusItemData> round;
    if (r.limitBonusId != 0)
      if (const auto* found = _limitBonus->GetFinishItemData(r.limitBonusId)) round = *found;
    action(&itemCopy, &r, round ? &*round : nullptr);
  }
}

std::vector<SRedeemShowEntry> SRedeemPresenter::GetRedeemShowList() {
  std::vector<SRedeemShowEntry> out;
  ForeachItemList([&](const SRedeemItemConfig* item, const SRedeemRecordData* record,
                      const SRedeemLimitBonusItemData* bonus) { out.push_back(GetShowEntry(item, record, bonus)); });
  return out;
}

std::vector<SRedeemShowEntry> SRedeemPresenter::GetRecordShowList() {
  std::vector<SRedeemShowEntry> out;
  ForeachRecordShowList(
      [&](const SRedeemItemConfig* item, const SRedeemRecordData* record, const SRedeemLimitBonusItemData* bonus) {
        out.push_back(GetShowEntry(item, record, bonus));
      });
  return out;
}

// ---- cards ----

SRedeemShowEntry SRedeemPresenter::GetShowEntry(const SRedeemItemConfig* itemConfig,
                                                const SRedeemRecordData* recordData,
                                                const SRedeemLimitBonusItemData* bonusData) {
  SRedeemShowEntry e;
  GetShowEntry(e, itemConfig, recordData, bonusData);
  return e;
}

// An unknown item gives no card at all, while an unknown record or round merely leaves that part
// out. The data is copied first because filling the card calls into other modules.
std::optional<SRedeemShowEntry> SRedeemPresenter::GetShowEntry(int redeemId, int recordId, int bonusId) {
  const SRedeemItemConfig* item = GetItemConfig(redeemId);
  if (item == nullptr) return std::nullopt;
  const SRedeemItemConfig itemCopy = *item;
  std::optional<SRedeemRecordData> record;
  if (recordId != 0)
    if (const auto* r = GetRecordData(recordId)) record = *r;
  std::optional<SRedeemLimitBonusItemData> round;
  if (bonusId != 0)
    if (const auto* b = _limitBonus->GetFinishItemData(bonusId)) round = *b;
  return GetShowEntry(&itemCopy, record ? &*record : nullptr, round ? &*round : nullptr);
}

void SRedeemPresenter::GetShowEntry(SRedeemShowEntry& result, const SRedeemItemConfig* itemConfig,
                                    const SRedeemRecordData* recordData, const SRedeemLimitBonusItemData* bonusData) {
  // The card is reset first, so a reused object keeps no text or state from its previous content.
  // A null item leaves it at those defaults.
  result = SRedeemShowEntry{};
  if (itemConfig == nullptr) return;
  const SRedeemItemConfig& item = *itemConfig;

  // The payout comes from the round if there is one, then from a record created by a round, and
  // otherwise from the configuration. An ordinary record therefore shows the configured value, not
  // the one stored in it.
  double payout = item.cashValue;
  if (bonusData != nullptr) {
    payout = bonusData->cashValue();
  } else if (recordData != nullptr && recordData->limitBonusId != 0) {
    payout = recordData->cashValue;
  }

  result.redeemId = item.id;
  result.acid = item.activityId;
  result.mode = item.mode;
  result.costType = item.costType;
  result.showIndex = item.showIndex;
  result.pageId = item.pageId;
  result.recordId = 0;
  result.cashValueText = _reward->GetItemString(CostType::Cash, payout);

  if (recordData == nullptr) {
    if (curPageId >= 0)
      result.payAppName = IsFillAccount(curPageId) ? GetPageAppName(curPageId) : GetFirstAppName(curPageId);
    if (item.prefixId != 0)
      if (const SRedeemItemConfig* prefix = GetItemConfig(item.prefixId))
        result.prefixRewardText = _reward->GetItemString(CostType::Cash, prefix->cashValue);
  }

  const double balance = GetCurCollectCount(item.costType);
  // The switch affects how the adapter formats strings until the matching End call, so both calls
  // must stay paired around the amounts meant to use it. The payout text above is made before it.
  _reward->StartSwitchCashStringKMBT();
  result.targetCollectText = _reward->GetItemString(item.costType, item.target);
  result.curCollectText = _reward->GetItemString(item.costType, balance);
  result.returnCollectText = _reward->GetItemString(item.costType, payout * item.returnFactor);
  // Rounding comes before the cast because 0.29 * 100 is slightly below 29 in floating point, and
  // a plain cast would print 28%.
  result.returnPText = std::to_string(static_cast<int64_t>(std::nearbyint(item.returnFactor * 100))) + "%";
  _reward->EndSwitchCashStringKMBT();

  result.targetCollect = item.target;
  // Converting an infinite or NaN value to an integer is undefined in C++, so such a balance is
  // shown as 0. Fractions are cut off: 12.9 becomes 12.
  result.curCollect = std::isfinite(balance) ? static_cast<int64_t>(balance) : 0;
  // A balance of 30 against a target of 120 gives 0.25, and 150 is capped at 1 by the next line. A
  // target of 0 skips the division and counts as full for any balance of 0 or more.
  if (item.target > 0) result.collectPercent = balance / item.target;
  if (balance >= item.target) result.collectPercent = 1;

  if (bonusData != nullptr) {
    result.limitBonusId = bonusData->bonusId;
    result.limitBonusState = bonusData->state;
    result.limitReturnState = bonusData->returnState;
    result.limitTimeStr = SRedeemCalc::FormatSeconds(bonusData->limitTime);
    result.limitBonusLeftTimeStr = SRedeemCalc::GetLimitBonusLeftCollectTimeStr(bonusData, item.limitTime);
    if (bonusData->instantCash > 0) {
      result.limitBonusInstantCashStr = _reward->GetItemString(CostType::Cash, bonusData->instantCash);
      // The value is 2 once the round's payout has reached the instant amount and 1 before that.
      // Without an instant amount the field keeps its default.
      result.limitBonusInstantState = payout >= bonusData->instantCash ? 2 : 1;
    }
    if (bonusData->state == 2) result.collectPercent = 1;
  }

  // Record values are applied last on purpose: they replace the mode, app and round id set from
  // the configuration or the round above.
  if (recordData != nullptr) {
    const SRedeemRecordData& r = *recordData;
    result.state = r.state;
    result.mode = r.mode;
    result.recordId = r.id;
    result.payAppName = r.cashApp;
    result.payAccount = r.account;
    result.limitBonusId = r.limitBonusId;
    // A card that belongs to a record gets round state 3, overriding the state copied from the
    // round itself.
    if (r.limitBonusId != 0) result.limitBonusState = 3;
    if (r.state == SRedeemState::Activating) {
      result.taskList = ParseRedeemTaskEntryList(r);
      result.currentTaskCode = GetRecordTaskCode(r);
    } else if (r.state == SRedeemState::Processing) {
      result.queueNumber = SRedeemCalc::GetQueueNumber(&r);
    } else if (r.state == SRedeemState::Verifying) {
      result.verifyTimeStr = SRedeemCalc::GetVerifyLeftTimeStr(&r);
    }
  }

  // These hints concern an item that can still be redeemed, so they are worked out only while the
  // card has no record state.
  if (result.state == SRedeemState::Invalid && result.mode != SRedeemMode::LimitTime) {
    result.allowShowZeroTips = AllowSkipQueue(item);
    result.isPrefixRedeemOk = IsPrefixRedeemOk(item);
  }
  result.showRedState = IsShowRedState(itemConfig, recordData, bonusData);
}

bool SRedeemPresenter::IsShowRedState(const SRedeemItemConfig* itemConfig, const SRedeemRecordData* recordData,
                                      const SRedeemLimitBonusItemData* bonusData) {
  if (itemConfig == nullptr) return false;
  const SRedeemMode mode = recordData != nullptr ? recordData->mode : itemConfig->mode;
  const SRedeemState state = recordData != nullptr ? recordData->state : SRedeemState::Invalid;
  bool red = false;
  if (mode != SRedeemMode::LimitTime) {
    // Any record in a real state turns the dot off, so an ordinary item shows it only while its
    // balance covers the target and nothing has been submitted on this card.
    red = GetCurCollectCount(itemConfig->costType) >= itemConfig->target && state == SRedeemState::Invalid;
    if (red && mode == SRedeemMode::AutoCash) {
      bool taskInProgress = recordData != nullptr && GetRecordTaskCode(*recordData) != SRedeemTaskCode::None;
      // Automatic payouts must also meet their prerequisite, so the dot does not point to a card
      // that AllowRedeem would refuse for that reason.
      red = !taskInProgress && IsPrefixRedeemOk(*itemConfig);
    }
  } else if (bonusData != nullptr) {
    if (bonusData->state == 2) {
      red = true;
    } else if (bonusData->state == 1) {
      // In state 1 the round is not complete, yet the dot shows once the round's value covers a
      // positive instant amount. With an instant amount of 5, a value of 4.9 gives no dot and 5
      // gives one.
      red = bonusData->instantCash > 0 && bonusData->cashValue() >= bonusData->instantCash;
    }
  }
  // Placed after both branches, so returnState 4 switches the dot off whatever the tests above
  // decided.
  if (bonusData != nullptr && bonusData->returnState == 4) red = false;
  return red;
}

std::vector<std::optional<SRedeemTaskShowEntry>> SRedeemPresenter::ParseRedeemTaskEntryList(
    const SRedeemRecordData& recordData) {
  std::vector<std::optional<SRedeemTaskShowEntry>> out;
  const auto& tasks = recordData.taskList;
  // The result has one slot per stored task, and those not running stay empty, so a slot's index
  // still matches the task's position in the record.
  out.resize(tasks.size());
  for (size_t i = 0; i < tasks.size(); ++i) {
    const TaskProgress& t = tasks[i];
    if (t.size() < 5 || t[4] != static_cast<int>(SRedeemTaskShowEntry::TaskState::Start)) continue;
    SRedeemTaskShowEntry e;
    e.taskCode = static_cast<SRedeemTaskCode>(t[0]);
    e.needValue = t[1];
    e.valueType = t[2];
    e.state = SRedeemTaskShowEntry::TaskState::Start;
    e.curValue = GetCurTaskValue(recordData, static_cast<int>(i));
    out[i] = e;
  }
  return out;
}

// ---- red dots and finger ----

SRedeemItemExtraData& SRedeemPresenter::GetItemExtraData(int redeemId) { return _dataExtra->Item(redeemId); }

bool SRedeemPresenter::ItemOnPage(const SRedeemItemConfig& item, int pageId) const { return item.pageId == pageId; }

// Tests the balance and the repeat limit but not the prerequisite, so it can be true for an item
// that cannot be redeemed yet. The stored flag value 1 means this hint was already seen.
bool SRedeemPresenter::IsItemEnoughCountRed(const SRedeemItemConfig* itemConfig) {
  if (itemConfig == nullptr) return false;
  if (GetItemExtraData(itemConfig->id).enoughRed == 1) return false;
  if (IsRedeemRepeatLimit(*itemConfig)) return false;
  return GetCurCollectCount(itemConfig->costType) >= itemConfig->target;
}

bool SRedeemPresenter::IsItemEnoughCountRed(const SRedeemItemConfig* itemConfig, int pageId) {
  return itemConfig != nullptr && ItemOnPage(*itemConfig, pageId) && IsItemEnoughCountRed(itemConfig);
}

bool SRedeemPresenter::IsItemCashOutRed(const SRedeemItemConfig* itemConfig) {
  if (itemConfig == nullptr) return false;
  // This stricter dot needs the full AllowRedeem check, prerequisite included. It has its own seen
  // flag, so dismissing the balance dot does not hide it.
  return AllowRedeem(*itemConfig) == ResultCode::Ok && GetItemExtraData(itemConfig->id).cashOutRed == 0;
}

bool SRedeemPresenter::IsItemCashOutRed(const SRedeemItemConfig* itemConfig, int pageId) {
  return itemConfig != nullptr && ItemOnPage(*itemConfig, pageId) && IsItemCashOutRed(itemConfig);
}

void SRedeemPresenter::MaskAllItemEnoughCountRed(int pageId) {
  // Here a pageId of 0 stands for all pages. Only items whose dot is showing now are marked, so an
  // item whose target has not been reached keeps its dot for later.
  for (const auto& item : _redeemItemList) {
    if (item.mode == SRedeemMode::LimitTime) continue;
    bool shows = pageId == 0 ? IsItemEnoughCountRed(&item) : IsItemEnoughCountRed(&item, pageId);
    if (!shows) continue;
    GetItemExtraData(item.id).enoughRed = 1;
    MarkExtraChanged();
  }
}

void SRedeemPresenter::MaskAllItemCashOutRed(int pageId) {
  for (const auto& item : _redeemItemList) {
    // Needed because AllowRedeem answers Ok for limited-time items without any check, which would
    // mark them as seen here.
    if (item.mode == SRedeemMode::LimitTime) continue;
    bool shows = pageId == 0 ? IsItemCashOutRed(&item) : IsItemCashOutRed(&item, pageId);
    if (!shows) continue;
    GetItemExtraData(item.id).cashOutRed = 1;
    MarkExtraChanged();
  }
}

// Asks the limited-time module first, then looks for an unseen balance dot, then for an unseen
// cash-out dot. Once the balance dots are masked, the second loop can still bring the finger back
// for an item that is redeemable.
bool SRedeemPresenter::AllowShowFinger(int pageId) {
  if (!_redeemConfig || !openMoney()) return false;
  if (_limitBonus->AllowShowFinger(pageId)) return true;
  for (const auto& item : _redeemItemList) {
    if (item.mode == SRedeemMode::LimitTime || !IsItemEnoughCountRed(&item, pageId)) continue;
    Util::LogDebug(kFingerTag, "可提现弱指引:" + std::to_string(item.id));
    return true;
  }
  for (const auto& item : _redeemItemList) {
    if (item.mode == SRedeemMode::LimitTime || !IsItemCashOutRed(&item, pageId)) continue;
    Util::LogDebug(kFingerTag, "真正可提现弱指引:" + std::to_string(item.id));
    return true;
  }
  return false;
}

void SRedeemPresenter::HasRecordDataRedState(int pageId, bool& isRedeemListRed, bool& isResultRed) {
  isRedeemListRed = false;
  isResultRed = false;
  for (const auto& r : _data->recordList) {
    const SRedeemItemConfig* item = GetItemConfig(r.redeemId);
    if (item == nullptr) continue;
    // A pageId of -1 means every page in this method, unlike the 0 used by the two mask methods.
    if (pageId != -1 && item->pageId != pageId) continue;
    if (r.redState == RedState::Failure) isRedeemListRed = true;
    if (r.redState == RedState::Result) isResultRed = true;
  }
}

void SRedeemPresenter::ReadAllRecordRedState(int targetRedState) {
  // Clears one kind of mark and leaves the other, so reading the results does not dismiss a
  // failure notice.
  for (auto& r : _data->recordList)
    if (r.redState == targetRedState) r.redState = RedState::None;
  MarkDataChanged();
}

// ---- progress hints ----

SLockPointShowEntry SRedeemPresenter::GetLockPointShowEntry(const SRedeemItemConfig& itemConfig) {
  SLockPointShowEntry e;
  e.redeemId = itemConfig.id;
  e.costType = itemConfig.costType;
  e.cashValue = itemConfig.cashValue;
  e.targetCollect = itemConfig.target;
  // Reads the reward balance directly, not through GetCurCollectCount, so the amount collected in
  // a limited-time round does not enter this hint.
  e.currentCollect = _reward->GetCount(itemConfig.costType);
  if (itemConfig.target > 0) e.collectPercent = e.currentCollect / itemConfig.target;
  if (e.currentCollect >= itemConfig.target) e.collectPercent = 1;
  e.cashSymbol = _reward->cashSymbol();
  e.cashValueText = _reward->GetItemString(CostType::Cash, e.cashValue);
  e.currentCollectText = _reward->GetItemString(e.costType, e.currentCollect);
  e.targetCollectText = _reward->GetItemString(e.costType, e.targetCollect);
  return e;
}

// Finds the normal item closest to its target among those without any record; a costType of 0
// accepts every cost type. With progress of 0.4, 0.9 and 1, the entry at 0.9 is returned. If no
// item is left, the result is empty.
std::optional<SLockPointShowEntry> SRedeemPresenter::GetClosestToRedeemLockPointShowEntry(int costType) {
  if (!openMoney() || !_redeemConfig) return std::nullopt;
  std::optional<SLockPointShowEntry> best;
  const std::vector<SRedeemItemConfig> items = _redeemItemList;
  for (const auto& item : items) {
    if (item.mode != SRedeemMode::Normal || HasCashOut(item.id)) continue;
    if (costType != 0 && item.costType != costType) continue;
    SLockPointShowEntry e = GetLockPointShowEntry(item);
    // Written as a negation so that a NaN progress is rejected along with completed items; a test
    // for >= 1 would let it through.
    if (!(e.collectPercent < 1)) continue;
    // The strict comparison keeps the earlier item in display order when two are equally close.
    if (!best || e.collectPercent > best->collectPercent) best = std::move(e);
  }
  return best;
}

// ---- saved accounts and page choices ----

std::optional<std::string> SRedeemPresenter::GetPayAccount(const std::string& payAppName) const {
  auto it = _data->payAccounts.find(payAppName);
  // An empty optional means that nothing was stored for this app, which differs from a stored
  // empty text. IsFillAccount treats both as not filled in.
  if (it == _data->payAccounts.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> SRedeemPresenter::GetPayUserName(const std::string& payAppName) const {
  auto it = _data->payUseNames.find(payAppName);
  if (it == _data->payUseNames.end()) return std::nullopt;
  return it->second;
}

currency::PayAppList SRedeemPresenter::GetPayAppShowList(int pageId) {
  return _payApps.GetPayAppShowList(pageId, _autoCashManager->isOpen(), _redeemItemList);
}

std::string SRedeemPresenter::GetFirstAppName(int pageId) {
  currency::PayAppList list = GetPayAppShowList(pageId);
  if (!list || list->empty() || !list->front()) return {};
  return list->front()->Name;
}

// Returns the app chosen for the page. Without a choice it takes the first one offered and stores
// it, so a later change in the order of the list does not switch the page to another app.
std::string SRedeemPresenter::GetPageAppName(int pageId) {
  const std::string& key = IdToString(pageId);
  auto it = _data->pageAppNames.find(key);
  if (it != _data->pageAppNames.end() && !it->second.empty()) return it->second;
  std::string first = GetFirstAppName(pageId);
  if (!first.empty()) {
    _data->pageAppNames[key] = first;
    MarkDataChanged();
  }
  return first;
}

void SRedeemPresenter::SetPageAppName(int pageId, const std::string& appName) {
  const std::string& key = IdToString(pageId);
  auto it = _data->pageAppNames.find(key);
  // Selecting the same app again returns early, so the data is not marked as changed for nothing.
  if (it != _data->pageAppNames.end() && it->second == appName) return;
  _data->pageAppNames[key] = appName;
  MarkDataChanged();
}

bool SRedeemPresenter::IsFillAccount(int pageId) {
  auto account = GetPayAccount(GetPageAppName(pageId));
  return account && !account->empty();
}

// The checks come before any write, so a refused submission leaves the stored accounts and choices
// as they were. An empty user name is accepted; an empty account text is not.
ResultCode SRedeemPresenter::SubmitLimitBonusAccount(const currency::PayApp* app, const std::string& accountText,
                                                     const std::string& userName, int pageId) {
  if (accountText.empty() || app == nullptr) return ResultCode::Error;
  if (!CheckNetwork() || !isNetworkOk()) return ResultCode::NetworkError;
  const std::string name = app->Name;
  // Accounts are stored by app name, not by page, so one entry serves every page on which that app
  // is chosen.
  _data->payAccounts[name] = accountText;
  _data->payUseNames[name] = userName;
  _data->accountEditCount += 1;
  _data->pageAppNames[IdToString(pageId)] = name;
  if (_redeemConfig) {
    for (int other : _redeemConfig->pageIdList) {
      if (other == pageId) continue;
      const std::string& key = IdToString(other);
      auto saved = _data->pageAppNames.find(key);
      // Pages with a choice of their own keep it. The map is read directly because GetPageAppName
      // would store a default for an empty page and leave nothing to fill in.
      if (saved != _data->pageAppNames.end() && !saved->second.empty()) continue;
      currency::PayAppList list = GetPayAppShowList(other);
      if (!list) continue;
      for (const auto& candidate : *list) {
        // The app is copied to another page only if that page offers it. After saving X on page 1,
        // an undecided page 2 that lists X gets it, while one without X stays undecided.
        if (candidate && candidate->Name == name) {
          _data->pageAppNames[key] = name;
          break;
        }
      }
    }
  }
  MarkDataChanged();
  eventState.accountChange = true;
  // The first round starts only once an account is stored, and a round already collecting is left
  // running, so editing the account does not restart it.
  if (isLimitTimeMode() && !_limitBonus->isStartCollect()) _limitBonus->StartNewRoundItem(0, 0);
  return ResultCode::Ok;
}

}  // namespace SRedeem
