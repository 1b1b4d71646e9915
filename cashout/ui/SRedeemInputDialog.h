#pragma once
// The account input dialog: the pay apps of the current page, the account field checked and
// coloured on every keystroke, the holder name, a submit button enabled only when both are
// valid; the account is stored through the presenter and, when opened for a card, the cash-out
// is requested at once.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cashout/SRedeemView.h"
#include "cashout/ui/SRedeemLimitBonusGuideTarget.h"
#include "currency/PayApp.h"
#include "engine/render/Color.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GList.h"
#include "engine/ui/GTextInput.h"
#include "framework/dialog/SDialogManager.h"

namespace SRedeem {

class SRedeemInputDialog : public Master::SDialogX<SRedeemInputDialog>, public SRedeemLimitBonusGuideTarget {
 public:
  struct PayAppItem {
    engine::ui::GButton* obj = nullptr;
    currency::PayAppPtr app;
  };
  static constexpr const char* kContent = "兑换_弹窗_输入信息_竖屏";
  static constexpr int kSortingOrder = 300;
  static constexpr const char* kGreyColor = "#333333";
  static constexpr const char* kErrorColor = "#FF0000";
  static constexpr const char* kTelColor = "#229E63";
  static constexpr const char* kAccountColor = "#2F87D1";
  static constexpr const char* kHighlightColor = "#0066FF";
  static constexpr float kEmptyAlpha = 0.35f;

  // Closing it also closes the main cash-out dialog (opened from the limited-time guide).
  bool isGuideWayOpen = false;
  void SetGuideWayOpen(bool on) override { isGuideWayOpen = on; }

  const currency::PayApp* selectPayApp() const { return _selectPayApp.get(); }
  const std::vector<PayAppItem>& payAppItems() const { return _payAppItems; }
  bool isInputCorrectAccount() const { return _isInputCorrectAccount; }
  bool isInputCorrectName() const { return _isInputCorrectName; }
  engine::ui::GTextInput* inputAccount() const { return _inputAccount; }
  engine::ui::GTextInput* inputName() const { return _inputTextName; }
  engine::ui::GButton* submitBtn() const { return _submitBtn; }
  const std::optional<SRedeemShowEntry>& showEntry() const { return _showEntry; }

  void UpdatePayAppSelect(const currency::PayAppPtr& app);
  void RefreshPromptText();
  // The account check; final: on submit or loss of focus (a blank text is then cleared).
  void OnAccountChange(bool final = false);
  void OnNameChange(bool final = false);
  void RefreshSubmitBtn();
  void SubmitAccount();
  void Cancel();

  // "redeem_info_s" / "redeem_info_c" for an entry (the bare event without one).
  static void TrackInfo(const std::string& event, const std::optional<SRedeemShowEntry>& entry);
  // "#RRGGBB", or fallback when it does not parse.
  static engine::render::Color ParseColor(const std::string& html, engine::render::Color fallback);
  // Trimmed, with every space removed.
  static std::string Compact(const std::string& text);

 protected:
  void InitData(const Args& args) override;
  void OnInit() override;
  void OnEnter() override;
  void OnExit() override;
  void InitTouchListener() override;

 private:
  void BuildPayAppList();
  void RefreshTips();
  void CloseMainIfGuide();

  engine::ui::GTextInput* _inputAccount = nullptr;
  currency::PayAppPtr _selectPayApp;
  engine::ui::GTextField* _tipsText = nullptr;
  engine::ui::GList* _payAppList = nullptr;
  std::vector<PayAppItem> _payAppItems;
  bool _isInputCorrectAccount = false;
  engine::ui::GButton* _submitBtn = nullptr;
  std::string _lastAccount, _lastPayApp, _lastUserName;
  std::string _prefixNumber;
  engine::ui::GTextInput* _inputTextName = nullptr;
  engine::ui::GTextField* _prefixText = nullptr;
  engine::render::Color _errorTextColor;
  engine::ui::GComponent* _inputContainer = nullptr;
  std::optional<SRedeemShowEntry> _showEntry;
  bool _isInputCorrectName = false;
  engine::render::Color _grayTextColor;
};

}  // namespace SRedeem
