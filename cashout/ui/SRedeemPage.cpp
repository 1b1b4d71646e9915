/*
 * Builds the dialog's pages, shows at most one at a time and passes the dialog's events on to
 * them. Card classes go in first, then Init creates one page per entry of the page list, and
 * OnStart starts them and sets up the second tick and the record request timer they share. Page
 * and tab changes reach the selected page alone, while ticks, frame updates and scroll switches go
 * to all of them. Pages and manager hold plain pointers to the dialog, so it must outlive them.
 */
#include "cashout/ui/SRedeemPage.h"

#include "cashout/SRedeemPresenter.h"
#include "cashout/ui/SRedeemCardMiniItem.h"
#include "cashout/ui/SRedeemCardShowItem.h"
#include "engine/ui/Relations.h"
#include "engine/ui/UIPackage.h"
#include "framework/master/SPlayer.h"

namespace SRedeem {

// The container's lists call back into the page: it goes with the page.
SRedeemPageShowItem::~SRedeemPageShowItem() {
  // The dialog's content also holds the container and may have disposed it first; the check keeps
  // that from happening twice.
  if (_container && !_container->isDisposed()) _container->Dispose();
}

bool SRedeemPageShowItem::isCurPageShow() const {
  return dialog != nullptr && pageIndex == dialog->selectedPageIndex();
}

// On a failed creation or cast _container stays null, which the pages' Init methods check before
// they look up children.
void SRedeemPageShowItem::SetContainerWith(const std::string& comName) {
  auto obj = engine::ui::UIPackage::CreateObject(kRedeemPackage, comName);
  _container = std::dynamic_pointer_cast<engine::ui::GComponent>(obj);
  engine::ui::GComponent* content = dialog != nullptr ? dialog->contentPane() : nullptr;
  if (!_container || content == nullptr) return;
  // All containers go in at the same slot, just above the "page" child: with that child at index
  // 4, each one is inserted at 5.
  content->AddChildAt(_container, manager != nullptr ? manager->pageChildIndex + 1 : 0);
  _container->SetPosition(0, 0);
  _container->SetSize(content->width(), content->height());
  engine::ui::AddRelation(*_container, content, engine::ui::RelationType::Size);
}

// Must run before Init, since a class factory only affects objects created after it is set. An
// empty URL skips its card; the Mini full card has a fixed URL and is registered regardless.
void SRedeemPageManager::InstallCardClasses(const std::string& fullCardUrl, const std::string& miniCardUrl) {
  using engine::ui::UIPackage;
  if (!fullCardUrl.empty())
    UIPackage::SetClassFactory(fullCardUrl, [] { return std::make_shared<SRedeemCardShowItem>(); });
  UIPackage::SetClassFactory(kMiniShowItemUrl, [] { return std::make_shared<SRedeemCardShowItem>(); });
  if (!miniCardUrl.empty())
    UIPackage::SetClassFactory(miniCardUrl, [] { return std::make_shared<SRedeemCardMiniItem>(); });
}

std::unique_ptr<SRedeemPageShowItem> SRedeemPageManager::CreateItem(SRedeemPageMode mode) {
  if (mode == SRedeemPageMode::Mini) return std::make_unique<SRedeemPageShowMini>();
  return std::make_unique<SRedeemPageShowNormal>();
}

// Only the length of pageIdList matters here, as pages ask the dialog for the selected id when
// they refresh. A mode list that is too short is filled up with Normal: three ids with one mode
// give two Normal pages at the end.
void SRedeemPageManager::Init(SRedeemPageHost* dialog, const std::vector<int>& pageIdList,
                              const std::vector<int>& pageModeList) {
  _dialog = dialog;
  _pageShowList.clear();
  _pageModeList.clear();
  pageChildIndex = 0;
  if (engine::ui::GComponent* content = dialog != nullptr ? dialog->contentPane() : nullptr)
    if (engine::ui::GObject* page = content->GetChild("page")) pageChildIndex = content->GetChildIndex(page);
  for (size_t i = 0; i < pageIdList.size(); ++i) {
    const SRedeemPageMode mode = i < pageModeList.size() && pageModeList[i] == static_cast<int>(SRedeemPageMode::Mini)
                                     ? SRedeemPageMode::Mini
                                     : SRedeemPageMode::Normal;
    _pageModeList.push_back(mode);
    auto page = CreateItem(mode);
    // These fields come before page->Init(), because SetContainerWith reads the dialog's content
    // and the manager's slot.
    page->pageIndex = static_cast<int>(i);
    page->manager = this;
    page->dialog = dialog;
    page->Init();
    _pageShowList.push_back(std::move(page));
  }
}

void SRedeemPageManager::ApplyVisibility() {
  for (auto& page : _pageShowList)
    if (page->container() != nullptr) page->container()->SetVisible(page->isCurPageShow());
}

void SRedeemPageManager::OnStart() {
  for (auto& page : _pageShowList) {
    if (page->container() != nullptr) page->container()->SetVisible(page->isCurPageShow());
    page->OnStart();
  }
  // The callback captures the manager, so the key has to be removed before the manager goes away.
  if (_dialog != nullptr)
    Master::SPlayer::listener.OnSecondTick(_dialog->listenerKey(), [this] {
      for (auto& page : _pageShowList) page->OnSecondTick();
    });
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p != nullptr) p->PostRequestRecord();
  // The first request went out just above; the timer handles later ones and looks the presenter up
  // each time, as it may be gone by then.
  if (_dialog != nullptr)
    _dialog->timer().SetTimer(
        kRecordRequestInterval,
        [] {
          if (SRedeemPresenter* presenter = SRedeemPresenter::Current()) presenter->PostRequestRecord();
        },
        "PostRequestRecord", 0);
}

// Call it after the dialog's selected index has changed: both the visibility and the choice of
// page read that index. Pages left behind get no call.
void SRedeemPageManager::OnPageIndexChange() {
  ApplyVisibility();
  if (_dialog == nullptr) return;
  if (SRedeemPageShowItem* page = GetPage(_dialog->selectedPageIndex())) {
    page->refreshTag = true;
    page->OnPageIndexChange();
  }
}

void SRedeemPageManager::OnResultRedeemTabChange() {
  if (_dialog == nullptr) return;
  if (SRedeemPageShowItem* page = GetPage(_dialog->selectedPageIndex())) {
    page->refreshTag = true;
    page->OnResultRedeemTabChange();
  }
}

void SRedeemPageManager::RefreshPageState() {
  if (_dialog == nullptr) return;
  if (SRedeemPageShowItem* page = GetPage(_dialog->selectedPageIndex())) {
    page->refreshTag = false;
    page->OnRefreshPageState();
  }
}

void SRedeemPageManager::Update(float dt) {
  for (auto& page : _pageShowList) page->Update(dt);
}

void SRedeemPageManager::SetTouchScrollEnabled(bool on) {
  for (auto& page : _pageShowList) page->SetTouchScrollEnabled(on);
}

SRedeemPageMode SRedeemPageManager::GetPageMode(int index) const {
  if (index < 0 || index >= static_cast<int>(_pageModeList.size())) return SRedeemPageMode::Normal;
  return _pageModeList[index];
}

// An index such as -1, or one past the end, gives null, so callers can pass the dialog's index
// unchecked.
SRedeemPageShowItem* SRedeemPageManager::GetPage(int index) const {
  if (index < 0 || index >= static_cast<int>(_pageShowList.size())) return nullptr;
  return _pageShowList[index].get();
}

engine::ui::GObject* SRedeemPageManager::firstShowItem() const {
  return _pageShowList.empty() ? nullptr : _pageShowList.front()->firstShowItem();
}

engine::ui::GComponent* SRedeemPageManager::redeemPageContainer() const {
  return _pageShowList.empty() ? nullptr : _pageShowList.front()->container();
}

}  // namespace SRedeem
