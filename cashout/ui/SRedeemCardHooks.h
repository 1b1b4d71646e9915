#pragma once
// What the cash-out cards ask of the dialogs around them: tips, the next dialogs, closing the
// cash-out dialogs, colour-adjusted language texts.
// Unset, they go to the cash-out UI manager and the dialog registry; tests set them.
#include <functional>
#include <string>

#include "cashout/SRedeemDefine.h"
#include "cashout/SRedeemView.h"

namespace SRedeem {

struct SRedeemCardHooks {
  // A big tip with a finished text.
  std::function<void(const std::string& text)> showTips;
  // The account input dialog and the submit dialog, with the entry to cash out.
  std::function<void(const SRedeemShowEntry& entry)> openInputDialog;
  std::function<void(const SRedeemShowEntry& entry)> openSubmitDialog;
  // Closes the main cash-out dialog and the record dialog: the player goes back to the game.
  std::function<void()> closeToGame;
  // (language key, the field's authored text) -> the language text in the source's colour.
  std::function<std::string(const std::string& key, const std::string& srcText)> colorText;

  static SRedeemCardHooks& Get();
  static void Reset();

  // The calls, with the fallbacks.
  static void ShowTips(const std::string& text);
  // The language text of a result code's name.
  static void ShowResultTips(ResultCode code);
  static void OpenInputDialog(const SRedeemShowEntry& entry);
  static void OpenSubmitDialog(const SRedeemShowEntry& entry);
  static void CloseToGame();
  static std::string ColorText(const std::string& key, const std::string& srcText);
  // The language text of key, or the key itself.
  static std::string LanguageText(const std::string& key);
};

}  // namespace SRedeem
