/*
 * Runs the cash-out window: a row of page buttons, a redeem and a result tab, account info, red
 * dots and a finger that points at the close button. OnEnter finds the nodes, builds the buttons,
 * selects the starting page under _isLock and only then starts the pages and timers. Later taps go
 * through SelectPageIndex or SelectTabBtn, which update the controllers and pass the change on to
 * _pageManager. The player's OnUpdate feeds OnStepUpdate, which drives both _timer and the pages.
 * The presenter supplies the config, accounts and red states, and steps that need it are skipped
 * while it is null.
 */
#include "cashout/ui/SRedeemDialog.h"

#include <algorithm>

#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/SRewardAdapter.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "currency/PayApp.h"
#include "engine/core/Time.h"
#include "engine/ui/UIPackage.h"
#include "framework/dialog/SUIExtend.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"
#include "sdk/track/SdkTrack.h"

namespace SRedeem {

namespace {
constexpr const char* kTag = "CheckCloseGuide";
constexpr const char* kRuleDialog = "SRedeemRuleDialog";
constexpr const char* kRecordDialog = "SRedeemRecordDialog";
constexpr const char* kInputDialog = "SRedeemInputDialog";
constexpr const char* kTestDialog = "SRedeemTestModeDialog";

// Does nothing for a null node, a node that is no component or a missing controller, so callers
// can pass GetChild results unchecked.
void SetPage(engine::ui::GObject* node, const std::string& controller, const std::string& page) {
  if (node == nullptr || node->asCom() == nullptr) return;
  if (engine::ui::Controller* c = node->asCom()->GetController(controller)) c->SetSelectedPage(page);
}

// A key without a registered factory only leaves a debug log line, so the tap that asked for it
// has no visible effect.
void OpenByName(const char* key, const Master::SDialog::Args& args = {}) {
  if (Master::SDialogManager::HasFactory(key)) Master::SDialogManager::instance()->OpenDialog(key, args);
  else Master::Util::LogDebug("SRedeemDialog", "no dialog", key);
}

engine::ui::GButton* ButtonOf(engine::ui::GObject* node) { return node != nullptr ? node->asButton() : nullptr; }
}  // namespace

SRedeemDialog::SRedeemDialog() = default;

// The listener lambdas hold _alive weakly and test it before touching this object.
SRedeemDialog::~SRedeemDialog() { *_alive = false; }

Master::ObjKey SRedeemDialog::listenerKey() const { return Master::KeyOf(this); }

// Falls back to 0 while no valid page is selected, for example with an empty page list.
int SRedeemDialog::selectPageId() const {
  if (_selectedPageIndex < 0 || _selectedPageIndex >= static_cast<int>(_pageIdList.size())) return 0;
  return _pageIdList[_selectedPageIndex];
}

engine::ui::GComponent* SRedeemDialog::enterAccountArea() const {
  if (_payInfoCom == nullptr) return nullptr;
  engine::ui::GObject* area = _payInfoCom->GetChild("enterAccountArea");
  return area != nullptr ? area->asCom() : nullptr;
}

engine::ui::GObject* SRedeemDialog::guideFirstShowItem() {
  SRedeemPageShowItem* page = _pageManager.GetPage(_selectedPageIndex);
  return page != nullptr ? page->firstShowItem() : nullptr;
}

// The first argument, 0 when absent. OnEnter reads it in two ways: the value 1 can start the
// limited-time guide, otherwise it is looked up as a page id.
void SRedeemDialog::InitData(const Args& args) { _enterWay = TryGetArgs<int>(args, 0, 0); }

void SRedeemDialog::OnInit() { SetContentWith(SRedeemUIManager::kPackage, kContent, FixMode::Full); }

// Values sent from this dialog: 1 close, 2 help, 3 result tab, 4 redeem tab, 5 tab switch button.
void SRedeemDialog::Track(int value) { sdk::SdkTrack::Track512Commit("redeem_c", value, sdk::SdkTrack::Text()); }

void SRedeemDialog::OnEnter() {
  SRedeemEventTrack::OpenRedeemDialog();
  if (auto guide = Master::SDialogManager::instance()->Find(SRedeemUIManager::kGuideDialog); guide && guide->isOpen())
    guide->Close();
  engine::ui::GComponent* content = contentPane();
  if (content == nullptr) return;
  SRedeemPresenter* p = SRedeemPresenter::Current();

  engine::ui::GObject* payInfo = content->GetChild("payInfo");
  _payInfoCom = payInfo != nullptr ? payInfo->asCom() : nullptr;
  if (_payInfoCom != nullptr) {
    engine::ui::GObject* account = _payInfoCom->GetChild("account");
    _accountTextField = account != nullptr ? account->asTextField() : nullptr;
    engine::ui::GObject* icon = _payInfoCom->GetChild("payAppIcon");
    _payAppIcon = icon != nullptr ? icon->asLoader() : nullptr;
  }
  engine::ui::GObject* list = content->GetChild("pageItemList");
  _pageItemListView = list != nullptr ? list->asList() : nullptr;
  engine::ui::GObject* count = content->GetChild("itemCountText");
  _itemCountText = count != nullptr ? count->asTextField() : nullptr;
  _recordBtn = ButtonOf(content->GetChild("recordBtn"));
  _tabSwitchBtn = ButtonOf(content->GetChild("tabSwitchBtn"));
  if (engine::ui::GObject* testBtn = content->GetChild("testBtn")) testBtn->SetVisible(Master::Util::IsLog());
  // Buttons without red dots of their own.
  SetPage(content->GetChild("helpBtn"), "red_state", "hide");
  SetPage(content->GetChild("testBtn"), "red_state", "hide");

  InitPageItemList();

  // While locked, selecting a page or tab only sets indexes, controllers and the presenter's page
  // id. The page manager is not told until OnStart below, and opening the dialog does not count as
  // reading the records.
  _isLock = true;
  InitTabButtonList();
  bool startGuide = false;
  int first = 0;
  // The guide case stays on index 0. Otherwise _enterWay is searched as a page id: with ids {3, 1,
  // 2} and _enterWay 2 the dialog opens at index 2, and an unknown id leaves index 0.
  if (p != nullptr && p->isLimitTimeMode() && p->limitBonusGuide() == 0 && _enterWay == 1) {
    startGuide = true;
  } else {
    auto it = std::find(_pageIdList.begin(), _pageIdList.end(), _enterWay);
    if (it != _pageIdList.end()) first = static_cast<int>(it - _pageIdList.begin());
  }
  // Without pages there is nothing to select.
  if (!_pageIdList.empty()) SelectPageIndex(first);
  SelectTabBtn(0);

  if (p != nullptr) p->UpdateReturnCompleteItems();
  _isLock = false;
  _pageManager.OnStart();

  const Master::ObjKey key = listenerKey();
  if (p != nullptr) p->listener.OnAccountChange(key, [this] { UpdateAccountInfo(); });
  // The only source of time for _timer and the pages; without this listener neither the red dot
  // refresh nor the close finger would ever run.
  Master::SPlayer::AddListener(key, "OnUpdate",
                               [this] { OnStepUpdate(static_cast<float>(engine::Time::deltaTime())); });

  CheckCloseGuide();
  // Counted before the guide opens, so that its close does not take the count below zero.
  RegisterDialogCounter();
  if (startGuide && p != nullptr) {
    p->SetLimitBonusGuide(1);
    OpenByName(SRedeemUIManager::kGuideDialog);
  }
  RefreshRedState();
  _timer.SetTimer(
      0.5f, [this] { RefreshRedState(); }, kRedTimer, 0);
}

// Needs a content pane, which OnEnter has checked before calling. Without a presenter or config
// both lists stay empty and no buttons are made.
void SRedeemDialog::InitPageItemList() {
  engine::ui::GComponent* content = contentPane();
  _pageItemList.clear();
  SRedeemPresenter* p = SRedeemPresenter::Current();
  _pageIdList.clear();
  std::vector<int> modes;
  if (p != nullptr && p->redeemConfig() != nullptr) {
    _pageIdList = p->redeemConfig()->pageIdList;
    modes = p->redeemConfig()->pageModeList;
  }
  if (_pageItemListView != nullptr) {
    _pageItemListView->RemoveChildren(0, -1, true);
    for (size_t i = 0; i < _pageIdList.size(); ++i) {
      const int pageId = _pageIdList[i];
      auto obj = _pageItemListView->GetFromPool();
      engine::ui::GButton* btn = obj != nullptr ? obj->asButton() : nullptr;
      if (btn == nullptr) continue;
      // Exactly two pages share the row: a content width of 720 gives each button 350.
      if (_pageIdList.size() == 2) btn->SetWidth(content->width() * 0.5f - 10);
      // A button with a "type" controller picks its look by page id; one without it gets the
      // reward adapter's icon instead.
      if (engine::ui::Controller* type = btn->GetController("type")) type->SetSelectedPage(std::to_string(pageId));
      else if (p != nullptr && p->rewardAdapter() != nullptr) btn->SetIcon(p->rewardAdapter()->GetPageItemIcon(pageId));
      // Separators go before each button except the first, so three buttons get two. They are list
      // children too, which is why a button's child index differs from its page index and the
      // click lambda captures the page index.
      if (i > 0)
        if (auto sep = engine::ui::UIPackage::CreateObject(SRedeemUIManager::kPackage, kSeparator)) {
          // Upright between buttons of a row.
          if (_pageItemListView->layout() == engine::ui::ListLayout::Row && sep->width() > sep->height()) {
            // Swaps the separator's sides: 100 x 4 beside a button 80 high becomes 4 x 80. Its
            // children are given the new size one by one as well.
            const float h = btn->height();
            sep->SetSize(sep->height(), h);
            if (auto* c = sep->asCom())
              for (const auto& child : c->children()) child->SetSize(sep->width(), h);
          }
          _pageItemListView->AddChild(sep);
        }
      _pageItemListView->AddChild(obj);
      const int index = static_cast<int>(i);
      AddButtonClick(btn, [this, index] { SelectPageIndex(index); });
      _pageItemList.push_back({pageId, btn, 0});
    }
  }
  // Must come before the layout loop below, which asks the manager for the page containers.
  _pageManager.Init(this, _pageIdList, modes);
  // The pages fill the content below the page slot, under the header, account and page buttons.
  engine::ui::GObject* slot = content->GetChild("page");
  if (slot == nullptr) return;
  for (int i = 0; i < _pageManager.pageCount(); ++i) {
    engine::ui::GComponent* page = _pageManager.GetPage(i)->container();
    if (page == nullptr) continue;
    page->SetPosition(0, slot->y());
    // The height is what remains under the slot: content 1280 high with the slot at 300 leaves
    // 980. A slot below the content's bottom edge gives 0, not a negative height.
    page->SetSize(content->width(), std::max(0.0f, content->height() - slot->y()));
  }
}

// Without tabBtn1 the list stays empty, which turns SelectTabBtn into a no-op and leaves the
// switch button without a handler.
void SRedeemDialog::InitTabButtonList() {
  _tabBtnList.clear();
  if (_payInfoCom == nullptr || _payInfoCom->GetChild("tabBtn1") == nullptr) return;
  _tabBtnList = {ButtonOf(_payInfoCom->GetChild("tabBtn1")), ButtonOf(_payInfoCom->GetChild("tabBtn2"))};
  for (int i = 0; i < 2; ++i) {
    // A missing second button keeps its null entry, so list positions still match tab indexes.
    if (_tabBtnList[i] == nullptr) continue;
    AddButtonClick(_tabBtnList[i], [this, i] {
      Track(i == 0 ? 4 : 3);
      SelectTabBtn(i);
    });
  }
  if (_tabSwitchBtn != nullptr)
    AddButtonClick(_tabSwitchBtn, [this] {
      Track(5);
      // Toggles between the two tabs: from 1 back to 0, from anything else to 1.
      SelectTabBtn(_tabBtnIndex == 1 ? 0 : 1);
    });
}

void SRedeemDialog::SelectPageIndex(int index) {
  // Tapping the page that is already selected changes nothing, so it does not reset the tab or
  // redraw.
  if (index == _selectedPageIndex || index < 0 || index >= static_cast<int>(_pageIdList.size())) return;
  for (size_t i = 0; i < _pageItemList.size(); ++i)
    SetPage(_pageItemList[i].obj, "select", static_cast<int>(i) == index ? "yes" : "no");
  _selectedPageIndex = index;
  SRedeemPresenter* p = SRedeemPresenter::Current();
  // Set even under _isLock, so the presenter knows the page before the page manager starts.
  if (p != nullptr) p->curPageId = _pageIdList[index];
  if (!_isLock) {
    // The page changes first, then the tab goes back to redeem. SelectTabBtn returns early when
    // tab 0 is already active, so the refresh after it is needed for that case.
    _pageManager.OnPageIndexChange();
    SelectTabBtn(0);
    _pageManager.RefreshPageState();
  }
  // The pay app, and with it the account shown, depends on the selected page.
  UpdateAccountInfo();
  RefreshRedState();
}

void SRedeemDialog::SelectTabBtn(int index) {
  if (_tabBtnList.empty() || index == _tabBtnIndex) return;
  for (int i = 0; i < static_cast<int>(_tabBtnList.size()); ++i)
    SetPage(_tabBtnList[i], "select", i == index ? "yes" : "no");
  _tabBtnIndex = index;
  SetPage(contentPane(), "tab", index == 1 ? "result" : "redeem");
  if (_isLock) return;
  // Passes 1 when entering the result tab and 2 for the redeem tab. It runs before the refreshes
  // below so that they draw the state it leaves.
  if (SRedeemPresenter* p = SRedeemPresenter::Current()) p->ReadAllRecordRedState(index == 1 ? 1 : 2);
  _pageManager.OnResultRedeemTabChange();
  _pageManager.RefreshPageState();
  RefreshRedState();
}

// Relies on _payInfoCom and _recordBtn, which OnEnter looks up; handlers are attached only to
// nodes that were found.
void SRedeemDialog::InitTouchListener() {
  if (_payInfoCom != nullptr) {
    auto openInput = [] { OpenByName(kInputDialog); };
    if (auto* edit = _payInfoCom->GetChild("editBtn")) AddButtonClick(edit, openInput);
    if (auto* area = _payInfoCom->GetChild("enterAccountArea")) AddButtonClick(area, openInput);
  }
  engine::ui::GComponent* content = contentPane();
  if (content == nullptr) return;
  if (auto* close = content->GetChild("btnClose"))
    AddButtonClick(close, [this] {
      Track(1);
      Close();
    });
  if (auto* help = content->GetChild("helpBtn"))
    AddButtonClick(help, [] {
      Track(2);
      OpenByName(kRuleDialog);
    });
  if (_recordBtn != nullptr) {
    engine::Ref<SRedeemDialog> self(this);
    // The reference is locked at tap time, and the record dialog receives this dialog as its
    // argument. If the lock fails nothing opens.
    AddButtonClick(_recordBtn, [self] {
      if (auto d = self.lock()) OpenByName(kRecordDialog, {std::static_pointer_cast<Master::SDialog>(d)});
    });
  }
  if (auto* test = content->GetChild("testBtn"); test != nullptr && Master::Util::IsLog())
    AddButtonClick(test, [] { OpenByName(kTestDialog); });
  // Any touch on the content restarts the idle countdown of the close finger.
  content->onTouchBegin.Add([this](engine::ui::EventContext&) { OnContentTouchBegin(); });
}

// The flag is stored as soon as the countdown starts, not when the finger appears, so closing the
// dialog early uses up the guide too.
void SRedeemDialog::CheckCloseGuide() {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p == nullptr || p->closeGuide() == 1) return;
  p->SetCloseGuide(1);
  // Baseline for the poll below: dialogs already open now do not hold the finger back, only a
  // count above this one does.
  _openDialogCount = Master::SDialogManager::instance()->dialogCount();
  _timer.SetTimer(
      1,
      [this] {
        if (Master::SDialogManager::instance()->dialogCount() > _openDialogCount) {
          // Set again on each poll while another dialog is open, so the full delay starts over
          // once that dialog has closed.
          _timer.SetTimer(
              kCloseGuideDelay, [this] { ShowCloseGuideFinger(); }, kCloseGuideTimer, 1);
          Master::Util::LogDebug(kTag, "还有其他弹框, 不显示关闭引导");
        } else if (Master::Util::IsLog()) {
          // Adding 0.5 before the cast rounds to the nearest second: a delay of 10 with 3.2 passed
          // gives 7.3, logged as 7.
          Master::Util::LogDebug(
              kTag,
              "没有其他弹框, " +
                  std::to_string(static_cast<int>(kCloseGuideDelay - _timer.GetPassTime(kCloseGuideTimer) + 0.5f)) +
                  "秒后显示关闭引导");
        }
      },
      kEmptyDialogTimer, 0);
  _timer.SetTimer(
      kCloseGuideDelay, [this] { ShowCloseGuideFinger(); }, kCloseGuideTimer, 1);
}

void SRedeemDialog::ShowCloseGuideFinger() {
  // Stops the poll first, since it could otherwise schedule the finger again.
  _timer.RemoveTimer(kEmptyDialogTimer);
  if (_closeGuideFinger) return;
  engine::ui::GComponent* content = contentPane();
  if (content == nullptr) return;
  auto finger = engine::ui::UIPackage::CreateObject(SRedeemUIManager::kPackage, kGuideFinger);
  if (!finger) return;
  content->AddChild(finger);
  const float w = finger->width(), h = finger->height();
  // Scales to a width of 160 and keeps the proportions: 80 x 100 becomes 160 x 200. A zero width
  // keeps the height and avoids the division.
  finger->SetSize(160, w > 0 ? h * 160 / w : h);
  if (engine::ui::GObject* close = content->GetChild("btnClose")) finger->SetPosition(close->x() + 60, close->y() + 67);
  finger->SetRotation(40);
  // The finger lies close to the close button and must not catch taps meant for it.
  finger->SetTouchable(false);
  _closeGuideFinger = finger;
}

void SRedeemDialog::OnContentTouchBegin() {
  if (_timer.HasTimer(kCloseGuideTimer)) {
    // Resets the elapsed time and keeps the timer, so the finger waits for a full delay without
    // touches.
    _timer.SetPassTime(kCloseGuideTimer, 0);
    Master::Util::LogDebug(kTag, "有其他点击操作，10秒后显示关闭引导");
  }
  if (engine::ui::GObject* finger = _closeGuideFinger.get()) finger->Dispose();
  _closeGuideFinger.reset();
}

// Tracks how many dialogs opened after this point are still open. Closing one that was opened
// earlier would push the count below zero, hence the clamp at 0.
void SRedeemDialog::RegisterDialogCounter() {
  _newDialogCount = 0;
  std::weak_ptr<bool> alive = _alive;
  const std::string key = listenerKey();
  Master::SDialogManager::listener::OnDialogOpen(key, [this, alive](engine::lua::LuaRef) {
    if (auto a = alive.lock(); a && *a) ++_newDialogCount;
  });
  Master::SDialogManager::listener::OnDialogClose(key, [this, alive](engine::lua::LuaRef) {
    if (auto a = alive.lock(); a && *a) _newDialogCount = std::max(0, _newDialogCount - 1);
  });
}

// Clearing the flag comes first, so the counter callbacks stay inert even if the manager offers no
// RemoveListener.
void SRedeemDialog::UnregisterDialogCounter() {
  *_alive = false;
  engine::lua::LuaRef dm = Master::SDialogManager::DialogManager();
  if (dm.IsTable() && dm.Get<engine::lua::LuaRef>("RemoveListener").IsFunction())
    Master::Util::Invoke(dm, "RemoveListener", listenerKey());
}

void SRedeemDialog::UpdateAccountInfo() {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p == nullptr || _payInfoCom == nullptr) return;
  const std::string app = p->GetPageAppName(selectPageId());
  const std::string account = p->GetPayAccount(app).value_or("");
  // With no account only the controller page changes; the text and logo keep their former values.
  if (account.empty()) {
    SetPage(_payInfoCom, "fill_account", "no");
    return;
  }
  SetPage(_payInfoCom, "fill_account", "yes");
  if (_accountTextField != nullptr) _accountTextField->SetText(account);
  if (_payAppIcon != nullptr) _payAppIcon->SetURL(currency::PayApp::GetLogoUrl(app));
}

void SRedeemDialog::RefreshRedState() {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p == nullptr) return;
  for (size_t i = 0; i < _pageItemList.size(); ++i) {
    PageItem& item = _pageItemList[i];
    bool red = false;
    auto check = [&](const SRedeemItemConfig* config, const SRedeemRecordData* record,
                     const SRedeemLimitBonusItemData* bonus) {
      // Once one entry is red the remaining ones are visited without asking the presenter again.
      if (!red && config != nullptr && config->pageId == item.id && p->IsShowRedState(config, record, bonus))
        red = true;
    };
    // Mini pages are checked against the presenter's local item list, the others against its
    // regular one.
    if (_pageManager.GetPageMode(static_cast<int>(i)) == SRedeemPageMode::Mini) p->ForeachItemListLocal(check);
    else p->ForeachItemList(check);
    item.redState = red ? 1 : 0;
    SetPage(item.obj, "red_state", red ? "show" : "hide");
  }
  bool listRed = false, resultRed = false;
  // These two flags cover the selected page only, unlike the page button dots above.
  p->HasRecordDataRedState(selectPageId(), listRed, resultRed);
  if (_tabBtnList.size() == 2) {
    SetPage(_tabBtnList[0], "red_state", listRed ? "show" : "hide");
    SetPage(_tabBtnList[1], "red_state", resultRed ? "show" : "hide");
  }
  // The record and switch buttons both lead to results, so they share the result tab's dot.
  SetPage(_recordBtn, "red_state", resultRed ? "show" : "hide");
  SetPage(_tabSwitchBtn, "red_state", resultRed ? "show" : "hide");
}

void SRedeemDialog::OnStepUpdate(float dt) {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (_itemCountText != nullptr && !_pageIdList.empty() && p != nullptr && p->rewardAdapter() != nullptr) {
    SRewardAdapter* a = p->rewardAdapter();
    const int pageId = selectPageId();
    // Rewritten on each update, so a changed balance shows without any listener.
    _itemCountText->SetText(a->GetItemString(pageId, a->GetCount(pageId)));
  }
  _timer.Update(dt);
  _pageManager.Update(dt);
}

void SRedeemDialog::OnClose() {
  if (SRedeemPresenter* p = SRedeemPresenter::Current(); p != nullptr && !_pageIdList.empty()) {
    // Only the page selected at closing is masked. With no pages this is skipped, as selectPageId
    // would then return the fallback 0.
    p->MaskAllItemEnoughCountRed(selectPageId());
    p->MaskAllItemCashOutRed(selectPageId());
  }
  UnregisterDialogCounter();
}

void SRedeemDialog::OnExit() {
  UnregisterDialogCounter();
  // The timer callbacks capture this, so they are dropped when the dialog exits.
  _timer.Clear();
  _closeGuideFinger.reset();
}

}  // namespace SRedeem
