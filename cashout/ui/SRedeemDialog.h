#pragma once
// The full-screen cash-out dialog: one page per cash-out page of the configuration (built by the
// page manager), the page buttons with separators, icons and red dots, the cash-out and results
// tabs, the pay account of the selected page, the help, record, test and close buttons, the
// one-time finger pointing at the close button and the item count of the selected page.
#include <memory>
#include <string>
#include <vector>

#include "cashout/ui/SRedeemLimitBonusGuideTarget.h"
#include "cashout/ui/SRedeemPage.h"
#include "cashout/ui/SRedeemPageHost.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GList.h"
#include "engine/ui/GLoader.h"
#include "engine/ui/GTextField.h"
#include "framework/dialog/SDialogManager.h"
#include "framework/master/STimer.h"

namespace SRedeem {

class SRedeemDialog : public Master::SDialogX<SRedeemDialog>,
                      public SRedeemPageHost,
                      public SRedeemLimitBonusGuideTarget {
 public:
  struct PageItem {
    int id = 0;
    engine::ui::GButton* obj = nullptr;
    int redState = 0;
  };
  static constexpr const char* kContent = "兑换_主界面_竖屏";
  static constexpr const char* kSeparator = "白色分割线";
  static constexpr const char* kGuideFinger = "兑换-指引手指";
  static constexpr const char* kRedTimer = "RefreshRedState";
  static constexpr const char* kEmptyDialogTimer = "CheckEmptyDialogGuide";
  static constexpr const char* kCloseGuideTimer = "CheckCloseGuide";
  static constexpr float kCloseGuideDelay = 10;

  SRedeemDialog();
  ~SRedeemDialog() override;

  const std::vector<int>& pageIdList() const { return _pageIdList; }
  // The page id of the selected page (0 when there is none).
  int selectPageId() const;
  bool isRecordTab() const { return _tabBtnIndex == 1; }
  int tabBtnIndex() const { return _tabBtnIndex; }
  engine::ui::GComponent* enterAccountArea() const;
  engine::ui::GObject* firstShowItem() const { return _pageManager.firstShowItem(); }
  engine::ui::GComponent* redeemPageContainer() const { return _pageManager.redeemPageContainer(); }
  SRedeemPageManager& pageManager() { return _pageManager; }
  const std::vector<PageItem>& pageItemList() const { return _pageItemList; }
  engine::ui::GObject* closeGuideFinger() const { return _closeGuideFinger.get(); }
  int enterWay() const { return _enterWay; }

  void SetTouchScrollEnabled(bool on) { _pageManager.SetTouchScrollEnabled(on); }
  void SelectPageIndex(int index);
  void SelectTabBtn(int index);
  void UpdateAccountInfo();
  void RefreshRedState();
  void OnStepUpdate(float dt);

  // SRedeemPageHost
  engine::ui::GComponent* contentPane() override { return Master::SDialog::contentPane(); }
  int selectedPageIndex() const override { return _selectedPageIndex; }
  int selectedPageId() const override { return selectPageId(); }
  bool isResultTab() const override { return isRecordTab(); }
  Master::ObjKey listenerKey() const override;
  Master::STimer& timer() override { return _timer; }
  int newDialogCount() const override { return _newDialogCount; }

  // SRedeemLimitBonusGuideTarget: the selected page's first card, the account area.
  engine::ui::GObject* guideFirstShowItem() override;
  engine::ui::GObject* guideAccountArea() override { return enterAccountArea(); }
  void SetGuideTouchScrollEnabled(bool on) override { SetTouchScrollEnabled(on); }

 protected:
  void InitData(const Args& args) override;
  void OnInit() override;
  void OnEnter() override;
  void OnClose() override;
  void OnExit() override;
  void InitTouchListener() override;

 private:
  void InitPageItemList();
  void InitTabButtonList();
  void CheckCloseGuide();
  void ShowCloseGuideFinger();
  void OnContentTouchBegin();
  void RegisterDialogCounter();
  void UnregisterDialogCounter();
  static void Track(int value);

  bool _isLock = false;
  engine::ui::GComponent* _payInfoCom = nullptr;
  engine::ui::GTextField* _accountTextField = nullptr;
  engine::ui::GLoader* _payAppIcon = nullptr;
  engine::ui::GList* _pageItemListView = nullptr;
  int _selectedPageIndex = -1;
  std::vector<int> _pageIdList;
  std::vector<PageItem> _pageItemList;
  std::vector<engine::ui::GButton*> _tabBtnList;  // empty: no tabs
  int _tabBtnIndex = -1;
  int _newDialogCount = 0;
  Master::STimer _timer;
  int _enterWay = 0;
  engine::Ref<engine::ui::GObject> _closeGuideFinger;
  SRedeemPageManager _pageManager;
  engine::ui::GTextField* _itemCountText = nullptr;
  engine::ui::GButton* _recordBtn = nullptr;
  engine::ui::GButton* _tabSwitchBtn = nullptr;
  int _openDialogCount = 0;  // the registry's count when the close guide started
  // Cleared when the dialog goes: the scripts' counting closures check it.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace SRedeem
