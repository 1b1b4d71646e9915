#include "Runner.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "cashout/RedeemModelLua.h"
#include "content/DownloadManager.h"
#include "currency/CurrencyLua.h"
#include "content/LoadManager.h"
#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/lua/Lua.h"
#include "framework/master/MasterLua.h"
#include "host/GameMaster.h"
#include "host/StartScene.h"
#include "lua/LuaManager.h"
#include "lua/ScriptApi.h"
#include "net/NetHttpLua.h"
#include "net/NetLua.h"
#include "net/NetworkManager.h"
#include "sdk/SdkLua.h"
#include "sdk/bridge/android/RegisterAndroidBridge.h"
#include "sdk/managers/ManagersLua.h"
#include "sdk/track/SdkServicesLua.h"

namespace {
bool g_failOnScriptError = false;
}

void AddRunnerOptions(CLI::App& cli, RunnerOptions& o) {
  cli.add_option("--lua-api", o.luaApiFile, "write the script API as Lua language-server annotations to FILE and exit");
  cli.add_option("--enter-gate", o.enterGateFile, "run this Lua file as the start-up script instead of the built-in one");
  cli.add_flag("--fail-on-script-error", o.failOnScriptError, "end the run with exit code 1 on any Lua error");
}

int PrepareRunner(const RunnerOptions& o) {
  AddScriptApiRegistrars();
  engine::lua::Api::AddRegistrar("net.sockets", &RegisterNetSocketsLua);
  engine::lua::Api::AddRegistrar("net.http", &RegisterNetHttpLua);
  engine::lua::Api::AddRegistrar("sdk", &RegisterSdkLua);
  engine::lua::Api::AddRegistrar("sdk.managers", &RegisterSdkManagersLua);
  engine::lua::Api::AddRegistrar("master", &RegisterMasterLua);
  engine::lua::Api::AddRegistrar("sdk.services", &RegisterSdkServicesLua);
  engine::lua::Api::AddRegistrar("currency", &currency::RegisterCurrencyLua);
  engine::lua::Api::AddRegistrar("cashout.model", &SRedeem::RegisterRedeemModelLua);
  sdk::bridge::android::RegisterAndroidBridge();  // chosen when the platform is Android
  if (!o.luaApiFile.empty()) {
    std::ofstream out(o.luaApiFile);
    if (!out) {
      std::cerr << "reelhost: cannot write " << o.luaApiFile << "\n";
      return 2;
    }
    engine::lua::Api::Get().WriteAnnotations(out);
    return 0;
  }
  if (!o.enterGateFile.empty()) {
    std::ifstream in(o.enterGateFile, std::ios::binary);
    if (!in) {
      std::cerr << "reelhost: cannot read " << o.enterGateFile << "\n";
      return 2;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (text.empty()) text = "-- empty start-up script\n";
    GameMaster::SetBuiltInEnterGate(text);
  }
  g_failOnScriptError = o.failOnScriptError;
  if (g_failOnScriptError) {
    engine::Application::SetExceptionHandler([](const std::exception& e) {
      if (dynamic_cast<const engine::lua::LuaError*>(&e) != nullptr) engine::Application::Instance().Quit(1);
    });
  }
  // Downloaded bundles hold code: with the team's public key set, only signed bundles open.
  std::string publicKey = engine::Settings::GetString("content.public_key");
  if (!publicKey.empty()) {
    if (!engine::AssetBundle::SetContentPublicKey(publicKey)) {
      std::cerr << "reelhost: content.public_key is not a valid Ed25519 public key\n";
      return 2;
    }
  } else {
    engine::Debug::LogWarning(
        "reelhost->no content public key set: bundles are checked by their authenticated encryption only");
  }
  RegisterContentManagers();  // FileMaster and DownloadManager
  StartScene::AddManager("LuaManager", [](engine::GameObject& root) { root.AddComponent<LuaManager>(); });
  StartScene::AddManager("LoadManager", [](engine::GameObject& root) { root.AddComponent<LoadManager>(); });
  StartScene::AddManager("NetworkManager", [](engine::GameObject& root) { root.AddComponent<NetworkManager>(); });
  return -1;
}

int FinishRunner(int exitCode) { return exitCode; }
