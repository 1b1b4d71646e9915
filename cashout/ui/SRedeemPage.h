#pragma once
// The pages of the main cash-out dialog: Normal (a virtual list of full cards and a results
// list) and Mini (a grid of small cards and one full card showing the selected one), created by
// the page manager, kept fresh from the presenter once a second and on its events.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "cashout/SRedeemDefine.h"
#include "cashout/SRedeemView.h"
#include "cashout/ui/SRedeemPageHost.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/GList.h"

namespace SRedeem {

class SRedeemPageManager;
class SRedeemCardShowItem;
class SRedeemCardMiniItem;

inline constexpr const char* kRedeemPackage = "SRedeem";
inline constexpr const char* kMiniShowItemUrl = "ui://SRedeem/兑换_列表_显示项_Mini";

class SRedeemPageShowItem {
 public:
  virtual ~SRedeemPageShowItem();
  virtual void Init() {}
  virtual void OnStart() {}
  virtual void OnResultRedeemTabChange() {}
  virtual void OnPageIndexChange() {}
  virtual engine::ui::GObject* firstShowItem() const { return nullptr; }
  virtual void SetTouchScrollEnabled(bool) {}
  virtual void Update(float) {}
  // Once a second while the dialog is open (one player subscription for every page).
  virtual void OnSecondTick() {}
  virtual void OnRefreshPageState() = 0;

  bool isCurPageShow() const;
  // Creates component comName of the package as the container, in the dialog's content at the
  // page slot, sized to the content and following its size.
  void SetContainerWith(const std::string& comName);
  engine::ui::GComponent* container() const { return _container.get(); }

  int pageIndex = 0;
  SRedeemPageManager* manager = nullptr;
  SRedeemPageHost* dialog = nullptr;
  bool refreshTag = false;

 protected:
  std::shared_ptr<engine::ui::GComponent> _container;
};

class SRedeemPageShowNormal : public SRedeemPageShowItem {
 public:
  // Sort groups of the cash-out list, first to last.
  enum SortGroup : int {
    kLimitCollect = -3,
    kLimitReturn = -2,
    kLimitReturned = -1,
    kAutoCashRetry = 3,
    kRed = 6,
    kTask = 9,
    kIdle = 12,
    kVerify = 15,
    kQueue = 18,
    kFinish = 21,
    kOther = 30,
  };
  using SortKey = std::tuple<int, int, int, int, int64_t>;
  // (group, showIndex, limitBonusId, recordId, finalId) of an entry.
  static SortKey SortKeyOf(const SRedeemShowEntry& e);
  // Stable sort by SortKeyOf.
  static void SortEntries(std::vector<SRedeemShowEntry>& entries);

  void Init() override;
  void OnStart() override;
  void OnResultRedeemTabChange() override { OnRefreshPageState(); }
  void OnPageIndexChange() override { OnRefreshPageState(); }
  engine::ui::GObject* firstShowItem() const override;
  void SetTouchScrollEnabled(bool on) override;
  void Update(float dt) override;
  void OnSecondTick() override;
  void OnRefreshPageState() override;

  void RefreshRedeemList();
  void RefreshResultList();

  engine::ui::GList* redeemListView() const { return _redeemListView; }
  engine::ui::GList* resultListView() const { return _resultListView; }
  engine::ui::GObject* recordTips() const { return _recordTips; }
  const std::vector<SRedeemShowEntry>& showEntryList() const { return _showEntryList; }
  const std::vector<SRedeemShowEntry>& recordShowEntryList() const { return _recordShowEntryList; }
  bool allowShowCashOutFinger() const { return _allowShowCashOutFinger; }
  bool allowShowZeroTips() const { return _allowShowZeroTips; }
  bool isZeroTipsInCooldown() const { return _isZeroTipsInCooldown; }

 private:
  void SetupRedeemList();
  void SetupResultList();
  void CheckShowZeroTips();
  void ToggleDetail(engine::ui::GList* list, std::map<int, bool>& flags, SRedeemCardShowItem* card);

  engine::ui::GList* _redeemListView = nullptr;
  engine::ui::GList* _resultListView = nullptr;
  std::vector<SRedeemShowEntry> _showEntryList;
  // Keyed by (redeemId, recordId, limitBonusId): the packed final id collides past 1,000 records.
  std::map<std::tuple<int, int, int>, SRedeemShowEntry> _showEntryPool;
  std::map<int, SRedeemShowEntry> _resultShowEntryPool;
  bool _isRefreshing = false;
  bool _allowShowCashOutFinger = false;
  bool _allowShowZeroTips = false;
  bool _isZeroTipsInCooldown = false;
  bool _isRefreshingResult = false;
  float _showZeroTipsDuration = 0;
  float _zeroTipsCooldown = 0;
  std::vector<SRedeemShowEntry> _recordShowEntryList;
  engine::ui::GObject* _recordTips = nullptr;
  std::map<int, bool> _detail, _resultDetail;
};

class SRedeemPageShowMini : public SRedeemPageShowItem {
 public:
  // Touch scrolling of the grid only above this many entries.
  static constexpr int kScrollFrom = 9;

  void Init() override;
  void OnStart() override;
  void OnPageIndexChange() override { Refresh(); }
  void OnResultRedeemTabChange() override { Refresh(); }
  engine::ui::GObject* firstShowItem() const override;
  void OnRefreshPageState() override { Refresh(); }
  void OnSecondTick() override { Refresh(); }

  void Refresh();
  void SelectItem(SRedeemCardMiniItem* card);

  engine::ui::GList* miniListView() const { return _miniListView; }
  SRedeemCardShowItem* cardShowItem() const { return _cardShowItem; }
  SRedeemCardMiniItem* selectItem() const { return _selectItem; }
  const std::vector<SRedeemShowEntry>& showEntryList() const { return _showEntryList; }

 private:
  engine::ui::GList* _miniListView = nullptr;
  std::map<int, SRedeemShowEntry> _showEntries;
  bool _isRefreshing = false;
  std::vector<SRedeemShowEntry> _showEntryList;
  SRedeemCardMiniItem* _selectItem = nullptr;
  SRedeemCardShowItem* _cardShowItem = nullptr;
};

class SRedeemPageManager {
 public:
  static constexpr float kRecordRequestInterval = 30;

  // Makes the cards' package items build as card classes (before any page is created).
  static void InstallCardClasses(const std::string& fullCardUrl, const std::string& miniCardUrl);

  void Init(SRedeemPageHost* dialog, const std::vector<int>& pageIdList, const std::vector<int>& pageModeList);
  void OnStart();
  void OnPageIndexChange();
  void OnResultRedeemTabChange();
  void RefreshPageState();
  void Update(float dt);
  void SetTouchScrollEnabled(bool on);
  SRedeemPageMode GetPageMode(int index) const;
  engine::ui::GObject* firstShowItem() const;
  engine::ui::GComponent* redeemPageContainer() const;
  std::unique_ptr<SRedeemPageShowItem> CreateItem(SRedeemPageMode mode);

  int pageChildIndex = 0;
  SRedeemPageShowItem* GetPage(int index) const;
  int pageCount() const { return static_cast<int>(_pageShowList.size()); }

 private:
  void ApplyVisibility();

  std::vector<std::unique_ptr<SRedeemPageShowItem>> _pageShowList;
  SRedeemPageHost* _dialog = nullptr;
  std::vector<SRedeemPageMode> _pageModeList;
};

}  // namespace SRedeem
