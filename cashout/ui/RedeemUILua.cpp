/*
 * Exposes the static entry points of the cash-out UI manager to scripts as one class. Scripts use
 * it to attach the guide and tips to the main scene, open the main dialog, show toasts and fetch
 * language texts. The bindings hold no state and forward to SRedeemUIManager; the one addition is
 * that a failed main-scene setup is raised as an exception.
 */
#include "cashout/ui/RedeemUILua.h"

#include <stdexcept>

#include "cashout/ui/SRedeemUIManager.h"
#include "engine/lua/Api.h"

using SRedeem::SRedeemUIManager;

void RegisterRedeemUILua(engine::lua::Api& api) {
  // Everything is static, so a script calls the class directly and needs no instance. ShowBigTips
  // has two overloads, for a language key and for a result code, told apart by the argument's
  // type.
  api.Class<SRedeemUIManager>("SRedeem.SRedeemUIManager",
                              "The cash-out UI's entry points: the main scene's entry, toasts, language texts.")
      .StaticMethod("StartEnterMainScene",
                    [](engine::ui::GComponent* cashLabel) {
                      // StartEnterMainScene reports a label it cannot use by returning false. The
                      // exception turns that into an error at the calling script, where an ignored
                      // return value would leave the entry without its tips unnoticed.
                      if (!SRedeemUIManager::StartEnterMainScene(cashLabel))
                        throw std::invalid_argument("the cash-out entry has no component redeemLimitInstantTips");
                    },
                    "Attaches the limited-time guide and the instant-tips bubble to the main scene's cash-out entry.",
                    {"cashLabel"})
      .StaticMethod("OnClickEntranceBtn", &SRedeemUIManager::OnClickEntranceBtn,
                    "Opens the main cash-out dialog; false without configuration or with money off.", {"enterWay"})
      .StaticProperty("isValid", &SRedeemUIManager::isValid, "Whether the presenter has a cash-out configuration.")
      .StaticMethod("ShowLimitBonusCollectTimeInfo", &SRedeemUIManager::ShowLimitBonusCollectTimeInfo,
                    "Attaches the collect countdown to the container (once).", {"container"})
      .Overloads(
          "ShowBigTips", "Shows the language text of a key or of a result code in the toast.",
          {engine::lua::overload([](const std::string& key) { SRedeemUIManager::ShowBigTips(key); }, {"key"}),
           engine::lua::overload([](SRedeem::ResultCode code) { SRedeemUIManager::ShowBigTips(code); }, {"code"})})
      .StaticMethod("GetLanguageText", &SRedeemUIManager::GetLanguageText,
                    "The language text of key, or key itself when there is none.", {"key"})
      .StaticMethod("GetLanguageColorText", &SRedeemUIManager::GetLanguageColorText,
                    "The translation of key with the colour of srcText's colour tag.", {"key", "srcText"})
      .StaticMethod("CheckShowTestId", &SRedeemUIManager::CheckShowTestId,
                    "With the log switch on, shows the entry's ids in the component's testId.",
                    {"component", "showEntry"})
      .StaticMethod("UpdateTipsText", &SRedeemUIManager::UpdateTipsText, "Runs the instant-tips bubble's check once.")
      .StaticProperty("redeemLimitInstantTips", &SRedeemUIManager::redeemLimitInstantTips,
                      "The instant-tips bubble attached now, or nil.");
}
