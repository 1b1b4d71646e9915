#pragma once
// The cash-out UI's entry points for the scripts: the main scene's cash-out entry (the
// limited-time guide, the instant-tips bubble), the collect countdown label, toasts, language
// texts that keep the designer's colour, and the test id line of cards and dialogs. All checks
// run on the presenter's timer.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "cashout/SRedeemDefine.h"
#include "cashout/SRedeemView.h"
#include "engine/ui/GComponent.h"
#include "framework/master/STimer.h"

namespace SRedeem {

class SRedeemUIManager {
 public:
  // A colour-adjusted translation per language, for one key and source colour.
  struct ColorTextItem {
    std::optional<std::string> srcColor;  // the source's tag opening ("[color=#FF6600"), or none
    std::map<std::string, std::string> codes;
  };

  static constexpr const char* kPackage = "SRedeem";
  static constexpr const char* kCheckGuideTimer = "CheckShowLimitBonusGuideDialog";
  static constexpr const char* kInstantTipsTimer = "RedeemLimitBonusCheckInstantTips";
  static constexpr const char* kAllowTipsTimer = "AllowShowTips";
  static constexpr const char* kGuideDialog = "SRedeemLimitBonusGuideDialog";
  static constexpr const char* kMainDialog = "SRedeemDialog";

  // The main scene is shown with its cash-out entry. False (with an error line) when the entry
  // has no "redeemLimitInstantTips" component.
  static bool StartEnterMainScene(engine::ui::GComponent* cashLabel);
  // Opens the main cash-out dialog with enterWay; false without configuration or money switch.
  static bool OnClickEntranceBtn(int enterWay);
  static bool isValid();
  // Attaches the collect countdown to the container (once).
  static void ShowLimitBonusCollectTimeInfo(engine::ui::GComponent* container);
  static void ShowBigTips(const std::string& key);
  static void ShowBigTips(ResultCode code);
  // The language text for key, or key itself when there is none.
  static std::string GetLanguageText(const std::string& key);
  // The translation of key with its colour tags set to the colour of srcText (the UI's text).
  static std::string GetLanguageColorText(const std::string& key, const std::string& srcText);
  static void CheckShowTestId(engine::ui::GComponent* component, const SRedeemShowEntry* showEntry);
  // The presenter's timer.
  static Master::STimer& timer();

  static void CheckShowLimitBonusGuideDialog(engine::ui::GComponent* cashLabel);
  static void CheckShowLimitBonusInstantTips(engine::ui::GComponent* component);
  // The bubble's page and texts (one run of the 1-second check).
  static void UpdateTipsText();
  // The bubble attached now (null when none).
  static engine::ui::GComponent* redeemLimitInstantTips();

  // The tag opening of the first colour tag of a text ("[color=#FF6600", "[color=red"), or none.
  static std::optional<std::string> ColorOpening(const std::string& text);
  static size_t colorTextCount() { return ColorTextItems().size(); }

  // Tests: forgets the bubble, the guide's entry and the colour cache.
  static void Reset();

 private:
  static std::map<std::pair<std::string, std::string>, ColorTextItem>& ColorTextItems();
  static void HideTips(engine::ui::GComponent* tips);
  static void ShowTipsAtOnce(engine::ui::GComponent* tips);
};

}  // namespace SRedeem
