/*
 * Runs the page with two virtual lists, one of cash-out cards and one of results. Each refresh
 * collects the entries of the selected page id from the presenter into a vector, and the list's
 * item renderer then paints cards from that vector by index. Events, the second tick and tab
 * changes lead to the same two refresh methods, which do nothing while the page isn't selected.
 * The cash-out list is also sorted, keeps at most one red mark and shows its zero tips in timed
 * periods driven by Update.
 */
#include <algorithm>
#include <string>

#include "cashout/SRedeemPresenter.h"
#include "cashout/ui/SRedeemCardHooks.h"
#include "cashout/ui/SRedeemCardShowItem.h"
#include "cashout/ui/SRedeemPage.h"
#include "engine/ui/UIPackage.h"

namespace SRedeem {

namespace {
constexpr const char* kNormalPage = "兑现_提现页模式_Normal";

SRedeemCardShowItem* CardOf(engine::ui::GObject* node) { return dynamic_cast<SRedeemCardShowItem*>(node); }
}  // namespace

// The first matching test wins, so their order is part of the sorting. A Processing entry with
// showRedState lands in kRed (6) instead of kQueue (18), but a failed AutoCash entry goes to
// kAutoCashRetry (3) even with the red mark.
SRedeemPageShowNormal::SortKey SRedeemPageShowNormal::SortKeyOf(const SRedeemShowEntry& e) {
  int group = kOther;
  if (e.mode == SRedeemMode::LimitTime && e.limitBonusState < 2) group = kLimitCollect;
  else if (e.mode == SRedeemMode::LimitTime && e.limitReturnState == 3) group = kLimitReturn;
  else if (e.mode == SRedeemMode::LimitTime && e.limitReturnState == 4) group = kLimitReturned;
  else if (e.mode == SRedeemMode::AutoCash && e.state == SRedeemState::Failure) group = kAutoCashRetry;
  else if (e.showRedState) group = kRed;
  else switch (e.state) {
      case SRedeemState::Activating: group = kTask; break;
      case SRedeemState::Invalid: group = kIdle; break;
      case SRedeemState::Verifying: group = kVerify; break;
      case SRedeemState::Processing: group = kQueue; break;
      case SRedeemState::ProcessFinish: group = kFinish; break;
      default: group = kOther; break;
    }
  // Tuples compare from left to right, so the group outweighs showIndex: an Invalid entry with
  // showIndex 9 (12, 9) comes before a Verifying one with showIndex 1 (15, 1).
  return {group, e.showIndex, e.limitBonusId, e.recordId, e.finalId()};
}

// Entries with equal keys keep the order in which the presenter delivered them, so cards don't
// swap places between refreshes.
void SRedeemPageShowNormal::SortEntries(std::vector<SRedeemShowEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SRedeemShowEntry& a, const SRedeemShowEntry& b) { return SortKeyOf(a) < SortKeyOf(b); });
}

void SRedeemPageShowNormal::Init() {
  SetContainerWith(kNormalPage);
  if (!_container) return;
  _redeemListView = dynamic_cast<engine::ui::GList*>(_container->GetChild("redeemList"));
  _resultListView = dynamic_cast<engine::ui::GList*>(_container->GetChild("resultList"));
  _recordTips = _container->GetChild("recordTips");
  // Both stay hidden until OnRefreshPageState or RefreshResultList finds the results tab selected.
  if (_resultListView != nullptr) _resultListView->SetVisible(false);
  if (_recordTips != nullptr) _recordTips->SetVisible(false);
  auto makeCard = [] { return std::make_shared<SRedeemCardShowItem>(); };
  // Set before OnStart makes the lists virtual and gives them items, so that their nodes are
  // created as cards.
  if (_redeemListView != nullptr && !_redeemListView->defaultItem().empty())
    engine::ui::UIPackage::SetClassFactory(_redeemListView->defaultItem(), makeCard);
  if (_resultListView != nullptr && !_resultListView->defaultItem().empty())
    engine::ui::UIPackage::SetClassFactory(_resultListView->defaultItem(), makeCard);
}

void SRedeemPageShowNormal::ToggleDetail(engine::ui::GList* list, std::map<int, bool>& flags,
                                         SRedeemCardShowItem* card) {
  // The request is used up here; left at 1, the next tap would toggle the details again.
  card->clickStateEvent = 0;
  // A missing index is inserted as false, so the first toggle opens the details.
  flags[card->viewIndex] = !flags[card->viewIndex];
  // The renderer reads the flag, so the list has to be redrawn before it scrolls to the card.
  list->RefreshVirtualList();
  list->ScrollToView(card->viewIndex, true);
}

void SRedeemPageShowNormal::SetupRedeemList() {
  if (_redeemListView == nullptr) return;
  if (!_redeemListView->isVirtual()) _redeemListView->SetVirtual();
  // Nodes are reused for different entries, so everything that depends on the entry is set again
  // on each call. The range check covers an index beyond the current vector.
  _redeemListView->SetItemRenderer([this](int index, engine::ui::GObject* node) {
    SRedeemCardShowItem* card = CardOf(node);
    if (card == nullptr || index < 0 || index >= static_cast<int>(_showEntryList.size())) return;
    card->viewIndex = index;
    // Testing count first keeps operator[] from adding an entry for each card that is merely
    // drawn.
    card->showDetail = _detail.count(index) != 0 && _detail[index];
    // Pooled cards repeat their children's names: the card's own name tells them apart.
    node->SetName("card_" + std::to_string(_showEntryList[index].redeemId));
    card->UpdateState(_showEntryList[index]);
    if (card->zeroTips != nullptr) card->zeroTips->SetVisible(_showEntryList[index].allowShowZeroTips);
  });
  // This handler only reads the flag a card has set and doesn't run the redeem tap itself, unlike
  // the one for the results list.
  _redeemListView->onClickItem.Add([this](engine::ui::EventContext& ctx) {
    SRedeemCardShowItem* card = CardOf(ctx.data);
    if (card == nullptr) return;
    if (card->clickStateEvent == 1) ToggleDetail(_redeemListView, _detail, card);
    else card->clickStateEvent = 0;
  });
  const Master::ObjKey key = dialog->listenerKey();
  auto refresh = [this] { RefreshRedeemList(); };
  if (SRedeemPresenter* p = SRedeemPresenter::Current()) {
    p->listener.OnStateChange(key, refresh);
    p->listener.OnCashOutSuccess(key, refresh);
    p->listener.OnQueueCountChange(key, refresh);
  }
}

void SRedeemPageShowNormal::SetupResultList() {
  if (_resultListView == nullptr) return;
  if (!_resultListView->isVirtual()) _resultListView->SetVirtual();
  _resultListView->SetItemRenderer([this](int index, engine::ui::GObject* node) {
    SRedeemCardShowItem* card = CardOf(node);
    if (card == nullptr || index < 0 || index >= static_cast<int>(_recordShowEntryList.size())) return;
    card->viewIndex = index;
    card->showDetail = _resultDetail.count(index) != 0 && _resultDetail[index];
    node->SetName("record_" + std::to_string(_recordShowEntryList[index].recordId));
    card->UpdateState(_recordShowEntryList[index]);
  });
  _resultListView->onClickItem.Add([this](engine::ui::EventContext& ctx) {
    SRedeemCardShowItem* card = CardOf(ctx.data);
    if (card == nullptr) return;
    // A button of the card may have run the tap already in this touch (its flag is fresh: the
    // lists clear it once read); the card's own tap is then refused by the shared guard.
    const bool pending = card->clickStateEvent == 1;
    // The flag was saved before this call, so a request made by a button in the same touch still
    // counts even if this call doesn't raise it again.
    card->ClickToRedeem();
    if (pending || card->clickStateEvent == 1) ToggleDetail(_resultListView, _resultDetail, card);
    else card->clickStateEvent = 0;
  });
  const Master::ObjKey key = dialog->listenerKey();
  auto refresh = [this] { RefreshResultList(); };
  if (SRedeemPresenter* p = SRedeemPresenter::Current()) {
    p->listener.OnQueueCountChange(key, refresh);
    p->listener.OnAutoCashFailed(key, refresh);
    p->listener.OnAutoCashSuccess(key, refresh);
  }
}

void SRedeemPageShowNormal::OnStart() {
  if (dialog == nullptr) return;
  SetupRedeemList();
  SetupResultList();
  RefreshRedeemList();
  SRedeemPresenter* p = SRedeemPresenter::Current();
  const Master::ObjKey key = dialog->listenerKey();
  if (p != nullptr) p->listener.OnAccountChange(key, [this] { RefreshRedeemList(); });
  // Raised after the first fill, so that pass clears every red mark; later refreshes may keep one.
  _allowShowCashOutFinger = true;
  // Keyed by the dialog as well, so the subscription ends with it.
  if (p != nullptr) p->listener.OnCashOutSuccess(key, [this] { _allowShowCashOutFinger = true; });
}

// Rebuilds the vector in a fixed order: collect, sort, thin out the marks, settle the tips, then
// hand the count to the list. The renderer reads the finished vector, so changes to entries belong
// before SetNumItems.
void SRedeemPageShowNormal::RefreshRedeemList() {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (_isRefreshing || _redeemListView == nullptr || !isCurPageShow() || p == nullptr) return;
  _isRefreshing = true;
  const int pageId = dialog->selectedPageId();
  _showEntryList.clear();
  p->ForeachItemList(
      [&](const SRedeemItemConfig* item, const SRedeemRecordData* record, const SRedeemLimitBonusItemData* bonus) {
        if (item == nullptr || item->pageId != pageId) return;
        // Zero stands for a missing record or bonus, which gives the plain entry of an item its
        // own pool slot beside those with records.
        const std::tuple<int, int, int> key{item->id, record != nullptr ? record->id : 0,
                                            bonus != nullptr ? bonus->bonusId : 0};
        SRedeemShowEntry& entry = _showEntryPool[key];
        p->GetShowEntry(entry, item, record, bonus);
        _showEntryList.push_back(entry);
      });
  // Sorting must come before the marks are cleared, since showRedState decides the group. An entry
  // that loses its mark below still keeps its place among the red ones.
  SortEntries(_showEntryList);
  bool redKept = false;
  for (auto& e : _showEntryList) {
    // Only the first marked entry after sorting keeps the mark: with marks on entries 0 and 1,
    // entry 1 loses it. This changes the copies in the list, not the pooled entries.
    if (e.showRedState && !redKept && _allowShowCashOutFinger) {
      redKept = true;
      continue;
    }
    e.showRedState = false;
  }
  CheckShowZeroTips();
  _redeemListView->SetNumItems(static_cast<int>(_showEntryList.size()));
  _redeemListView->RefreshVirtualList();
  _isRefreshing = false;
}

// One entry that wants the tip raises the page's flag, which stays up until Update ends the
// period, even if later refreshes find no such entry.
void SRedeemPageShowNormal::CheckShowZeroTips() {
  for (const auto& e : _showEntryList)
    if (e.allowShowZeroTips) _allowShowZeroTips = true;
  // During the cooldown, or with another dialog on top, the tip is switched off on all entries,
  // and the renderer then hides it.
  const bool show = _allowShowZeroTips && !_isZeroTipsInCooldown && dialog->newDialogCount() <= 0;
  for (auto& e : _showEntryList) e.allowShowZeroTips = e.allowShowZeroTips && show;
}

// Alternates 6 seconds of showing with 10 of cooldown; at 0.5 s a call that is 12 calls, then 20.
// A dialog on top pauses both clocks. Only flags change here, so the cards follow at the next
// refresh.
void SRedeemPageShowNormal::Update(float dt) {
  if (dialog == nullptr || dialog->newDialogCount() > 0) return;
  if (_allowShowZeroTips && !_isZeroTipsInCooldown) {
    _showZeroTipsDuration += dt;
    if (_showZeroTipsDuration >= 6) {
      _showZeroTipsDuration = 0;
      _zeroTipsCooldown = 0;
      _allowShowZeroTips = false;
      // A refresh may raise _allowShowZeroTips again during the cooldown; this flag takes
      // precedence, so the next period starts only once the cooldown is over.
      _isZeroTipsInCooldown = true;
    }
  } else if (_isZeroTipsInCooldown) {
    _zeroTipsCooldown += dt;
    if (_zeroTipsCooldown >= 10) {
      _zeroTipsCooldown = 0;
      _isZeroTipsInCooldown = false;
    }
  }
}

// Both lists are refreshed whichever tab is open, so the hidden one keeps a current item count.
void SRedeemPageShowNormal::OnSecondTick() {
  RefreshRedeemList();
  RefreshResultList();
}

void SRedeemPageShowNormal::RefreshResultList() {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (_isRefreshingResult || _resultListView == nullptr || !isCurPageShow() || p == nullptr) return;
  _isRefreshingResult = true;
  const int pageId = dialog->selectedPageId();
  _recordShowEntryList.clear();
  _recordShowEntryList.reserve(32);
  p->ForeachRecordShowList(
      [&](const SRedeemItemConfig* item, const SRedeemRecordData* record, const SRedeemLimitBonusItemData* bonus) {
        if (item == nullptr || record == nullptr || item->pageId != pageId) return;
        // The record id is enough as a key, because entries without a record were dropped just
        // above.
        SRedeemShowEntry& entry = _resultShowEntryPool[record->id];
        p->GetShowEntry(entry, item, record, bonus);
        _recordShowEntryList.push_back(entry);
      });
  _resultListView->SetNumItems(static_cast<int>(_recordShowEntryList.size()));
  // On the cash-out tab only the count is updated: showing the note there would put it over the
  // wrong list, and the redraw waits for OnRefreshPageState.
  if (dialog->isResultTab()) {
    if (_recordTips != nullptr) _recordTips->SetVisible(_recordShowEntryList.empty());
    _resultListView->RefreshVirtualList();
  }
  _isRefreshingResult = false;
}

// Switches the lists to match the dialog's tab, then refills the visible one. The note is hidden
// here because RefreshResultList changes it only on the results tab.
void SRedeemPageShowNormal::OnRefreshPageState() {
  if (dialog == nullptr) return;
  const bool results = dialog->isResultTab();
  if (_resultListView != nullptr) _resultListView->SetVisible(results);
  if (_redeemListView != nullptr) _redeemListView->SetVisible(!results);
  if (!results && _recordTips != nullptr) _recordTips->SetVisible(false);
  if (results) RefreshResultList();
  else RefreshRedeemList();
}

engine::ui::GObject* SRedeemPageShowNormal::firstShowItem() const {
  if (_redeemListView == nullptr || _showEntryList.empty()) return nullptr;
  // A virtual list has nodes only for items around the view, so with item 0 scrolled away the
  // index can be negative and the result null although entries exist.
  const int child = _redeemListView->ItemIndexToChildIndex(0);
  return child < 0 ? nullptr : _redeemListView->GetChildAt(child);
}

// Affects the cash-out list only; the results list keeps its scrolling.
void SRedeemPageShowNormal::SetTouchScrollEnabled(bool on) {
  if (_redeemListView != nullptr) _redeemListView->SetTouchScrollable(on);
}

}  // namespace SRedeem
