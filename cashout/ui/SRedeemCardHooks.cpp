/*
 * Routes what a cash-out card asks of its surroundings to a replaceable function or, when none is
 * set, to the real dialogs and toasts. All cards share the single hook set returned by Get, so a
 * replaced function affects every card until Reset. Texts are resolved here as well, with the key
 * itself as the last resort.
 */
#include "cashout/ui/SRedeemCardHooks.h"

#include "cashout/ui/SRedeemUIManager.h"
#include "framework/dialog/SDialogManager.h"
#include "framework/master/BigTips.h"
#include "framework/master/LanguageMgr.h"
#include "framework/master/Util.h"

namespace SRedeem {

namespace {
constexpr const char* kTag = "SRedeemCard";
// The dialogs the cards open or close, by class name.
constexpr const char* kInputDialog = "SRedeemInputDialog";
constexpr const char* kSubmitDialog = "SRedeemSubmitDialog";
constexpr const char* kRecordDialog = "SRedeemRecordDialog";

// Opening depends on the class having been registered under this name; otherwise the tap has no
// effect except a debug log.
void OpenByName(const char* key, const SRedeemShowEntry& entry) {
  if (Master::SDialogManager::HasFactory(key)) Master::SDialogManager::instance()->OpenDialog(key, {entry});
  else Master::Util::LogDebug(kTag, "no dialog", key, entry.redeemId);
}

// Does nothing when the dialog was never opened or is already closed, so callers need not check
// first.
void CloseByName(const char* key) {
  if (auto d = Master::SDialogManager::instance()->Find(key); d && d->isOpen()) d->Close();
}
}  // namespace

SRedeemCardHooks& SRedeemCardHooks::Get() {
  static SRedeemCardHooks hooks;
  return hooks;
}

// Assigns into the shared object instead of replacing it, so references obtained from Get stay
// valid.
void SRedeemCardHooks::Reset() { Get() = SRedeemCardHooks{}; }

std::string SRedeemCardHooks::LanguageText(const std::string& key) {
  std::string text;
  if (Language::LanguageMgr::GetTextByKey(key, text)) return text;
  return key;
}

void SRedeemCardHooks::ShowTips(const std::string& text) {
  if (Get().showTips) {
    Get().showTips(text);
    return;
  }
  Master::BigTips::ShowTips(text);
}

// The code's name serves as the language key; without a translation the player sees that name.
void SRedeemCardHooks::ShowResultTips(ResultCode code) { ShowTips(LanguageText(ToString(code))); }

void SRedeemCardHooks::OpenInputDialog(const SRedeemShowEntry& entry) {
  if (Get().openInputDialog) {
    Get().openInputDialog(entry);
    return;
  }
  OpenByName(kInputDialog, entry);
}

void SRedeemCardHooks::OpenSubmitDialog(const SRedeemShowEntry& entry) {
  if (Get().openSubmitDialog) {
    Get().openSubmitDialog(entry);
    return;
  }
  OpenByName(kSubmitDialog, entry);
}

void SRedeemCardHooks::CloseToGame() {
  if (Get().closeToGame) {
    Get().closeToGame();
    return;
  }
  // Cards are also in the record dialog: it closes with the main one.
  CloseByName(kRecordDialog);
  // The main dialog goes last, after the record dialog.
  CloseByName(SRedeemUIManager::kMainDialog);
}

std::string SRedeemCardHooks::ColorText(const std::string& key, const std::string& srcText) {
  if (Get().colorText) return Get().colorText(key, srcText);
  return SRedeemUIManager::GetLanguageColorText(key, srcText);
}

}  // namespace SRedeem
