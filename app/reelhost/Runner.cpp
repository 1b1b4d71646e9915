#include "Runner.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "cashout/RedeemModelLua.h"
#include "cashout/RedeemPayoutLua.h"
#include "cashout/RedeemPresenterLua.h"
#include "DataFolder.h"
#include "DevServerLauncher.h"
#include "NetworkHold.h"
#include "content/DownloadManager.h"
#include "currency/CurrencyLua.h"
#include "content/LoadManager.h"
#include "engine/base/Debug.h"
#include "engine/base/Paths.h"
#include "engine/base/Settings.h"
#include "engine/base/Clock.h"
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
#include "net/api/NetApiLua.h"
#include "net/NetLua.h"
#include "net/NetworkManager.h"
#include "sdk/SdkLua.h"
#include "sdk/bridge/android/RegisterAndroidBridge.h"
#include "sdk/managers/ManagersLua.h"
#include "sdk/track/SdkServicesLua.h"

namespace {
bool g_failOnScriptError = false;
DevServerLauncher g_devServer;

// The payment public key reeldev logs at start ("...(net.api.public_key_xml): <RSAKeyValue>...").
std::string PublicKeyFromLog(const std::string& logPath) {
  std::ifstream in(logPath);
  std::string line, found;
  const std::string mark = "(net.api.public_key_xml): ";
  while (std::getline(in, line)) {
    auto at = line.find(mark);
    if (at != std::string::npos) found = line.substr(at + mark.size());
  }
  return found;
}

// With reeldev.start the runner brings its own development server and points the client at it.
bool StartDevServer() {
  using engine::Settings;
  std::string binary = Settings::GetString("reeldev.binary", DevServerLauncher::DefaultBinary());
  std::string config = Settings::GetString("reeldev.config");
  std::string log = (std::filesystem::path(engine::Paths::PersistentDataPath()) / "reeldev.log").string();
  if (!g_devServer.Start(binary, config, log)) return false;  // without a config: reeldev's defaults
  if (!Settings::Has("sdk.test_host")) Settings::Set("sdk.test_host", g_devServer.url());
  if (!Settings::Has("net.api.public_key_xml")) {
    std::string key = PublicKeyFromLog(log);
    if (key.empty()) engine::Debug::LogWarning("reelhost->reeldev logged no payment public key");
    else Settings::Set("net.api.public_key_xml", key);
  }
  return true;
}
}  // namespace

void AddRunnerOptions(CLI::App& cli, RunnerOptions& o) {
  cli.add_option("--lua-api", o.luaApiFile, "write the script API as Lua language-server annotations to FILE and exit");
  cli.add_option("--enter-gate", o.enterGateFile, "run this Lua file as the start-up script instead of the built-in one");
  cli.add_flag("--fail-on-script-error", o.failOnScriptError, "end the run with exit code 1 on any Lua error");
}

int PrepareRunner(const RunnerOptions& o) {
  AddScriptApiRegistrars();
  engine::lua::Api::AddRegistrar("net.sockets", &RegisterNetSocketsLua);
  engine::lua::Api::AddRegistrar("net.http", &RegisterNetHttpLua);
  engine::lua::Api::AddRegistrar("net.api", &RegisterNetApiLua);
  engine::lua::Api::AddRegistrar("sdk", &RegisterSdkLua);
  engine::lua::Api::AddRegistrar("sdk.managers", &RegisterSdkManagersLua);
  engine::lua::Api::AddRegistrar("master", &RegisterMasterLua);
  engine::lua::Api::AddRegistrar("sdk.services", &RegisterSdkServicesLua);
  engine::lua::Api::AddRegistrar("currency", &currency::RegisterCurrencyLua);
  engine::lua::Api::AddRegistrar("cashout.model", &SRedeem::RegisterRedeemModelLua);
  engine::lua::Api::AddRegistrar("cashout.payout", &RegisterRedeemPayoutLua);
  engine::lua::Api::AddRegistrar("cashout.presenter", &RegisterRedeemPresenterLua);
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
    std::error_code ec;
    if (std::filesystem::is_directory(o.enterGateFile, ec)) {
      std::cerr << "reelhost: --enter-gate: " << o.enterGateFile << " is a folder, not a Lua file\n";
      return 2;
    }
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
  const std::string dataDir = engine::Paths::PersistentDataPath();
  if (auto error = LockDataFolder(dataDir)) {
    std::cerr << "reelhost: " << *error << "\n";
    return 2;
  }
  NoteClockKind(dataDir, engine::Clock::IsVirtual());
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
  // A slow machine on demand: real time slept in every frame (checks that a stepped run does
  // not depend on the machine's speed).
  if (int64_t ms = engine::Settings::GetInt("run.frame_sleep_ms", 0); ms > 0)
    engine::Application::Instance().AddFrameHook([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
  if (engine::Clock::IsVirtual() && engine::Settings::GetBool("run.network_hold", true))
    HoldClockForNetwork(engine::Settings::GetDouble("run.network_hold_seconds", 30));
  if (engine::Settings::GetBool("reeldev.start") && !StartDevServer()) {
    std::cerr << "reelhost: reeldev.start is set but the development server did not start\n";
    return 2;
  }
  RegisterContentManagers();  // FileMaster and DownloadManager
  StartScene::AddManager("LuaManager", [](engine::GameObject& root) { root.AddComponent<LuaManager>(); });
  StartScene::AddManager("LoadManager", [](engine::GameObject& root) { root.AddComponent<LoadManager>(); });
  StartScene::AddManager("NetworkManager", [](engine::GameObject& root) { root.AddComponent<NetworkManager>(); });
  return -1;
}

int FinishRunner(int exitCode) {
  g_devServer.Stop();
  return exitCode;
}
