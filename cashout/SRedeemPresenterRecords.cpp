// Eligibility, cashing out, record creation, the record state machine, task progress, the
// automatic-payout callbacks, configuration refresh and the test adjustments.
#include <algorithm>
#include <exception>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemCalc.h"
#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/SRewardAdapter.h"
#include "currency/PayApp.h"
#include "engine/base/Debug.h"
#include "framework/master/RandomUtil.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"

namespace SRedeem {

using Master::SPlayer;
using Master::Util;

namespace {

// Positions inside one TaskProgress vector. Stored records hold the same layout, and
// ParseRedeemTaskEntryList reads it with the literal indexes 0, 1, 2 and 4, so a change of order
// here must be made there too and would misread saved progress.
constexpr int kTaskCode = 0;
constexpr int kTaskNeed = 1;
constexpr int kTaskValueType = 2;
constexpr int kTaskStart = 3;
constexpr int kTaskState = 4;
constexpr int kTaskSize = 5;

constexpr int kIdle = static_cast<int>(SRedeemTaskShowEntry::TaskState::Idle);
constexpr int kStart = static_cast<int>(SRedeemTaskShowEntry::TaskState::Start);
constexpr int kFinish = static_cast<int>(SRedeemTaskShowEntry::TaskState::Finish);

std::string StateName(SRedeemState s) { return ToString(s); }

}  // namespace

// ---- configuration ----

void SRedeemPresenter::RefreshConfig() {
  // Rebuilds the display list in three groups: limited-time items, then automatic-payout entries
  // when that manager is open, then the remaining items. With configured items A (Normal) and B
  // (LimitTime) and one payout entry X, the list becomes B, X, A with showIndex 1, 2, 3.
  if (!_redeemConfig) return;
  std::vector<SRedeemItemConfig>& items = _redeemConfig->itemList;
  // This runs before pointers to the items are stored below, because anything that resized the
  // vector afterwards would leave those pointers dangling.
  _limitBonus->CheckLocalRedeemConfig(items);

  std::vector<SRedeemItemConfig> list;
  list.reserve(60);
  std::vector<SRedeemItemConfig*> sources;  // configuration item behind each entry, or null
  sources.reserve(60);
  // A previous refresh left real positions in showIndex, so each item is reset to -1. That value
  // means "not placed yet" to the last group loop.
  for (auto& item : items) item.showIndex = -1;
  for (auto& item : items) {
    if (item.mode != SRedeemMode::LimitTime) continue;
    // Any value other than -1 keeps the item out of the last loop. The final number is assigned
    // once the whole order is known.
    item.showIndex = 0;
    list.push_back(item);
    sources.push_back(&item);
  }
  if (_autoCashManager->isOpen()) {
    for (const auto& entry : _autoCashManager->itemList()) {
      list.push_back(_autoCashManager->ToRedeemItemConfig(entry));
      // Payout entries are converted on the fly and have no element in the configuration list, so
      // there is nothing to write an index back to. The null keeps sources the same length as
      // list.
      sources.push_back(nullptr);
    }
  }
  for (auto& item : items) {
    if (item.showIndex != -1) continue;
    list.push_back(item);
    sources.push_back(&item);
  }
  for (size_t i = 0; i < list.size(); ++i) {
    list[i].showIndex = static_cast<int>(i) + 1;
    // The list holds copies, so the position has to be written to the configuration item as well
    // for both to agree.
    if (sources[i] != nullptr) sources[i]->showIndex = list[i].showIndex;
  }
  _redeemItemConfigs.clear();
  // The lookup map is filled before the list is moved away. If two entries share an id, the later
  // one in display order is the one that GetItemConfig finds.
  for (const auto& item : list) _redeemItemConfigs[item.id] = item;
  _redeemItemList = std::move(list);
}

void SRedeemPresenter::RefreshRecordsMap() {
  // Rebuilds both lookups from the record list: record id to position, and redeem id to the
  // positions of its records. They hold positions, not pointers, so this must run after every
  // insertion or reordering, or lookups would return the wrong record.
  _records.clear();
  // The inner lists are emptied but their keys stay, which is why the readers test for an empty
  // list as well as for a missing key.
  for (auto& [redeemId, list] : _recordLists) list.clear();
  auto& records = _data->recordList;
  bool repaired = false;
  for (size_t i = 0; i < records.size(); ++i) {
    auto& r = records[i];
    // A stored progress entry shorter than its five values is completed with zeros.
    for (auto& task : r.taskList) {
      if (task.size() < kTaskSize) {
        task.resize(kTaskSize, 0);
        repaired = true;
      }
    }
    _recordLists[r.redeemId].push_back(i);
    _records[r.id] = i;
  }
  if (repaired) MarkDataChanged();
}

const std::string& SRedeemPresenter::IdToString(int redeemId) {
  auto it = _idIntToStrings.find(redeemId);
  // The text is built on the first request for an id and reused afterwards. Page choices use it as
  // their storage key too.
  if (it == _idIntToStrings.end()) it = _idIntToStrings.emplace(redeemId, std::to_string(redeemId)).first;
  return it->second;
}

// ---- queries ----

const SRedeemItemConfig* SRedeemPresenter::GetItemConfig(int redeemId) const {
  auto it = _redeemItemConfigs.find(redeemId);
  return it == _redeemItemConfigs.end() ? nullptr : &it->second;
}

SRedeemMode SRedeemPresenter::GetRedeemMode(int redeemId) const {
  const SRedeemItemConfig* item = GetItemConfig(redeemId);
  return item != nullptr ? item->mode : SRedeemMode::Normal;
}

int SRedeemPresenter::IndexOfRecord(int recordId) const {
  auto it = _records.find(recordId);
  // The bounds test covers a map built before the list became shorter. Callers get -1 for that
  // case just as for an unknown id.
  if (it == _records.end() || it->second >= _data->recordList.size()) return -1;
  return static_cast<int>(it->second);
}

SRedeemRecordData* SRedeemPresenter::GetRecordData(int recordId) {
  int i = IndexOfRecord(recordId);
  // The pointer goes into the record vector, so it must not be kept across AddRecordData, which
  // can reallocate the vector, or MoveRecordToEnd, which shifts the elements.
  return i < 0 ? nullptr : &_data->recordList[static_cast<size_t>(i)];
}

SRedeemRecordData* SRedeemPresenter::GetRecordDataByRedeemId(int redeemId) {
  auto it = _recordLists.find(redeemId);
  if (it == _recordLists.end() || it->second.empty()) return nullptr;
  // This is the record nearest the front of the stored list. That need not be the oldest one,
  // because the payout callbacks move a record to the end when its state changes.
  return &_data->recordList[it->second.front()];
}

std::vector<SRedeemRecordData*> SRedeemPresenter::GetRecordDataList(int redeemId) {
  std::vector<SRedeemRecordData*> out;
  auto it = _recordLists.find(redeemId);
  if (it == _recordLists.end()) return out;
  for (size_t i : it->second) out.push_back(&_data->recordList[i]);
  return out;
}

bool SRedeemPresenter::HasCashOut(int redeemId) const {
  auto it = _recordLists.find(redeemId);
  return it != _recordLists.end() && !it->second.empty();
}

// Records count in any state, including Failure. A repeat of 0 permits a single record, a repeat
// of 3 blocks once three records exist, and a negative repeat sets no limit.
bool SRedeemPresenter::IsRedeemRepeatLimit(const SRedeemItemConfig& itemConfig) const {
  auto it = _recordLists.find(itemConfig.id);
  size_t n = it == _recordLists.end() ? 0 : it->second.size();
  if (itemConfig.repeat == 0) return n > 0;
  if (itemConfig.repeat > 0) return n >= static_cast<size_t>(itemConfig.repeat);
  return false;
}

bool SRedeemPresenter::IsPrefixRedeemOk(const SRedeemItemConfig& itemConfig) const {
  // A prefixId of 0 means no prerequisite. Otherwise one record of the other item is enough,
  // whatever state that record has reached.
  return itemConfig.prefixId == 0 || HasCashOut(itemConfig.prefixId);
}

double SRedeemPresenter::GetCurCollectCount(int costType) {
  // While the limited-time module has an item configured, cash is measured by its collected amount
  // instead of the reward balance. The amount is kept in units of 0.0001, so 12500 reads as 1.25.
  if (costType == CostType::Cash && _limitBonus->redeemItemConfig() != nullptr)
    return static_cast<double>(_limitBonus->curCollectValueAtom()) * 0.0001;
  return _reward->GetCount(costType);
}

int SRedeemPresenter::GetTaskTotalValue(SRedeemTaskCode taskCode) {
  switch (taskCode) {
    case SRedeemTaskCode::Ad: return _data->allAdPlay;
    case SRedeemTaskCode::Login: return _data->loginDay;
    case SRedeemTaskCode::Game: return _reward->GetTaskValue();
    // An unknown code counts as 0, so a task that needs more than 0 under such a code does not
    // progress.
    default: return 0;
  }
}

int SRedeemPresenter::TaskTotalOfCode(int code) { return GetTaskTotalValue(static_cast<SRedeemTaskCode>(code)); }

// Returns the progress of one task in the unit of its need. A bad index or a short entry gives 0,
// and so does a task of the counted-from-start type that has not started.
int SRedeemPresenter::GetCurTaskValue(const SRedeemRecordData& recordData, int taskIndex) {
  if (taskIndex < 0 || static_cast<size_t>(taskIndex) >= recordData.taskList.size()) return 0;
  const TaskProgress& t = recordData.taskList[static_cast<size_t>(taskIndex)];
  if (t.size() < kTaskSize) return 0;
  // A finished task reports exactly its need, so totals that keep growing afterwards do not push
  // the shown progress past the goal.
  if (t[kTaskState] == kFinish) return t[kTaskNeed];
  // Value type 0 measures the lifetime total, so progress made before the record existed counts.
  // Other types measure only what was gained since the task started.
  if (t[kTaskValueType] == 0) return TaskTotalOfCode(t[kTaskCode]);
  if (t[kTaskState] == kStart) {
    int gained = TaskTotalOfCode(t[kTaskCode]) - t[kTaskStart];
    // With a start value of 5 login days and a current total of 7, the result is 7 - 5 + 1 = 3.
    if (t[kTaskCode] == static_cast<int>(SRedeemTaskCode::Login)) gained += 1;  // the start day counts
    return gained;
  }
  return 0;
}

SRedeemTaskCode SRedeemPresenter::GetRecordTaskCode(const SRedeemRecordData& recordData) const {
  for (const auto& t : recordData.taskList)
    if (t.size() >= kTaskSize && t[kTaskState] == kStart) return static_cast<SRedeemTaskCode>(t[kTaskCode]);
  // None means that no task is running, which is also the answer for an empty list or one whose
  // tasks are all idle. StepRecordState therefore calls RefreshAllTaskState first, so that None
  // can be read as "all done".
  return SRedeemTaskCode::None;
}

// Tasks run one after another: each starts once the one before it is finished. Walking forward
// lets one pass finish a task and start the next, so a run of tasks whose goals are already met
// completes in a single call.
void SRedeemPresenter::RefreshAllTaskState(SRedeemRecordData& recordData) {
  auto& tasks = recordData.taskList;
  for (size_t i = 0; i < tasks.size(); ++i) {
    TaskProgress& t = tasks[i];
    if (t.size() < kTaskSize) t.resize(kTaskSize, 0);
    bool previousDone = i == 0 || (tasks[i - 1].size() >= kTaskSize && tasks[i - 1][kTaskState] == kFinish);
    if (previousDone && t[kTaskState] == kIdle) {
      t[kTaskState] = kStart;
      // The baseline is taken at the moment of starting, not when the record was created, so
      // progress made during an earlier task is not counted again for a task measured from its
      // start.
      t[kTaskStart] = TaskTotalOfCode(t[kTaskCode]);
      MarkDataChanged();
    }
    if (t[kTaskState] == kStart && GetCurTaskValue(recordData, static_cast<int>(i)) >= t[kTaskNeed]) {
      t[kTaskState] = kFinish;
      MarkDataChanged();
    }
  }
}

int64_t SRedeemPresenter::GetVerifyLeftTime(int recordId) {
  SRedeemRecordData* r = GetRecordData(recordId);
  return r == nullptr ? 0 : SRedeemCalc::GetVerifyLeftTime(r);
}

std::string SRedeemPresenter::GetVerifyLeftTimeStr(int recordId) {
  SRedeemRecordData* r = GetRecordData(recordId);
  return r == nullptr ? std::string() : SRedeemCalc::GetVerifyLeftTimeStr(r);
}

int SRedeemPresenter::GetQueueNumber(int recordId) {
  SRedeemRecordData* r = GetRecordData(recordId);
  return r == nullptr ? 0 : SRedeemCalc::GetQueueNumber(r);
}

std::string SRedeemPresenter::GetQueueNumberStr(int recordId) {
  SRedeemRecordData* r = GetRecordData(recordId);
  return r == nullptr ? std::string() : SRedeemCalc::GetQueueNumberStr(r);
}

// ---- eligibility and cashing out ----

ResultCode SRedeemPresenter::AllowRedeem(int redeemId) {
  const SRedeemItemConfig* item = GetItemConfig(redeemId);
  return item == nullptr ? ResultCode::Error : AllowRedeem(*item);
}

ResultCode SRedeemPresenter::AllowRedeem(const SRedeemItemConfig& itemConfig) {
  // A limited-time item skips the balance, prerequisite and repeat tests here, because DoRedeem
  // hands it to the limited-time module. Code that uses this result for red dots has to filter
  // such items out first.
  if (itemConfig.mode == SRedeemMode::LimitTime) return ResultCode::Ok;
  if (GetCurCollectCount(itemConfig.costType) < itemConfig.target) {
    ResultCode code = _reward->GetNotEnoughCode(itemConfig.costType);
    if (code != ResultCode::Ok) return code;
  }
  if (!IsPrefixRedeemOk(itemConfig)) return ResultCode::NotEnoughPrefix;
  if (IsRedeemRepeatLimit(itemConfig)) return ResultCode::RedeemRepeatLimit;
  return ResultCode::Ok;
}

// Serves two cases. Without a matching record it starts a new cash-out; with one it resubmits a
// failed automatic payout using the new account details. Any other existing record is left
// untouched and the result is still Ok.
ResultCode SRedeemPresenter::DoRedeem(int redeemId, int limitBonusId, int recordId, const std::string& account,
                                      const currency::PayApp* cashApp) {
  if (!CheckNetwork()) return ResultCode::NetworkError;
  const SRedeemItemConfig* found = GetItemConfig(redeemId);
  if (found == nullptr) return ResultCode::Error;
  // A copy: the scripts run while the balance is taken.
  const SRedeemItemConfig item = *found;
  const std::string appName = cashApp != nullptr ? cashApp->Name : std::string();
  const std::string userName = GetPayUserName(appName).value_or(std::string());

  SRedeemRecordData* record = GetRecordData(recordId);
  if (record == nullptr) {
    if (item.mode == SRedeemMode::LimitTime) return _limitBonus->DoRedeem(limitBonusId, account, userName, appName);
    ResultCode code = AllowRedeem(item);
    if (code != ResultCode::Ok) return code;
    // The cost is taken before the record is created, so a refusal by the adapter leaves no record
    // behind.
    code = _reward->CostCount(item.costType, item.target, SRewardAdapter::kWayCashOut);
    if (code != ResultCode::Ok) return code;
    AddRecordData(NewRecordData(item, redeemId, account, userName, appName));
    return ResultCode::Ok;
  }
  // Resubmission reuses the existing record and calls CostCount no second time. The state and
  // account fields are updated before the request is queued, so the manager receives the new
  // details.
  if (record->mode == SRedeemMode::AutoCash && record->state == SRedeemState::Failure) {
    record->redState = RedState::Result;
    record->state = SRedeemState::Submitting;
    record->account = account;
    record->userName = SRedeemRecordData::HolderName(userName);
    record->cashApp = appName;
    eventState.recordId = record->id;
    MarkDataChanged();
    Log("RedeemState:Failure->Submitting", "redeemId:" + std::to_string(record->redeemId),
        "recordId:" + std::to_string(record->id));
    _autoCashManager->AddCashOutRequest(*record);
  }
  return ResultCode::Ok;
}

// Needs an earlier record of the same kind: normal mode, paid in cash, with tasks and a queue.
// NewRecordData asks before its record is added, so the first record of that kind cannot satisfy
// the test by itself.
bool SRedeemPresenter::AllowSkipQueue(const SRedeemItemConfig& itemConfig) {
  if (!_reward->allowOpenSWheel()) return false;
  auto hasQueueAndTasks = [](SRedeemMode mode, int costType, bool hasTasks, int queueId) {
    return mode == SRedeemMode::Normal && costType == CostType::Cash && hasTasks && queueId > 0;
  };
  if (!hasQueueAndTasks(itemConfig.mode, itemConfig.costType, HasTasks(itemConfig), itemConfig.queueId)) return false;
  if (_records.empty()) return false;
  for (const auto& r : _data->recordList)
    if (hasQueueAndTasks(r.mode, r.costType, !r.taskList.empty(), r.queueId)) return true;
  return false;
}

// Copies price, value, tasks and waiting rules out of the configuration, so a later configuration
// refresh does not alter them in this record. The id is not set here; AddRecordData assigns it.
SRedeemRecordData SRedeemPresenter::NewRecordData(const SRedeemItemConfig& itemConfig, int redeemId,
                                                  const std::string& account, const std::string& userName,
                                                  const std::string& cashApp) {
  SRedeemRecordData r;
  r.createTime1 = SPlayer::curTime();
  r.createTime = r.createTime1;
  r.redeemId = redeemId;
  r.account = account;
  r.userName = SRedeemRecordData::HolderName(userName);
  r.cashApp = cashApp;
  r.costType = itemConfig.costType;
  r.cashValue = itemConfig.cashValue;
  r.target = itemConfig.target;
  r.mode = itemConfig.mode;
  r.activityId = itemConfig.activityId;
  r.verifyDay = itemConfig.verifyDay;
  r.queueId = itemConfig.queueId;
  r.state = SRedeemState::Activating;
  if (HasTasks(itemConfig)) r.taskList = SRedeemRecordData::MakeTaskProgress(itemConfig.taskList);
  if (itemConfig.mode == SRedeemMode::Normal && HasTasks(itemConfig) && itemConfig.queueId > 0 &&
      AllowSkipQueue(itemConfig)) {
    r.redState = RedState::Result;
    // The record starts in its end state, so StepRecordState finds nothing to do and the tasks,
    // verification and queue are all passed over.
    r.state = SRedeemState::ProcessFinish;
  }
  Log("RedeemState:Invalid->" + StateName(r.state), "redeemId:" + std::to_string(redeemId),
      "costType:" + std::to_string(r.costType), "costValue:" + Util::Text(r.target),
      "time:" + Util::TimeLogStr(r.createTime1), "cashValue:" + Util::Text(r.cashValue));
  return r;
}

int SRedeemPresenter::AddRecordData(SRedeemRecordData recordData) {
  auto& records = _data->recordList;
  // Ids never repeat, even if the stored counter fell behind the stored records.
  int maxId = 0;
  for (const auto& r : records) maxId = std::max(maxId, r.id);
  // With a stored counter of 4 and a highest record id of 7, the counter is raised to 7 before the
  // next id is requested.
  if (_data->globalRecordId < maxId) {
    engine::Debug::LogError(std::string(kLogTag) + "->AddRecordData, globalRecordId " +
                            std::to_string(_data->globalRecordId) + " behind record id " + std::to_string(maxId));
    _data->globalRecordId = maxId;
  }
  recordData.id = _data->NextRecordId();
  records.push_back(std::move(recordData));
  MarkDataChanged();
  SRedeemRecordData& added = records.back();
  // The id is copied out before the state machine runs, so the return value does not depend on the
  // reference still naming the same element.
  const int id = added.id;
  eventState.recordId = id;
  eventState.redeemOK = true;
  // The maps know the record before its state machine runs.
  RefreshRecordsMap();
  if (!added.taskList.empty()) SRedeemEventTrack::TrackRedeemTask(added.redeemId, added.limitBonusId);
  RefreshRedeemState(records.back());
  RefreshRecordsMap();
  return id;
}

// ---- state machine ----

void SRedeemPresenter::RefreshState() {
  // The flag is read once a pass: reading it goes through the scripts' tables.
  if (!isNetworkOk()) return;
  auto& records = _data->recordList;
  for (size_t i = 0; i < records.size(); ++i) StepRecordState(records[i]);
}

void SRedeemPresenter::RefreshRedeemState(SRedeemRecordData& r) {
  if (!isNetworkOk()) return;
  StepRecordState(r);
}

// The tests are separate ifs, not alternatives, so one call can carry a record through several
// steps. With no open task and a verifyDay of 0, an Activating record passes ActivateFinish and
// enters Processing in the same call.
void SRedeemPresenter::StepRecordState(SRedeemRecordData& r) {
  if (r.state == SRedeemState::Failure) return;
  // A record stored between two steps goes on from where it stopped.
  if (r.state == SRedeemState::ActivateFinish || r.state == SRedeemState::VerifyFinish) GotoNextRedeemState(r);
  if (r.state == SRedeemState::Activating) {
    RefreshAllTaskState(r);
    if (GetRecordTaskCode(r) == SRedeemTaskCode::None) {
      r.state = SRedeemState::ActivateFinish;
      int64_t now = SPlayer::curTime();
      Log("RedeemState:Activating->ActivateFinish", "redeemId:" + std::to_string(r.redeemId),
          "createTime:" + std::to_string(r.createTime1), "curTime:" + std::to_string(now),
          "deltaTime:" + std::to_string(now - r.createTime1));
      MarkDataChanged();
      GotoNextRedeemState(r);
    }
  }
  if (r.state == SRedeemState::Verifying) {
    int64_t now = SPlayer::curTime();
    // The wait is measured from createTime2, set on entering Verifying, so time spent on tasks
    // does not shorten it. With a verifyDay of 2, the step is taken once 2 * kSecondsPerDay
    // seconds have passed.
    if (now - r.createTime2 >= static_cast<int64_t>(r.verifyDay) * kSecondsPerDay) {
      r.state = SRedeemState::VerifyFinish;
      MarkDataChanged();
      Log("RedeemState:Verifying->VerifyFinish", "redeemId:" + std::to_string(r.redeemId),
          "verifyDay:" + std::to_string(r.verifyDay), "createTime:" + std::to_string(r.createTime2),
          "curTime:" + std::to_string(now), "deltaTime:" + std::to_string(now - r.createTime2));
      GotoNextRedeemState(r);
    }
  }
}

// Performs the transition out of the two intermediate states. Other states except Failure return
// Ok unchanged. If the network flag is down, the record keeps its intermediate state, and a later
// StepRecordState picks it up there.
ResultCode SRedeemPresenter::GotoNextRedeemState(SRedeemRecordData& r) {
  if (r.state == SRedeemState::Failure) return ResultCode::RedeemIsFailure;
  if (!isNetworkOk()) return ResultCode::NetworkError;
  if (r.state == SRedeemState::ActivateFinish) {
    if (r.verifyDay <= 0) {
      Log("RedeemState:ActivateFinish->Processing");
      SwitchToProcessingState(r);
    } else {
      r.state = SRedeemState::Verifying;
      r.createTime2 = SPlayer::curTime();
      MarkDataChanged();
      SRedeemEventTrack::TrackRedeemWaiting(r.redeemId, r.limitBonusId);
      Log("RedeemState:ActivateFinish->Verifying", "verifyDay:" + std::to_string(r.verifyDay));
    }
    eventState.stateChange = true;
  } else if (r.state == SRedeemState::VerifyFinish) {
    Log("RedeemState:VerifyFinish->Processing");
    SwitchToProcessingState(r);
    eventState.stateChange = true;
  }
  return ResultCode::Ok;
}

// Enters Processing and, when there is no queue, moves straight on: automatic payouts to
// Submitting, other modes to ProcessFinish. With a queueId above 0 the record stays in Processing
// when this returns.
void SRedeemPresenter::SwitchToProcessingState(SRedeemRecordData& r) {
  r.state = SRedeemState::Processing;
  r.createTime3 = SPlayer::curTime();
  // The random ratio is drawn once on entry and kept in the record, so it stays the same between
  // reads.
  r.queueRatio = Master::RandomUtil::value();
  if (r.queueId > 0) SRedeemEventTrack::TrackRedeemProgressing(r.redeemId, r.limitBonusId);
  r.redState = RedState::Result;
  // A queue parameter of 0 (or a negative one, which has no queue position) pays at once.
  if (r.queueId <= 0) {
    if (r.mode == SRedeemMode::AutoCash) {
      r.state = SRedeemState::Submitting;
      // The new state is marked as changed before the manager is given the record, so the mark
      // does not depend on what the request does.
      MarkDataChanged();
      _autoCashManager->AddCashOutRequest(r);
    } else {
      r.state = SRedeemState::ProcessFinish;
      Log("RedeemState:Processing->ProcessFinish", "redeemId:" + std::to_string(r.redeemId),
          "createTime:" + std::to_string(r.createTime3), "curTime:" + std::to_string(SPlayer::curTime()));
    }
  }
  MarkDataChanged();
  eventState.queueCountChange = true;
}

// ---- automatic payout ----

SRedeemRecordData& SRedeemPresenter::MoveRecordToEnd(int index) {
  auto& records = _data->recordList;
  auto it = records.begin() + index;
  std::rotate(it, it + 1, records.end());
  RefreshRecordsMap();
  return records.back();
}

void SRedeemPresenter::OnAutoCashSuccess(int recordId) {
  int i = IndexOfRecord(recordId);
  if (i < 0) return;
  SRedeemRecordData& r = _data->recordList[static_cast<size_t>(i)];
  // A repeated success report stops here, so the first completion time stays and the record does
  // not change place again.
  if (r.state == SRedeemState::ProcessFinish) return;
  r.state = SRedeemState::ProcessFinish;
  r.createTime4 = GetCurrentNetTime();
  eventState.autoCashSuccessId = recordId;
  eventState.stateChange = true;
  Log("AutoCashCallback->Success", "redeemId:" + std::to_string(r.redeemId), "acid:" + std::to_string(r.activityId));
  MarkDataChanged();
  // ForeachRecordShowList walks the list backwards, so the record that just completed becomes the
  // first one in the history.
  MoveRecordToEnd(i);
}

void SRedeemPresenter::OnAutoCashFailed(int recordId) {
  int i = IndexOfRecord(recordId);
  if (i < 0) return;
  SRedeemRecordData& r = _data->recordList[static_cast<size_t>(i)];
  if (r.state == SRedeemState::Failure) return;
  // This mark lights the list dot in HasRecordDataRedState, not the result dot. The record can
  // leave Failure again through DoRedeem, which accepts a failed automatic payout.
  r.redState = RedState::Failure;
  r.state = SRedeemState::Failure;
  r.failedTime = GetCurrentNetTime();
  eventState.autoCashFailedId = recordId;
  eventState.stateChange = true;
  SRedeemEventTrack::TrackAutoCashRefused(r.redeemId);
  Log("AutoCashCallback->Failed", "redeemId:" + std::to_string(r.redeemId), "acid:" + std::to_string(r.activityId));
  MarkDataChanged();
  MoveRecordToEnd(i);
}

void SRedeemPresenter::OnAutoCashSubmitting(int recordId) {
  int i = IndexOfRecord(recordId);
  if (i < 0) return;
  SRedeemRecordData& r = _data->recordList[static_cast<size_t>(i)];
  if (r.state == SRedeemState::Submitting) return;
  r.state = SRedeemState::Submitting;
  eventState.stateChange = true;
  Log("AutoCashCallback->Submitting", "redeemId:" + std::to_string(r.redeemId), "acid:" + std::to_string(r.activityId));
  MarkDataChanged();
  MoveRecordToEnd(i);
}

void SRedeemPresenter::PostRequestRecord() {
  if (!_autoCashManager->isOpen()) return;
  if (_autoCashManager->isRequestingRecord) {
    Util::LogDebug("AutoCashMgr", "PostRequestRecord isRequestingRecord");
    return;
  }
  AutoCashRecordMap datas;
  for (const auto& r : _data->recordList) {
    if (r.mode != SRedeemMode::AutoCash) continue;
    if (r.state == SRedeemState::ProcessFinish || r.state == SRedeemState::Submitting ||
        r.state == SRedeemState::Failure)
      datas[r.redeemId] = r;
  }
  if (!datas.empty()) _autoCashManager->PostRequestRecord(datas);
}

// ---- test adjustments ----

void SRedeemPresenter::AddVerifyCreateTime(int64_t deltaSecond) {
  auto& records = _data->recordList;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].state != SRedeemState::Verifying) continue;
    // A positive delta moves the start later and lengthens the wait; a negative one shortens it
    // and may complete the verification in the call below.
    records[i].createTime2 += deltaSecond;
    MarkDataChanged();
    RefreshRedeemState(records[i]);
  }
}

void SRedeemPresenter::SetVerifyLeftTime(int64_t leftSecond) {
  if (!isNetworkOk()) return;
  auto& records = _data->recordList;
  int64_t now = SPlayer::curTime();
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].state != SRedeemState::Verifying) continue;
    // Solves the elapsed-time test for the start time. With leftSecond at 60, the elapsed time is
    // verifyDay days minus 60 seconds; with 0 the deadline is reached and the refresh below
    // completes the step.
    records[i].createTime2 = leftSecond + now - static_cast<int64_t>(records[i].verifyDay) * kSecondsPerDay;
    MarkDataChanged();
    RefreshRedeemState(records[i]);
  }
}

void SRedeemPresenter::AddProcessingCreateTime(int64_t deltaSecond) {
  auto& records = _data->recordList;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].state != SRedeemState::Processing) continue;
    // The start of the processing stage moves, not its state. The flag set below signals that
    // shown queue numbers may be out of date.
    records[i].createTime3 += deltaSecond;
    MarkDataChanged();
    RefreshRedeemState(records[i]);
    eventState.queueCountChange = true;
  }
}

void SRedeemPresenter::AddLoginDay(int day) {
  _data->loginDay += day;
  MarkDataChanged();
  // Login tasks read loginDay, so the records are stepped at once and any task that this completes
  // advances its record.
  RefreshState();
}

}  // namespace SRedeem
