#include "cashout/ui/SRedeemCardHooks.h"

#include "framework/master/LanguageMgr.h"
#include "framework/master/Util.h"

namespace SRedeem {

namespace {
constexpr const char* kTag = "SRedeemCard";
}

SRedeemCardHooks& SRedeemCardHooks::Get() {
  static SRedeemCardHooks hooks;
  return hooks;
}

void SRedeemCardHooks::Reset() { Get() = SRedeemCardHooks{}; }

std::string SRedeemCardHooks::LanguageText(const std::string& key) {
  std::string text;
  if (Language::LanguageMgr::GetTextByKey(key, text)) return text;
  return key;
}

void SRedeemCardHooks::ShowTips(const std::string& text) {
  if (Get().showTips) Get().showTips(text);
  else Master::Util::LogDebug(kTag, "tips", text);
}

void SRedeemCardHooks::ShowResultTips(ResultCode code) { ShowTips(LanguageText(ToString(code))); }

void SRedeemCardHooks::OpenInputDialog(const SRedeemShowEntry& entry) {
  if (Get().openInputDialog) Get().openInputDialog(entry);
  else Master::Util::LogDebug(kTag, "input dialog", entry.redeemId);
}

void SRedeemCardHooks::OpenSubmitDialog(const SRedeemShowEntry& entry) {
  if (Get().openSubmitDialog) Get().openSubmitDialog(entry);
  else Master::Util::LogDebug(kTag, "submit dialog", entry.redeemId);
}

void SRedeemCardHooks::CloseToGame() {
  if (Get().closeToGame) Get().closeToGame();
  else Master::Util::LogDebug(kTag, "back to the game");
}

std::string SRedeemCardHooks::ColorText(const std::string& key, const std::string& srcText) {
  if (Get().colorText) return Get().colorText(key, srcText);
  std::string text;
  return Language::LanguageMgr::GetTextByKey(key, text) ? text : srcText;
}

int SRedeemCardHooks::NewDialogCount() { return Get().newDialogCount ? Get().newDialogCount() : 0; }

}  // namespace SRedeem
