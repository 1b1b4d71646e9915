#include "host/GameMaster.h"

#include "engine/base/Debug.h"
#include "engine/base/Platform.h"
#include "engine/base/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "host/ScriptRuntime.h"

using engine::Debug;

GameMaster* GameMaster::instance = nullptr;

namespace {
std::string& EnterGateOverride() {
  static std::string text;
  return text;
}
}  // namespace

void GameMaster::SetBuiltInEnterGate(std::string text) { EnterGateOverride() = std::move(text); }

std::string GameMaster::BuiltInEnterGate() {
  if (!EnterGateOverride().empty()) return EnterGateOverride();
  return engine::Resources::LoadText("EnterGate").value_or("");
}

GameMaster::GameMaster(GameConfig config) : gameConfig(std::move(config)) {}

GameMaster::~GameMaster() {
  if (instance == this) instance = nullptr;
}

GameMaster* GameMaster::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

bool GameMaster::CheckObj(const engine::Object* obj) { return engine::Object::IsAlive(obj); }

void GameMaster::Awake() {
  if (Instance() != nullptr) {
    _isDuplicate = true;
    engine::Object::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::SceneManager::DontDestroyOnLoad(gameObject());
  engine::Platform::SetSleepTimeout(engine::Platform::NeverSleep);
  engine::Application::SetTargetFrameRate(60);
  engine::Platform::SetMultiTouchEnabled(false);
  InitConfig();
  gameConfig.deviceType = "Android";
  gameConfig.deviceId = "test_111";
  gameConfig.device = engine::Platform::DeviceModel();
  gameConfig.deviceVersion = engine::Platform::GraphicsDeviceVersion();
  gameConfig.appVersion = engine::Platform::AppVersion();
}

void GameMaster::InitConfig() {
  using RM = GameConfig::RunMode;
  gameConfig.isEditor = false;
  gameConfig.useLocalAb = false;
  gameConfig.luaState = GameConfig::LuaState::HotFix;
  gameConfig.loadState = GameConfig::LoadState::HotFix;
  switch (gameConfig.runMode) {
    case RM::Normal:
    case RM::EditorSimulate: break;
    case RM::EditorMode:
      gameConfig.isEditor = true;
      gameConfig.useLocalAb = true;
      gameConfig.luaState = GameConfig::LuaState::Editor;
      gameConfig.loadState = GameConfig::LoadState::Resource;
      break;
    case RM::EditorHalfSimulate: gameConfig.luaState = GameConfig::LuaState::Editor; break;
    case RM::EditorLocalTest:
      gameConfig.useLocalAb = true;
      gameConfig.luaState = GameConfig::LuaState::Editor;
      break;
    case RM::BuildLocalTest: gameConfig.useLocalAb = true; break;
  }
  if (engine::Platform::IsMobile()) {
    gameConfig.isEditor = false;
    gameConfig.luaState = GameConfig::LuaState::HotFix;
    gameConfig.loadState = GameConfig::LoadState::HotFix;
    engine::Debug::SetStackTraceMode(engine::LogType::Log, engine::StackTraceMode::None);
  }
}

void GameMaster::Start() {
  if (_isDuplicate) return;
  StartCoroutine(Init());
}

engine::Routine GameMaster::Init() {
  if (!gameConfig.useLocalAb) {
    co_await RequestEnterGateString();
  } else {
    _enterGateLuaStr = BuiltInEnterGate();
  }
  if (IScriptRuntime* rt = ScriptRuntime::Get()) {
    rt->RunStartupScript(_enterGateLuaStr, "EnterGate");
  } else {
    Debug::LogError("GameMaster->no script runtime, EnterGate not run");
  }
  _enterGateLuaStr.clear();
}

engine::Routine GameMaster::RequestEnterGateString() {
  _enterGateLuaStr.clear();
  if (IEnterGateFetcher* fetcher = ScriptRuntime::Fetcher()) co_await fetcher->Fetch(*this, _enterGateLuaStr);
  if (_enterGateLuaStr.empty()) {
    Debug::LogWarning("GameMaster->EnterGate string is empty or parse failed! use local!!!");
    _enterGateLuaStr = BuiltInEnterGate();
  }
}

void GameMaster::Update() {
  if (Debug::IsEnabled() != gameConfig.isLog) Debug::SetEnabled(gameConfig.isLog);
  _updateActions.Invoke();
}

void GameMaster::OnApplicationFocus(bool hasFocus) {
  gameConfig.isPaused = !hasFocus;
  if (ApplicationFocusCallBack) ApplicationFocusCallBack(hasFocus);
  _focusActions.Invoke(hasFocus);
}

void GameMaster::OnApplicationPause(bool pauseStatus) {
  gameConfig.isPaused = pauseStatus;
  if (ApplicationPauseCallBack) ApplicationPauseCallBack(pauseStatus);
  _pauseActions.Invoke(pauseStatus);
}

void GameMaster::OnApplicationQuit() { _quitActions.Invoke(); }

void GameMaster::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameMaster::InvokeNetTimeResponse(int64_t unixSeconds) { _netTimeResponse.Invoke(unixSeconds); }

void GameMaster::AddOnUpdateCallback(const std::string& key, Action callback) { _updateActions.Add(key, std::move(callback)); }
void GameMaster::RemoveOnUpdateCallback(const std::string& key) { _updateActions.Remove(key); }
void GameMaster::AddOnNetTimeResponse(const std::string& key, TimeAction callback) { _netTimeResponse.Add(key, std::move(callback)); }
void GameMaster::RemoveOnNetTimeResponse(const std::string& key) { _netTimeResponse.Remove(key); }
void GameMaster::AddOnFocusCallback(const std::string& key, BoolAction callback) { _focusActions.Add(key, std::move(callback)); }
void GameMaster::RemoveOnFocusCallback(const std::string& key) { _focusActions.Remove(key); }
void GameMaster::AddOnPauseCallback(const std::string& key, BoolAction callback) { _pauseActions.Add(key, std::move(callback)); }
void GameMaster::RemoveOnPauseCallback(const std::string& key) { _pauseActions.Remove(key); }
void GameMaster::AddOnQuitCallback(const std::string& key, Action callback) { _quitActions.Add(key, std::move(callback)); }
void GameMaster::RemoveOnQuitCallback(const std::string& key) { _quitActions.Remove(key); }
