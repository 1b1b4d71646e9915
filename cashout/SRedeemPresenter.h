#pragma once
// The cash-out presenter: sole owner of the cash-out state. It loads the configuration, decides
// whether an item may be cashed out, takes the balance through the reward adapter, creates records
// and moves them through their states on the game clock, counts ads and login days for unlock
// tasks, hands automatic payouts to the payout client and reports changes as events raised once
// per frame in a fixed order. The read side (cards, red dots, hints, saved accounts) lives in
// SRedeemPresenterViews.cpp.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cashout/SRedeemConfig.h"
#include "cashout/SRedeemData.h"
#include "cashout/SRedeemDefine.h"
#include "cashout/SRedeemPayApps.h"
#include "cashout/SRedeemSource.h"
#include "cashout/SRedeemView.h"
#include "currency/PayAppSort.h"
#include "framework/master/SEventDispatch.h"
#include "framework/master/SPresenter.h"
#include "framework/master/STimer.h"

namespace Master {
template <class T>
class SDataOption;
}

namespace SRedeem {

class SRedeemLimitBonus;
class SAutoCashManager;
class SRewardAdapter;

class SRedeemPresenter : public SPresenter, public SRedeemSource {
 public:
  enum class EventType : int {
    OnCashOutSuccess = 0,
    OnStateChange = 1,
    OnAccountChange = 2,
    OnQueueCountChange = 3,
    OnAutoCashSuccess = 4,
    OnAutoCashFailed = 5,
    OnLimitBonusNewRound = 6,
  };

  class Listener : public Master::SEventDispatch<EventType> {
   public:
    void OnCashOutSuccess(const Master::ObjKey& k, Action cb) { Add(k, EventType::OnCashOutSuccess, std::move(cb)); }
    void OnStateChange(const Master::ObjKey& k, Action cb) { Add(k, EventType::OnStateChange, std::move(cb)); }
    void OnAccountChange(const Master::ObjKey& k, Action cb) { Add(k, EventType::OnAccountChange, std::move(cb)); }
    void OnQueueCountChange(const Master::ObjKey& k, Action cb) {
      Add(k, EventType::OnQueueCountChange, std::move(cb));
    }
    void OnAutoCashSuccess(const Master::ObjKey& k, Action cb) { Add(k, EventType::OnAutoCashSuccess, std::move(cb)); }
    void OnAutoCashFailed(const Master::ObjKey& k, Action cb) { Add(k, EventType::OnAutoCashFailed, std::move(cb)); }
    void OnLimitBonusNewRound(const Master::ObjKey& k, Action cb) {
      Add(k, EventType::OnLimitBonusNewRound, std::move(cb));
    }
  };

  // Pending events, turned into events by the next Update.
  struct EventPushState {
    bool accountChange = false;
    bool stateChange = false;
    bool redeemOK = false;
    bool queueCountChange = false;
    int autoCashSuccessId = 0;
    int autoCashFailedId = 0;
    int recordId = 0;  // record most recently created or resubmitted
    bool limitNewRound = false;
  };

  // Card-building callback of the list walks: item, record or null, limited-time round or null.
  using ForeachAction = std::function<void(const SRedeemItemConfig* item, const SRedeemRecordData* record,
                                           const SRedeemLimitBonusItemData* bonus)>;

  static constexpr const char* kLogTag = "RedeemPresenter";
  // Owner key of the presenter's own listeners (ads).
  static constexpr const char* kListenerKey = "SRedeemPresenter";

  SRedeemPresenter();
  ~SRedeemPresenter() override;

  // The one presenter, created on first use through Master::SPlayer::GetPresenter.
  static std::shared_ptr<SRedeemPresenter> Instance();
  // The presenter if one was created, else null (never creates).
  static SRedeemPresenter* Current();
  // Registers the presenter type and this game's reward adapter (done by Instance as well).
  static void RegisterFactories();
  // Restarts: drops the presenter (its options stay with the record store; a test then calls
  // Master::SDataManager::Reset and asks Instance again to reload from the same preferences).
  static void DropInstance();

  // --- lifecycle ---
  void OnInit() override;
  void OnEnter() override;
  void OnEnterMainScene() override;
  void OnNewDay() override;
  void OnSecondTick() override;
  void Update(float dt) override;

  // --- actions ---
  ResultCode AllowRedeem(int redeemId);
  ResultCode AllowRedeem(const SRedeemItemConfig& itemConfig);
  ResultCode DoRedeem(int redeemId, int limitBonusId, int recordId, const std::string& account,
                      const currency::PayApp* cashApp);
  ResultCode SubmitLimitBonusAccount(const currency::PayApp* app, const std::string& accountText,
                                     const std::string& userName, int pageId);
  void CancelLimitBonusAccount();
  ResultCode DoLimitModeReturnCash(int redeemId, int bonusId);
  void UpdateReturnCompleteItems();
  void PostRequestRecord();
  void OnAutoCashSuccess(int recordId);
  void OnAutoCashFailed(int recordId);
  void OnAutoCashSubmitting(int recordId);
  void OnVideoPlayFinish(int playCount);
  // A finished reward or full-screen ad.
  void OnAdFinish();

  // Records: building, adding (used by the limited-time bonus as well).
  SRedeemRecordData NewRecordData(const SRedeemItemConfig& itemConfig, int redeemId, const std::string& account,
                                  const std::string& userName, const std::string& cashApp);
  // Gives the record its id, appends it and runs its state machine; returns the id.
  int AddRecordData(SRedeemRecordData recordData);
  bool AllowSkipQueue(const SRedeemItemConfig& itemConfig);

  // --- queries ---
  const SRedeemItemConfig* GetItemConfig(int redeemId) const;
  SRedeemMode GetRedeemMode(int redeemId) const;
  // Pointers into the record list stay valid until the list next changes.
  SRedeemRecordData* GetRecordData(int recordId);
  SRedeemRecordData* GetRecordDataByRedeemId(int redeemId);
  // The item's records in list order; empty when it has none.
  std::vector<SRedeemRecordData*> GetRecordDataList(int redeemId);
  bool HasCashOut(int redeemId) const;
  bool IsRedeemRepeatLimit(const SRedeemItemConfig& itemConfig) const;
  bool IsPrefixRedeemOk(const SRedeemItemConfig& itemConfig) const;
  double GetCurCollectCount(int costType);
  int GetTaskTotalValue(SRedeemTaskCode taskCode);
  int GetCurTaskValue(const SRedeemRecordData& recordData, int taskIndex);
  SRedeemTaskCode GetRecordTaskCode(const SRedeemRecordData& recordData) const;
  void RefreshAllTaskState(SRedeemRecordData& recordData);
  int64_t GetVerifyLeftTime(int recordId);
  std::string GetVerifyLeftTimeStr(int recordId);
  int GetQueueNumber(int recordId);
  std::string GetQueueNumberStr(int recordId);
  bool CheckNetwork();
  int64_t GetCurrentNetTime() const;
  void RefreshState();
  void RefreshRedeemState(SRedeemRecordData& recordData);
  // The state machine of one record once the network flag is known to be up.
  void StepRecordState(SRedeemRecordData& recordData);
  ResultCode GotoNextRedeemState(SRedeemRecordData& recordData);
  void SwitchToProcessingState(SRedeemRecordData& recordData);
  void RefreshConfig();
  void RefreshRecordsMap();
  // Redeem id written in decimal (cached).
  const std::string& IdToString(int redeemId);

  // --- pay-app pages ---
  // The pay apps a page offers, in display order; the same list until the next main-scene entry.
  currency::PayAppList GetPayAppShowList(int pageId);

  // --- views, red dots, hints, saved accounts ---
  void ForeachItemList(const ForeachAction& action);
  void ForeachItemListLocal(const ForeachAction& action);
  void ForeachRecordShowList(const ForeachAction& action);
  std::vector<SRedeemShowEntry> GetRedeemShowList();
  std::vector<SRedeemShowEntry> GetRecordShowList();
  SRedeemShowEntry GetShowEntry(const SRedeemItemConfig* itemConfig, const SRedeemRecordData* recordData,
                                const SRedeemLimitBonusItemData* bonusData);
  void GetShowEntry(SRedeemShowEntry& result, const SRedeemItemConfig* itemConfig, const SRedeemRecordData* recordData,
                    const SRedeemLimitBonusItemData* bonusData);
  // Absent when the item is unknown.
  std::optional<SRedeemShowEntry> GetShowEntry(int redeemId, int recordId, int bonusId);
  bool IsShowRedState(const SRedeemItemConfig* itemConfig, const SRedeemRecordData* recordData,
                      const SRedeemLimitBonusItemData* bonusData);
  std::vector<std::optional<SRedeemTaskShowEntry>> ParseRedeemTaskEntryList(const SRedeemRecordData& recordData);

  SRedeemItemExtraData& GetItemExtraData(int redeemId);
  bool IsItemEnoughCountRed(const SRedeemItemConfig* itemConfig);
  bool IsItemEnoughCountRed(const SRedeemItemConfig* itemConfig, int pageId);
  bool IsItemCashOutRed(const SRedeemItemConfig* itemConfig);
  bool IsItemCashOutRed(const SRedeemItemConfig* itemConfig, int pageId);
  void MaskAllItemEnoughCountRed(int pageId);
  void MaskAllItemCashOutRed(int pageId);
  bool AllowShowFinger(int pageId);
  void HasRecordDataRedState(int pageId, bool& isRedeemListRed, bool& isResultRed);
  void ReadAllRecordRedState(int targetRedState);
  bool IsLastRedeemItemSuccess() const { return false; }

  SLockPointShowEntry GetLockPointShowEntry(const SRedeemItemConfig& itemConfig);
  std::optional<SLockPointShowEntry> GetClosestToRedeemLockPointShowEntry(int costType);

  // Null when nothing is saved.
  std::optional<std::string> GetPayAccount(const std::string& payAppName) const;
  std::optional<std::string> GetPayUserName(const std::string& payAppName) const;
  std::string GetPageAppName(int pageId);
  std::string GetFirstAppName(int pageId);
  void SetPageAppName(int pageId, const std::string& appName);
  bool IsFillAccount(int pageId);

  // --- test adjustments ---
  void AddVerifyCreateTime(int64_t deltaSecond);
  void SetVerifyLeftTime(int64_t leftSecond);
  void AddProcessingCreateTime(int64_t deltaSecond);
  void AddLoginDay(int day);

  // --- properties ---
  bool isValid() const { return _redeemConfig.has_value(); }
  const SRedeemConfig* redeemConfig() const { return _redeemConfig ? &*_redeemConfig : nullptr; }
  const std::vector<SRedeemItemConfig>& redeemItemList() const { return _redeemItemList; }
  SRewardAdapter* rewardAdapter() const { return _reward.get(); }
  static bool openMoney();
  bool isNetworkOk() const;
  int loginDay() const;
  int allAdPlayCount() const;
  int accountEditCount() const;
  int closeGuide() const;
  void SetCloseGuide(int value);
  bool isAutoCashOut() const;
  SAutoCashManager* autoCashManager() const { return _autoCashManager.get(); }
  SRedeemLimitBonus* limitBonus() const { return _limitBonus.get(); }
  bool isEnterMainScene() const { return _isEnterMainScene; }
  int beforeMainSceneAdPlay() const { return _beforeMainSceneAdPlay; }
  // The live records (for the UI and tests); change them only through the presenter.
  SRedeemData& data() const { return *_data; }
  SRedeemExtraData& dataExtra() const { return *_dataExtra; }
  // Marks the player's record changed (saved on the next frame).
  void MarkDataChanged();
  void MarkExtraChanged();

  // Limited-time bonus, forwarded.
  bool isLimitTimeMode() const;
  int limitBonusGuide();
  void SetLimitBonusGuide(int value);
  int allowStartLimitBonusGuide();
  void SetAllowStartLimitBonusGuide(int value);
  bool isLimitBonusStartCollect();
  bool isLimitTimeInstantEnoughCash();
  std::string limitBonusCollectLeftTimeStr();
  double limitTimeInstantCash();
  bool limitTimeIsReturnMode();
  int64_t GetLimitModeWaitReturnCashAtom();
  std::optional<SLimitReturnShowEntry> GetLimitReturnModeTips(int costType);
  void SetLimitBonusLeftTime(int64_t seconds);

  // SRedeemSource
  bool IsNetworkOk() const override { return isNetworkOk(); }
  const SRedeemConfig* GetRedeemConfig() const override { return redeemConfig(); }
  const SRedeemItemConfig* GetRedeemItem(int redeemId) const override { return GetItemConfig(redeemId); }
  int GetAccountEditCount() const override { return accountEditCount(); }

  template <class... V>
  void Log(const V&... values) const {
    LogDebug(values...);
  }

  // --- public fields ---
  Listener listener;
  Master::STimer timer;
  float lastClickTime = 0;
  bool showTestRedeemId = true;
  EventPushState eventState;
  int curPageId = -1;
  bool allowShowTips = false;
  // Country -> pay apps of pages with automatic-payout items ("0": every other country).
  static const std::map<std::string, currency::PayAppList>& countryPayApps();
  const SRedeemPayApps& payApps() const { return _payApps; }

 private:
  void ChooseRewardAdapter();
  void LoadConfig();
  int TaskTotalOfCode(int code);
  void RaiseEvents();
  // Index of a record in recordList, or -1.
  int IndexOfRecord(int recordId) const;
  // Moves a record to the end of recordList and rebuilds the maps; returns the moved record.
  SRedeemRecordData& MoveRecordToEnd(int index);
  bool ItemOnPage(const SRedeemItemConfig& item, int pageId) const;
  bool HasTasks(const SRedeemItemConfig& item) const { return !item.taskList.empty(); }

  static inline std::shared_ptr<SRedeemPresenter> _instance;

  Master::SDataOption<SRedeemData>* _option = nullptr;
  SRedeemData* _data = nullptr;
  Master::SDataOption<SRedeemExtraData>* _optionExtra = nullptr;
  SRedeemExtraData* _dataExtra = nullptr;
  std::unique_ptr<SRedeemLimitBonus> _limitBonus;
  std::map<int, SRedeemItemConfig> _redeemItemConfigs;
  std::vector<SRedeemItemConfig> _redeemItemList;
  std::optional<SRedeemConfig> _redeemConfig;
  bool _isEnterMainScene = false;
  int _beforeMainSceneAdPlay = 0;
  std::unique_ptr<SRewardAdapter> _reward;
  std::unordered_map<int, std::string> _idIntToStrings;
  std::unordered_map<int, size_t> _records;         // record id -> index in recordList
  std::map<int, std::vector<size_t>> _recordLists;  // redeem id -> indexes, in list order
  bool _isNetworkOk = true;
  std::unique_ptr<SAutoCashManager> _autoCashManager;
  SRedeemPayApps _payApps;  // the A/B orderings and the per-page cache
  bool _adSubscribed = false;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);  // callbacks handed to scripts check it

  // Used before OnInit.
  std::unique_ptr<SRedeemData> _fallbackData = std::make_unique<SRedeemData>();
  std::unique_ptr<SRedeemExtraData> _fallbackExtra = std::make_unique<SRedeemExtraData>();
};

}  // namespace SRedeem
