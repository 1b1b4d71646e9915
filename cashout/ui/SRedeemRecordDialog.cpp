/*
 * Fills a virtual list with the presenter's cash-out records and handles taps on its cards. OnInit
 * finds the list and registers the card class for its items; OnEnter then attaches the renderer
 * and the click handler, loads the records and subscribes to the second tick and three presenter
 * events, which all rerun RefreshResult. The renderer reads _recordShowEntryList and _detail, a
 * map of fold flags keyed by row index that a refresh leaves as it is.
 */
#include "cashout/ui/SRedeemRecordDialog.h"

#include "cashout/SRedeemPresenter.h"
#include "cashout/ui/SRedeemCardShowItem.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "engine/ui/UIPackage.h"
#include "framework/dialog/SUIExtend.h"
#include "framework/master/SPlayer.h"

namespace SRedeem {

namespace {
SRedeemCardShowItem* CardOf(engine::ui::GObject* node) { return dynamic_cast<SRedeemCardShowItem*>(node); }
}  // namespace

void SRedeemRecordDialog::InitData(const Args& args) {
  // The main dialog as its callers hold it: shared or plain, as a dialog or a component.
  if (auto d = TryGetArgs<std::shared_ptr<Master::SDialog>>(args, 0, nullptr))
    _dialog = engine::Ref<GComponent>(d.get());
  else if (auto c = TryGetArgs<std::shared_ptr<GComponent>>(args, 0, nullptr))
    _dialog = engine::Ref<GComponent>(c.get());
  else if (auto* r = TryGetArgs<Master::SDialog*>(args, 0, nullptr)) _dialog = engine::Ref<GComponent>(r);
  else if (auto* g = TryGetArgs<GComponent*>(args, 0, nullptr)) _dialog = engine::Ref<GComponent>(g);
}

void SRedeemRecordDialog::OnInit() {
  SetContentWith(SRedeemUIManager::kPackage, "兑换_提现记录_竖屏", FixMode::Center);
  if (contentPane() == nullptr) return;
  _resultListView = dynamic_cast<engine::ui::GList*>(contentPane()->GetChild("listView"));
  // Registered before the list creates rows, since CardOf can only cast items that were built as
  // cards; the renderer skips others.
  if (_resultListView != nullptr && !_resultListView->defaultItem().empty())
    engine::ui::UIPackage::SetClassFactory(_resultListView->defaultItem(),
                                           [] { return std::make_shared<SRedeemCardShowItem>(); });
}

void SRedeemRecordDialog::SetupList() {
  if (_resultListView == nullptr) return;
  if (!_resultListView->isVirtual()) _resultListView->SetVirtual();
  _resultListView->SetItemRenderer([this](int index, engine::ui::GObject* node) {
    SRedeemCardShowItem* card = CardOf(node);
    // RefreshResult replaces the vector before it tells the list the new count, so a row can be
    // asked for that no longer has an entry.
    if (card == nullptr || index < 0 || index >= static_cast<int>(_recordShowEntryList.size())) return;
    card->viewIndex = index;
    // The count test comes first so that operator[] adds no entry for a row that was never tapped;
    // a missing flag means folded.
    card->showDetail = _detail.count(index) != 0 && _detail[index];
    card->UpdateState(_recordShowEntryList[index]);
  });
  _resultListView->onClickItem.Add([this](engine::ui::EventContext& ctx) {
    SRedeemCardShowItem* card = CardOf(ctx.data);
    if (card == nullptr) return;
    // A button of the card may have run the step already in this touch; the card's own tap is
    // then refused by the shared guard, but the detail still folds.
    const bool pending = card->clickStateEvent == 1;
    card->ClickToRedeem();
    if (pending || card->clickStateEvent == 1) {
      card->clickStateEvent = 0;
      // A first tap on row 2 creates its flag as false and flips it to true, and the next tap
      // flips it back. The flip must precede the refresh, because the renderer reads the flag
      // there.
      _detail[card->viewIndex] = !_detail[card->viewIndex];
      _resultListView->RefreshVirtualList();
      _resultListView->ScrollToView(card->viewIndex, true);
    }
  });
}

void SRedeemRecordDialog::OnEnter() {
  SetupList();
  RefreshResult();
  SRedeemPresenter* p = SRedeemPresenter::Current();
  // Without a presenter nothing is subscribed, not even the second tick, and the list stays empty.
  if (p == nullptr) return;
  p->ReadAllRecordRedState(1);
  const Master::ObjKey key = Master::KeyOf(this);
  auto refresh = [this] { RefreshResult(); };
  Master::SPlayer::listener.OnSecondTick(key, refresh);
  p->listener.OnQueueCountChange(key, refresh);
  p->listener.OnAutoCashFailed(key, refresh);
  p->listener.OnAutoCashSuccess(key, refresh);
}

void SRedeemRecordDialog::RefreshResult() {
  // A call that arrives during a refresh is dropped, not queued; it would replace the vector while
  // a card is being drawn from it.
  if (_isRefreshingResult) return;
  _isRefreshingResult = true;
  SRedeemPresenter* p = SRedeemPresenter::Current();
  _recordShowEntryList = p ? p->GetRecordShowList() : std::vector<SRedeemShowEntry>{};
  if (GComponent* content = contentPane())
    Master::SUIExtend::ApplyControllerPage(content, "empty", _recordShowEntryList.empty() ? "yes" : "no");
  if (_resultListView != nullptr) {
    _resultListView->SetNumItems(static_cast<int>(_recordShowEntryList.size()));
    // Redraws rows whose entry changed while the count stayed the same.
    _resultListView->RefreshVirtualList();
  }
  _isRefreshingResult = false;
}

void SRedeemRecordDialog::InitTouchListener() {
  AddButtonClick("closeBtn", [this] { Close(); });
}

}  // namespace SRedeem
