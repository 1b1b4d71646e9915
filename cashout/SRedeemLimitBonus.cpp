/*
 * Gathers cash changes into timed rounds, keeps each ended round that holds cash, and later pays
 * it out or returns part of it. CheckLocalRedeemConfig must have picked an item before a round can
 * start. The cash listener feeds AddRewardValue, while ticks run CheckLimitTime, which ends a
 * round through FinishCollect, and that starts the next one. A round's state goes from 0 (not
 * started) to 1 (collecting), 2 (ended) and 3 (cashed out). Its returnState is 0 without return
 * mode, else 1 pending, 2 payout reached, 3 taken back, 4 returned, 5 closed. Amounts are whole
 * atoms, 10000 to one cash unit.
 */
#include "cashout/SRedeemLimitBonus.h"

#include <algorithm>
#include <cmath>

#include "cashout/SRedeemCalc.h"
#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/SRedeemSource.h"
#include "cashout/SRewardAdapter.h"
#include "currency/PayApp.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"

namespace SRedeem {

using Master::SPlayer;
using Master::Util;

namespace {
constexpr const char* kFingerTag = "RedeemUIManager-Finger";
}  // namespace

SRedeemLimitBonus::SRedeemLimitBonus(SRedeemPresenter& presenter) : _presenter(presenter) {}
SRedeemLimitBonus::~SRedeemLimitBonus() = default;

// ---- record access ----

void SRedeemLimitBonus::OnInit() {
  // From here on the accessors use the stored record in place of _fallback, so the index must be
  // rebuilt from the new list.
  _option = Master::SDataManager::GetOption<SRedeemLimitBonusData>();
  RebuildFinishItems();
}

// Every change to the record has to be followed by this call to flag it; with only the fallback in
// use it does nothing.
void SRedeemLimitBonus::MarkChanged() {
  if (_option != nullptr) _option->SetDirty(true);
}

// The pointer leads into the optional inside the record, so it is dead once FinishCollect resets
// curItem. Unlike data(), this never creates a round.
SRedeemLimitBonusItemData* SRedeemLimitBonus::CurItem() {
  auto& d = _option != nullptr ? _option->data : _fallback;
  return d.curItem ? &*d.curItem : nullptr;
}

bool SRedeemLimitBonus::HasCollectingRound() const {
  const auto& d = _option != nullptr ? _option->data : _fallback;
  return d.curItem && d.curItem->state == 1;
}

SRedeemLimitBonusItemData& SRedeemLimitBonus::CreateCurItem() {
  auto& d = _option != nullptr ? _option->data : _fallback;
  SRedeemLimitBonusItemData item;
  // The counter is raised before use, so with globalId 4 the new round gets id 5 and the counter
  // keeps naming the newest round.
  d.globalId += 1;
  item.bonusId = d.globalId;
  // instantIndex reads the record directly and not through data(), which would call back into this
  // method while curItem is still empty.
  int index = instantIndex();
  if (index >= 0) item.instantCash = _instantList[static_cast<size_t>(index)];
  if (_itemConfig) item.returnState = _itemConfig->returnFactor > 0 ? 1 : 0;
  d.curItem = item;
  MarkChanged();
  return *d.curItem;
}

SRedeemLimitBonusData& SRedeemLimitBonus::data() {
  auto& d = _option != nullptr ? _option->data : _fallback;
  // Reading through data() can therefore change the record: a missing round is created, an id is
  // used up and the record is marked. In return, callers may dereference curItem without a test.
  if (!d.curItem) CreateCurItem();
  return d;
}

void SRedeemLimitBonus::RebuildFinishItems() {
  _finishItems.clear();
  const auto& list = (_option != nullptr ? _option->data : _fallback).finishItemList;
  // Indexes are stored instead of pointers because push_back may move the list's elements. If an
  // id occurs twice, the later entry wins.
  for (size_t i = 0; i < list.size(); ++i) _finishItems[list[i].bonusId] = i;
}

SRedeemLimitBonusItemData* SRedeemLimitBonus::GetFinishItemData(int bonusId) {
  auto& list = (_option != nullptr ? _option->data : _fallback).finishItemList;
  auto it = _finishItems.find(bonusId);
  // A cached index is trusted only if it is in range and still names the same id; otherwise the
  // index is rebuilt once and the search repeated. The returned pointer holds until the list next
  // changes.
  if (it == _finishItems.end() || it->second >= list.size() || list[it->second].bonusId != bonusId) {
    RebuildFinishItems();
    it = _finishItems.find(bonusId);
    if (it == _finishItems.end()) return nullptr;
  }
  return &list[it->second];
}

// ---- properties ----

bool SRedeemLimitBonus::isLimitTimeMode() const { return _itemConfig.has_value() && SPlayer::openMoney(); }

int64_t SRedeemLimitBonus::totalLimitTime() const { return _itemConfig ? _itemConfig->limitTime : 0; }

const SRedeemItemConfig* SRedeemLimitBonus::redeemItemConfig() const { return _itemConfig ? &*_itemConfig : nullptr; }

// The order of the tests matters: data() is reached only when an item exists, so asking without
// one creates no round.
bool SRedeemLimitBonus::isStartCollect() { return SPlayer::openMoney() && _itemConfig && data().curItem->state == 1; }

double SRedeemLimitBonus::instantCash() { return isLimitTimeMode() ? data().curItem->instantCash : 0.0; }

bool SRedeemLimitBonus::isReturnMode() { return isLimitTimeMode() && data().curItem->returnState > 0; }

int SRedeemLimitBonus::instantIndex() {
  if (_instantList.empty()) return -1;
  const auto& d = _option != nullptr ? _option->data : _fallback;
  int last = static_cast<int>(_instantList.size()) - 1;
  // Each ended round with cash moves on to the next early amount, and the last one then repeats:
  // with three amounts, a cashOutCount of 1 gives index 1 and a count of 5 gives index 2.
  return std::clamp(d.cashOutCount, 0, last);
}

// This is the part of the balance that belongs to the running round. DoRedeem sets it aside so
// that paying an older round does not spend it.
int64_t SRedeemLimitBonus::curCollectValueAtom() {
  const auto& cur = *data().curItem;
  return cur.state == 1 ? std::max<int64_t>(cur.rewardValue, 0) : 0;
}

bool SRedeemLimitBonus::allowCurItemFinger() {
  if (!_itemConfig) return false;
  const auto& cur = *data().curItem;
  // The test for instantCash above 0 is needed because a round without an early amount holds 0
  // there, which any cash value would reach.
  return cur.state == 1 && cur.instantCash > 0 && cur.cashValue() >= cur.instantCash;
}

std::string SRedeemLimitBonus::curLeftCollectTimeStr() {
  return SRedeemCalc::GetLimitBonusLeftCollectTimeStr(&*data().curItem, totalLimitTime());
}

int SRedeemLimitBonus::guide() { return data().guide; }

void SRedeemLimitBonus::SetGuide(int value) {
  auto& d = data();
  // An unchanged value returns early so the record is not marked for nothing.
  if (d.guide == value) return;
  d.guide = value;
  MarkChanged();
}

int SRedeemLimitBonus::allowStartGuide() { return data().allowStartGuide; }

void SRedeemLimitBonus::SetAllowStartGuide(int value) {
  auto& d = data();
  if (d.allowStartGuide == value) return;
  d.allowStartGuide = value;
  MarkChanged();
}

// ---- configuration ----

void SRedeemLimitBonus::CheckLocalRedeemConfig(std::vector<SRedeemItemConfig>& redeemList) {
  LogDebug("限时全返模式, 检查配置, 开始==================");
  // A new configuration picks afresh: nothing of an earlier one is kept.
  _itemConfig.reset();
  _instantList.clear();
  const SRedeemSource* source = SRedeemSource::Get();
  const SRedeemConfig* config = source != nullptr ? source->GetRedeemConfig() : nullptr;
  const std::vector<int> noModes;
  const std::vector<int>& modes = config != nullptr ? config->pageModeList : noModes;
  SRedeemItemConfig* chosen = nullptr;
  // A limited-time item is allowed only when no page modes are configured or the first one is
  // Normal.
  if (modes.empty() || modes.front() == static_cast<int>(SRedeemPageMode::Normal)) {
    for (auto& item : redeemList) {
      // The first cash item with a time limit wins; later ones keep their mode.
      if (item.limitTime > 0 && item.costType == CostType::Cash) {
        chosen = &item;
        break;
      }
    }
    if (chosen != nullptr) {
      // This edits the caller's list in place, so whoever uses that list afterwards sees the item
      // as limited-time.
      chosen->mode = SRedeemMode::LimitTime;
      // Both an empty text and "0" mean that there are no early amounts.
      if (!chosen->instantList.empty() && chosen->instantList != "0") _instantList = chosen->InstantAmounts();
    }
  } else {
    LogDebug("限时全返模式, 检查配置", "美元提现页只支持默认模式:" + Util::ListToStr(modes));
  }
  // Return mode and early cash-out exclude each other, and return mode wins. Both the item's text
  // and the parsed amounts are cleared so that they stay in step.
  if (chosen != nullptr && chosen->returnFactor > 0 && !chosen->instantList.empty()) {
    chosen->instantList.clear();
    _instantList.clear();
    LogDebug("限时卡点和提前提现冲突！", "清空提前提现配置");
  }
  // The copy is taken after the edits above, so it carries the new mode and the cleared amounts,
  // and it does not depend on the list staying alive.
  if (chosen != nullptr) _itemConfig = *chosen;
  LogDebug("限时全返模式, 检查配置", "检查结果:" + Util::Text(chosen != nullptr),
           "redeemId:" + std::to_string(chosen != nullptr ? chosen->id : 0));
  LogDebug("限时全返模式, 检查配置, 结束==================");
}

// ---- rounds ----

int SRedeemLimitBonus::StartNewRoundItem(int timeWay, int64_t startCash) {
  LogDebug("限时全返模式, 开始新计时, 开始=============");
  // Round times come from SPlayer::curTime, so no round starts until the time is reported as good.
  // FinishCollect and OnEnterMainScene note the failure and OnSecondTick tries again.
  if (!SPlayer::isTimeOk()) return static_cast<int>(ResultCode::NetworkError);
  if (!isLimitTimeMode()) {
    LogDebug("限时全返模式, 关闭");
    return static_cast<int>(ResultCode::Error);
  }
  auto& d = data();
  auto& cur = *d.curItem;
  // A round in state 0 was only created by data(), perhaps before the configuration arrived, so
  // its early amount is worked out again. A round that had already been started takes the newest
  // id instead.
  if (cur.state != 0) {
    cur.bonusId = d.globalId;
  } else {
    // A round made before the item was known gets the early amount it would have had.
    int index = instantIndex();
    cur.instantCash = index >= 0 ? _instantList[static_cast<size_t>(index)] : 0.0;
  }
  cur.state = 1;
  cur.rewardValue = startCash;
  cur.returnState = _itemConfig->returnFactor > 0 ? 1 : 0;
  const int64_t now = SPlayer::curTime();
  const int64_t period = _itemConfig->limitTime;
  int64_t start = now;
  // The very first round fixes the time grid for later ones, and it starts with the whole cash
  // balance in place of startCash.
  if (d.firstLoginTime == 0) {
    d.firstLoginTime = now;
    if (SRewardAdapter* reward = _presenter.rewardAdapter()) cur.rewardValue = reward->GetCashAtomCount();
  } else if (timeWay == 0 && period > 0) {
    // With timeWay 0 the start snaps back to the grid counted from firstLoginTime. For a first
    // login at 1000, a period of 600 and now 2500, (1500 % 600) is 300, so the round starts at
    // 2200 and has 300 left. The test for period above 0 prevents a division by zero.
    start = now - ((now - d.firstLoginTime) % period);
  }
  cur.startTime = start;
  // The end time equals the start until FinishCollect writes the real one.
  cur.endTime = start;
  cur.limitTime = period;
  MarkChanged();
  _presenter.eventState.limitNewRound = true;
  LogDebug("限时全返模式, 开始新计时", "bonusId:" + std::to_string(cur.bonusId), "startTime:" + std::to_string(start));
  LogDebug("限时全返模式, 开始新计时, 结束=============");
  return static_cast<int>(ResultCode::Ok);
}

void SRedeemLimitBonus::OnCashChange(int way, int64_t deltaAtom) {
  // Cash taken by DoRedeem pays for an ended round, so it must not lower the round now collecting.
  if (way != kOwnCostWay) AddRewardValue(deltaAtom);
}

void SRedeemLimitBonus::AddRewardValue(int64_t deltaAtom) {
  if (!isLimitTimeMode() || deltaAtom == 0) return;
  SRedeemLimitBonusItemData* cur = CurItem();
  // Only a collecting round takes changes. FinishCollect relies on this when it takes cash back,
  // since the round is already in state 2 by then.
  if (cur == nullptr || cur->state != 1) return;
  // Spending can lower a round but never below zero: 300 with a change of -500 gives 0.
  cur->rewardValue = std::max<int64_t>(cur->rewardValue + deltaAtom, 0);
  MarkChanged();
}

void SRedeemLimitBonus::CheckLimitTime() {
  if (!SPlayer::openMoney() || !isLimitTimeMode() || !SPlayer::isTimeOk() || !HasCollectingRound()) return;
  SRedeemLimitBonusItemData& cur = *CurItem();
  const int64_t elapsed = SPlayer::curTime() - cur.startTime;
  // The period saved in the round is used first, so a changed configuration does not alter a round
  // already running.
  const int64_t period = cur.limitTime > 0 ? cur.limitTime : _itemConfig->limitTime;
  if (elapsed < period) {
    // In return mode, reaching the item's target ends the round before its time is up.
    if (cur.returnState > 0 && cur.cashValue() >= _itemConfig->target) FinishCollect(1);
    return;
  }
  FinishCollect(1);
}

void SRedeemLimitBonus::FinishCollect(int timeWay) {
  SRedeemLimitBonusItemData* curPtr = CurItem();
  if (curPtr == nullptr || !_itemConfig) return;
  auto& d = data();
  // Work continues on a copy because curItem is reset further down, while the values are still
  // needed for the list and the log.
  SRedeemLimitBonusItemData round = *curPtr;
  round.state = 2;
  round.endTime = SPlayer::curTime();
  round.limitTime = _itemConfig->limitTime;
  *curPtr = round;  // ended before any cash moves, so cash changes below are not collected
  int64_t carry = 0;
  const double cash = round.cashValue();
  // A round without cash leaves no entry and does not advance cashOutCount, so the next round is
  // offered the same early amount.
  if (cash > 0) {
    const bool returnMode = round.returnState > 0;
    if (returnMode && cash >= _itemConfig->cashValue) {
      round.returnState = 2;
      // The entry keeps exactly the payout and the surplus moves to the next round. With a
      // cashValue of 10 and 125000 atoms collected, keep is 100000, carry is 25000 and the entry
      // is left with 100000.
      const auto keep = static_cast<int64_t>(std::floor(static_cast<float>(_itemConfig->cashValue) * 10000.0f));
      carry = std::max<int64_t>(round.rewardValue - keep, 0);
      round.rewardValue -= carry;
    } else if (returnMode) {
      // Short of the payout, the collected cash is taken from the balance, and only a successful
      // taking leads to state 3, the one state DoReturnCash accepts.
      SRewardAdapter* reward = _presenter.rewardAdapter();
      ResultCode taken = reward != nullptr ? reward->CostCount(CostType::Cash, cash, 2) : ResultCode::Error;
      if (taken == ResultCode::Ok) {
        round.returnState = 3;
        SRedeemEventTrack::TrackRedeemReturn(_itemConfig->id, round.bonusId);
      } else {
        // Nothing was taken back, so nothing may be returned later.
        round.returnState = 5;
        LogDebug("限时卡点模式", "收回失败,bonusId:" + std::to_string(round.bonusId),
                 "code:" + std::string(ToString(taken)));
      }
    }
    d.cashOutCount += 1;
    d.finishItemList.push_back(round);
    RebuildFinishItems();
  }
  // The old round must be gone before StartNewRoundItem runs, so that data() creates a new one
  // with its own id.
  d.curItem.reset();
  MarkChanged();
  LogDebug("限时全返模式, 完成计时", "bonusId:" + std::to_string(round.bonusId),
           "startTime:" + std::to_string(round.startTime), "endTime:" + std::to_string(round.endTime),
           "cashValue:" + Util::Text(round.cashValue()), "returnState:" + std::to_string(round.returnState));
  // On failure the flag leaves the start to OnSecondTick, which tries until it succeeds.
  if (StartNewRoundItem(timeWay, carry) != static_cast<int>(ResultCode::Ok)) _needCheckStartCollect = true;
  _presenter.eventState.stateChange = true;
}

// ---- cash-out and return ----

ResultCode SRedeemLimitBonus::DoRedeem(int limitBonusId, const std::string& account, const std::string& userName,
                                       const currency::PayApp& cashApp) {
  return DoRedeem(limitBonusId, account, userName, cashApp.Name);
}

ResultCode SRedeemLimitBonus::DoRedeem(int limitBonusId, const std::string& account, const std::string& userName,
                                       const std::string& cashAppName) {
  if (!isLimitTimeMode()) return ResultCode::Error;
  if (SRedeemLimitBonusItemData* finished = GetFinishItemData(limitBonusId)) {
    // Only a finished round that reached its payout (or has no return mode) and was not
    // cashed out yet pays.
    const bool payable = finished->state == 2 && (finished->returnState == 0 || finished->returnState == 2);
    if (!payable) return ResultCode::Error;
  } else {
    // An id that is not in the finished list can only be the running round, and that one pays
    // early only once its cash has reached a positive instantCash.
    SRedeemLimitBonusItemData* cur = CurItem();
    if (cur == nullptr || cur->bonusId != limitBonusId || cur->state != 1 || cur->instantCash <= 0 ||
        cur->cashValue() < cur->instantCash)
      return ResultCode::Error;
    // Ending the round turns it into a finished entry, so the rest of the method treats both cases
    // alike. The lookup after it confirms that the entry exists.
    FinishCollect(1);
    if (GetFinishItemData(limitBonusId) == nullptr) return ResultCode::Error;
  }
  const int64_t roundAtoms = GetFinishItemData(limitBonusId)->rewardValue;
  SRewardAdapter* reward = _presenter.rewardAdapter();
  if (reward == nullptr) return ResultCode::Error;
  // The payment is limited to the balance left after setting aside the running round. With a
  // balance of 150000, 30000 of it in the running round, and an entry of 125000, take is 120000.
  const int64_t take = std::min(reward->GetCashAtomCount() - curCollectValueAtom(), roundAtoms);
  // A record is made only for cash actually taken.
  if (take <= 0) return reward->GetNotEnoughCode(CostType::Cash);
  ResultCode code = reward->CostCount(CostType::Cash, static_cast<double>(take) * 0.0001, kOwnCostWay);
  if (code != ResultCode::Ok) return code;
  // The entry is looked up again after CostCount, so no pointer into the list is held across a
  // call that can trigger cash listeners.
  SRedeemLimitBonusItemData* round = GetFinishItemData(limitBonusId);
  if (round == nullptr) return ResultCode::Error;
  SRedeemRecordData record = _presenter.NewRecordData(*_itemConfig, _itemConfig->id, account, userName, cashAppName);
  // State 3 makes the payable test above refuse a second cash-out of the same round.
  round->state = 3;
  record.limitBonusId = round->bonusId;
  record.cashValue = round->cashValue();
  MarkChanged();
  _presenter.AddRecordData(record);
  return ResultCode::Ok;
}

ResultCode SRedeemLimitBonus::DoReturnCash(int limitBonusId) {
  if (!isLimitTimeMode()) return ResultCode::Error;
  SRedeemLimitBonusItemData* round = GetFinishItemData(limitBonusId);
  if (round == nullptr) {
    LogDebug("限时卡点模式", "目标未完成,id:" + std::to_string(limitBonusId));
    return ResultCode::Error;
  }
  // Only a round whose cash was really taken back qualifies; states 4 and 5 mean that it was
  // already returned or has nothing to return.
  if (round->returnState != 3) {
    LogDebug("限时卡点模式,目标不处于失败待返还状态,目标状态:" + std::to_string(round->returnState));
    return ResultCode::Error;
  }
  const double cash = round->cashValue();
  const double factor = _itemConfig->returnFactor;
  // A round of 8 with a returnFactor of 1.5 gives back 12.
  const double amount = cash * factor;
  // Marked before the cash moves, so a listener reaching back here cannot return it twice.
  round->returnState = 4;
  MarkChanged();
  if (SRewardAdapter* reward = _presenter.rewardAdapter()) reward->AddCount(CostType::Cash, amount);
  LogDebug("限时卡点模式", "id:" + std::to_string(limitBonusId) + ", cash:" + Util::Text(cash) +
                               ", 返还系数:" + Util::Text(factor) + ", 返还金额:" + Util::Text(amount));
  return ResultCode::Ok;
}

int64_t SRedeemLimitBonus::GetWaitReturnCashAtom() {
  if (!isLimitTimeMode()) return 0;
  int64_t sum = 0;
  for (const auto& round : data().finishItemList) {
    if (round.returnState != 3) continue;
    const float share = static_cast<float>(_itemConfig->returnFactor * static_cast<double>(round.rewardValue));
    // Each round is rounded to whole atoms before it is added. In the default rounding mode halves
    // go to the even number, so 80001 atoms at a factor of 0.5 count as 40000.
    sum += static_cast<int64_t>(std::nearbyint(share));
  }
  LogDebug("限时卡点模式", "获得所有带返还金额:" + Util::Text(static_cast<double>(sum) * 0.0001));
  return sum;
}

void SRedeemLimitBonus::UpdateReturnCompleteItems() {
  // Moves returned rounds to their closed state; rounds still waiting in state 3 are left alone.
  for (auto& round : data().finishItemList)
    if (round.returnState == 4) round.returnState = 5;
  MarkChanged();
}

bool SRedeemLimitBonus::AllowShowFinger(int pageId) {
  if (!_itemConfig || _itemConfig->pageId != pageId) return false;
  for (const auto& round : data().finishItemList) {
    // A round waiting for its return (returnState 3) also raises the hint, though DoRedeem would
    // not pay it. Only when no finished round qualifies is the running one tested for its early
    // amount.
    if (round.state == 2 && round.returnState != 4 && round.returnState != 5) {
      Util::LogDebug(kFingerTag, "可提现弱指引:" + std::to_string(_itemConfig->id),
                     "bonusId:" + std::to_string(round.bonusId));
      return true;
    }
  }
  bool allow = allowCurItemFinger();
  if (allow)
    Util::LogDebug(kFingerTag, "可提现弱指引:" + std::to_string(_itemConfig->id),
                   "bonusId:" + std::to_string(data().curItem->bonusId));
  return allow;
}

void SRedeemLimitBonus::CancelAccount() {
  // With timeWay 0 the new round joins the existing time grid, so it may begin partway through a
  // period.
  if (isLimitTimeMode() && !HasCollectingRound()) StartNewRoundItem(0, 0);
}

void SRedeemLimitBonus::SetCollectLeftTime(int64_t leftSecond) {
  if (!HasCollectingRound()) return;
  SRedeemLimitBonusItemData& cur = *CurItem();
  // Moves the start back so that the normal time check ends the round. At time 5000, with 10
  // seconds left and a limit of 600, the start becomes 4410 and the elapsed time reaches 600 at
  // 5010.
  cur.startTime = SPlayer::curTime() + leftSecond - cur.limitTime;
  MarkChanged();
}

std::optional<SLimitReturnShowEntry> SRedeemLimitBonus::GetLimitReturnModeShowEntry() {
  if (!isReturnMode()) return std::nullopt;
  SLimitReturnShowEntry e;
  e.cashValue = data().curItem->cashValue();
  e.targetValue = _itemConfig->target;
  // This falls to zero or below once the collected cash reaches the target.
  e.needValue = e.targetValue - e.cashValue;
  e.timeStr = _presenter.limitBonusCollectLeftTimeStr();
  return e;
}

// ---- lifecycle ----

void SRedeemLimitBonus::OnEnterMainScene() {
  RebuildFinishItems();
  // The listener captures this object, so it must not be called after the bonus is destroyed.
  if (SRewardAdapter* reward = _presenter.rewardAdapter())
    reward->AddCashUpdateListener(kCashListenerKey, [this](int way, int64_t delta) { OnCashChange(way, delta); });
  // Only a guide value of 1 lets entering the scene start a round. HasCollectingRound is needed as
  // well because guide() itself may have just created a round that is not yet started.
  if (guide() == 1 && SPlayer::openMoney() && isLimitTimeMode() && !HasCollectingRound()) {
    if (StartNewRoundItem(0, 0) != static_cast<int>(ResultCode::Ok)) _needCheckStartCollect = true;
  }
  // Ends a round whose time ran out before the scene was entered, without waiting for the next
  // tick.
  CheckLimitTime();
}

void SRedeemLimitBonus::OnSecondTick() {
  // The flag is cleared only after a successful start, so a failed try is repeated on the next
  // tick. The time check follows in either case.
  if (_needCheckStartCollect && isLimitTimeMode() && !HasCollectingRound()) {
    if (StartNewRoundItem(0, 0) == static_cast<int>(ResultCode::Ok)) _needCheckStartCollect = false;
  }
  CheckLimitTime();
}

}  // namespace SRedeem
