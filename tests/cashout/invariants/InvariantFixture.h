#pragma once
// The cash-out presenter driven by long random sequences in the cash-out test world (the
// scripted game logs every take and every credit). Restarts keep the game's own tables and
// reopen the preferences store from its file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/support/CashoutWorld.h"
#include "currency/Currency.h"
#include "currency/PayApp.h"
#include "engine/base/Clock.h"
#include "engine/base/Platform.h"
#include "engine/base/Settings.h"
#include "engine/crypto/Base64.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/State.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/util/SUtil.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"
#include "sdk/SdkFixture.h"
#include "sdk/SdkConst.h"
#include "sdk/bridge/BridgeFactory.h"
#include "sdk/bridge/DefaultProxy.h"
#include "sdk/bridge/Mgr.h"
#include "support/TempDir.h"

namespace test {

// The desktop bridge with a network switch of its own.
class NetworkSwitchProxy : public sdk::bridge::DefaultProxy {
 public:
  static inline bool networkUp = true;
  bool Is(const std::string& key, int32_t intValue, const std::string& strValue) override {
    if (key == sdk::SdkConst::NETWORK_OK) return networkUp;
    return DefaultProxy::Is(key, intValue, strValue);
  }
  // Makes it the bridge of this process (chosen through the phone factory, then the platform is
  // put back).
  static void Install() {
    networkUp = true;
    sdk::bridge::Mgr::ResetForTests();
    sdk::bridge::SetAndroidBridgeFactory([] { return std::make_unique<NetworkSwitchProxy>(); });
    const auto platform = engine::Platform::Current();
    engine::Platform::Set(engine::RuntimePlatform::Android);
    sdk::bridge::Mgr::Is(sdk::SdkConst::NETWORK_OK, 0, "");
    engine::Platform::Set(platform);
  }
};

class InvariantTest : public SdkTestBase, public CashoutSteps {
 protected:
  void SetUp() override {
    SdkTestBase::SetUp();
    engine::Settings::Clear();
    ResetCashoutState();
  }
  void TearDown() override {
    Drop();
    ForgetLua();
    currency::Currency::ResetForTests();
    sdk::bridge::DefaultProxy::SetTestJson(nlohmann::json::object());
    engine::Platform::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    SUtil::IsLog = false;
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    SdkTestBase::TearDown();
  }

  // A new installation: a fresh store file, a fresh Lua world with the scripted game.
  void NewInstall(const std::filesystem::path& prefsFile) {
    Drop();
    prefsPath = prefsFile;
    engine::PlayerPrefs::Open(prefsPath.string());
    ForgetLua();
    lua = std::make_unique<engine::lua::State>();
    LoadGame(*lua);
    SetTime(kT0);
    Master::SPlayer::Init();
  }

  // Created, initialised, entered; adsBeforeMain ads finish before the main scene.
  P& Start(int adsBeforeMain = 0) {
    presenter = P::Instance();
    presenter->OnInit();
    presenter->OnEnter();
    for (int i = 0; i < adsBeforeMain; ++i) Lua("SdkAdMaster.Finish('OnVideoAdReward')");
    presenter->OnEnterMainScene();
    return *presenter;
  }
  // References into the Lua world go before the world does.
  void ForgetLua() {
    ForgetScriptedGame();
    lua.reset();
  }
  void Drop() {
    presenter.reset();
    P::DropInstance();
    Master::SDataManager::Reset();
  }

  // The JSON text of every cash-out record option, by preference key.
  static std::map<std::string, std::string> LiveOptions() {
    std::map<std::string, std::string> out;
    for (const auto& o : Master::SDataManager::options())
      if (o->name.find("SRedeem.") != std::string::npos) out[o->name] = o->storeObject();
    return out;
  }
  // The decoded preference value of a key ("" when missing or not Base64).
  static std::string StoredOption(const std::string& key) {
    auto bytes = engine::crypto::Base64Decode(engine::PlayerPrefs::GetString(key, ""));
    return bytes ? *bytes : std::string();
  }

  std::unique_ptr<engine::lua::State> lua;
  std::filesystem::path prefsPath;
};

}  // namespace test
