/*
 * Runs a page with a grid of small cards and one full card for the selected entry. Init registers
 * the card classes and finds both nodes by name, OnStart wires taps and presenter events, and the
 * triggers end in Refresh, which rebuilds the entries, fits the number of grid children to them
 * and repaints the cards. _selectItem is a plain pointer to a grid child, so removing that child
 * must clear it.
 */
#include "cashout/SRedeemPresenter.h"
#include "cashout/ui/SRedeemCardMiniItem.h"
#include "cashout/ui/SRedeemCardShowItem.h"
#include "cashout/ui/SRedeemPage.h"
#include "engine/ui/UIPackage.h"

namespace SRedeem {

namespace {
constexpr const char* kMiniPage = "兑换_提现页模式_Mini";
}

void SRedeemPageShowMini::Init() {
  // The page holds the Mini full card: its class goes in before the page is made.
  engine::ui::UIPackage::SetClassFactory(kMiniShowItemUrl, [] { return std::make_shared<SRedeemCardShowItem>(); });
  SetContainerWith(kMiniPage);
  if (!_container) return;
  _miniListView = dynamic_cast<engine::ui::GList*>(_container->GetChild("miniList"));
  _cardShowItem = dynamic_cast<SRedeemCardShowItem*>(_container->GetChild("cardShowItem"));
  // Children the grid was built with are older than this registration; OnStart removes them so
  // that Refresh fills the grid with mini cards.
  if (_miniListView != nullptr && !_miniListView->defaultItem().empty())
    engine::ui::UIPackage::SetClassFactory(_miniListView->defaultItem(),
                                           [] { return std::make_shared<SRedeemCardMiniItem>(); });
}

void SRedeemPageShowMini::OnStart() {
  if (dialog == nullptr) return;
  if (_miniListView != nullptr) {
    _miniListView->RemoveChildren(0, -1, true);
    _selectItem = nullptr;
    _miniListView->onClickItem.Add([this](engine::ui::EventContext& ctx) {
      if (auto* card = dynamic_cast<SRedeemCardMiniItem*>(ctx.data)) SelectItem(card);
    });
  }
  const Master::ObjKey key = dialog->listenerKey();
  auto refresh = [this] { Refresh(); };
  if (SRedeemPresenter* p = SRedeemPresenter::Current()) {
    p->listener.OnStateChange(key, refresh);
    p->listener.OnCashOutSuccess(key, refresh);
    p->listener.OnQueueCountChange(key, refresh);
  }
  // A tap on the full card redeems, while a tap in the grid only changes the selection.
  if (_cardShowItem != nullptr)
    _cardShowItem->onClick.Add([this](engine::ui::EventContext&) { _cardShowItem->ClickToRedeem(); });
  Refresh();
}

void SRedeemPageShowMini::Refresh() {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  // The flag stops a nested call from rebuilding the list while it is being filled. The page check
  // also covers a null dialog, which is used right below.
  if (_isRefreshing || _miniListView == nullptr || !isCurPageShow() || p == nullptr) return;
  _isRefreshing = true;
  const int pageId = dialog->selectedPageId();
  _showEntryList.clear();
  p->ForeachItemListLocal(
      [&](const SRedeemItemConfig* item, const SRedeemRecordData* record, const SRedeemLimitBonusItemData* bonus) {
        if (item == nullptr || item->pageId != pageId) return;
        // The pooled entry is passed to GetShowEntry again on each refresh; the list gets its own
        // copy.
        SRedeemShowEntry& entry = _showEntries[item->id];
        p->GetShowEntry(entry, item, record, bonus);
        _showEntryList.push_back(entry);
      });
  const int count = static_cast<int>(_showEntryList.size());
  // Children are trimmed from the end or added until they match: 12 cards for 10 entries lose
  // indexes 11 and 10. The pointer is cleared before its card is removed, so it can't dangle.
  while (_miniListView->numChildren() > count) {
    engine::ui::GObject* last = _miniListView->GetChildAt(_miniListView->numChildren() - 1);
    if (last == _selectItem) _selectItem = nullptr;
    _miniListView->RemoveChildAt(_miniListView->numChildren() - 1, true);
  }
  // Stops when the list yields no item, which would otherwise loop forever.
  while (_miniListView->numChildren() < count)
    if (_miniListView->AddItemFromPool() == nullptr) break;
  for (int i = 0; i < _miniListView->numChildren() && i < count; ++i)
    if (auto* card = dynamic_cast<SRedeemCardMiniItem*>(_miniListView->GetChildAt(i)))
      card->UpdateState(_showEntryList[i]);
  // Nine entries leave the grid fixed; the tenth turns scrolling on.
  _miniListView->SetTouchScrollable(count > kScrollFrom);
  if (_cardShowItem != nullptr) _cardShowItem->SetVisible(count > 0);
  // The selected card got its new entry in the loop above, so the full card is repainted from it
  // directly: SelectItem would return early for the same card. Without a selection the first
  // unfinished entry is taken, or none if all are finished.
  if (_selectItem != nullptr) {
    if (_cardShowItem != nullptr && _selectItem->showEntry() != nullptr)
      _cardShowItem->UpdateState(*_selectItem->showEntry());
  } else {
    for (int i = 0; i < _miniListView->numChildren(); ++i) {
      auto* card = dynamic_cast<SRedeemCardMiniItem*>(_miniListView->GetChildAt(i));
      if (card != nullptr && card->showEntry() != nullptr && card->showEntry()->state != SRedeemState::ProcessFinish) {
        SelectItem(card);
        break;
      }
    }
  }
  _isRefreshing = false;
}

void SRedeemPageShowMini::SelectItem(SRedeemCardMiniItem* card) {
  if (card == nullptr || card == _selectItem) return;
  _selectItem = card;
  // Setting the page on every card also clears the previous selection, with no need to remember
  // it.
  for (int i = 0; i < _miniListView->numChildren(); ++i)
    if (auto* c = dynamic_cast<SRedeemCardMiniItem*>(_miniListView->GetChildAt(i)))
      c->ApplyControllerPage("select", c == card ? "yes" : "no");
  if (_cardShowItem != nullptr && card->showEntry() != nullptr) _cardShowItem->UpdateState(*card->showEntry());
}

engine::ui::GObject* SRedeemPageShowMini::firstShowItem() const { return _cardShowItem; }

}  // namespace SRedeem
