/*
 * Boots the game and passes app events on to listeners. Awake claims the single instance and
 * derives the settings from the run mode; Start then runs Init, which takes the start-up script
 * from the fetcher or the built-in text and hands it to the script runtime. A restart runs the
 * installed steps and goes through Init again. Apart from that, Update and the focus, pause and
 * quit events feed keyed callback lists, and a web-time pass asks sites for their date until one
 * answers.
 */
#include "host/GameMaster.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "engine/base/DateTime.h"
#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/web/WebRequest.h"
#include "framework/util/SUtil.h"
#include "framework/util/TUtil.h"
#include "engine/base/Platform.h"
#include "engine/base/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "host/ScriptRuntime.h"

#include <algorithm>

using engine::Debug;

GameMaster* GameMaster::instance = nullptr;

namespace {
// A function-local static is built on first use, so the override can be set before any GameMaster
// exists and does not depend on the order in which globals are initialised.
std::string& EnterGateOverride() {
  static std::string text;
  return text;
}
std::string& EnterGateOverrideChunk() {
  static std::string name;
  return name;
}
}  // namespace

void GameMaster::SetBuiltInEnterGate(std::string text, std::string chunkName) {
  EnterGateOverride() = std::move(text);
  EnterGateOverrideChunk() = std::move(chunkName);
}

// An empty override counts as none. The result is empty only when the "EnterGate" resource gives
// no text either.
std::string GameMaster::BuiltInEnterGate() {
  if (!EnterGateOverride().empty()) return EnterGateOverride();
  return engine::Resources::LoadText("EnterGate").value_or("");
}

// The override's name applies only together with its text: a name set with empty text is ignored,
// because the script that then runs is the resource.
std::string GameMaster::BuiltInEnterGateChunkName() {
  if (!EnterGateOverride().empty() && !EnterGateOverrideChunk().empty()) return EnterGateOverrideChunk();
  return "EnterGate";
}

namespace {
const char* kDefaultTimeSites =
    "https://www.google.com,https://www.microsoft.com,https://www.apple.com,https://www.amazon.com,"
    "https://www.cloudflare.com,https://www.wikipedia.org,https://www.github.com,https://www.baidu.com";

// Empty items are dropped but spaces are kept: "a,,b" gives {"a", "b"}, while "a, b" gives {"a", "
// b"}.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string item; std::getline(ss, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

void WebTimeLog(const std::string& line) {
  if (SUtil::IsLog) Debug::Log(line);
}
}  // namespace

// The site list is read from the settings once, here; later changes to it go through
// ResetNetTimeRequestUrl or the reordering in RequestWebTime.
GameMaster::GameMaster(GameConfig config)
    : gameConfig(std::move(config)),
      _timeUrlList(SplitList(engine::Settings::GetString("net.time_sites", kDefaultTimeSites))) {}

GameMaster::~GameMaster() {
  if (instance == this) instance = nullptr;
}

GameMaster* GameMaster::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

bool GameMaster::CheckObj(const engine::Object* obj) { return engine::Object::IsAlive(obj); }

void GameMaster::Awake() {
  // A second GameMaster leaves before touching instance or the platform settings. The mark it sets
  // makes Start skip Init, so the start-up script is not run twice.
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

// Derives isEditor, useLocalAb, luaState and loadState from runMode, resetting them first so that
// a repeated call keeps nothing of an earlier mode. Normal and EditorSimulate keep these defaults.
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
  // Mobile overrides the mode's choices except useLocalAb: EditorLocalTest there ends with HotFix
  // scripts but useLocalAb still true, so Init runs the built-in start-up script.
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
  // The start-up script runs as chunk "EnterGate"; one given as a file (the runner's
  // --enter-gate) is named by its path, so that errors read path:line.
  std::string chunkName = "EnterGate";
  if (!gameConfig.useLocalAb) {
    // chunkName is passed by reference and lives in this routine's frame, so it stays valid while
    // the fetch is awaited. It changes only if the built-in script replaces the fetched one.
    co_await RequestEnterGateString(chunkName);
  } else {
    _enterGateLuaStr = BuiltInEnterGate();
    chunkName = BuiltInEnterGateChunkName();
  }
  if (IScriptRuntime* rt = ScriptRuntime::Get()) {
    rt->RunStartupScript(_enterGateLuaStr, chunkName);
  } else {
    Debug::LogError("GameMaster->no script runtime, EnterGate not run");
  }
  _enterGateLuaStr.clear();
}

engine::Routine GameMaster::RequestEnterGateString(std::string& chunkName) {
  // Cleared first because empty text is the only sign of failure: no fetcher and a fetch that
  // wrote nothing both end in the built-in script.
  _enterGateLuaStr.clear();
  if (IEnterGateFetcher* fetcher = ScriptRuntime::Fetcher()) co_await fetcher->Fetch(*this, _enterGateLuaStr);
  if (_enterGateLuaStr.empty()) {
    Debug::LogWarning("GameMaster->EnterGate string is empty or parse failed! use local!!!");
    _enterGateLuaStr = BuiltInEnterGate();
    chunkName = BuiltInEnterGateChunkName();
  }
}

namespace {
GameMaster::RestartSteps& RestartStepsSlot() {
  static GameMaster::RestartSteps steps;
  return steps;
}
}  // namespace

void GameMaster::SetRestartSteps(RestartSteps steps) { RestartStepsSlot() = std::move(steps); }

void GameMaster::ReStart() {
  if (_restarting) {
    Debug::LogWarning("GameMaster->ReStart: a restart is already running; ignored");
    return;
  }
  StartCoroutine(ReStarting());
}

engine::Routine GameMaster::ReStarting() {
  // Checked again here because ReStarting can be started without ReStart. The check comes before
  // the latch, so a refused call does not clear the flag of the restart in progress.
  if (_restarting) {
    Debug::LogWarning("GameMaster->ReStarting: a restart is already running; ignored");
    co_return;
  }
  // Clears the flag on every way out of the routine, such as steps that throw; otherwise all later
  // restarts would be refused.
  struct Latch {
    bool& flag;
    ~Latch() { flag = false; }
  } latch{_restarting};
  _restarting = true;
  if (RestartSteps& steps = RestartStepsSlot())
    co_await steps();
  else
    Debug::LogError("GameMaster->ReStarting: no restart steps installed; only the start-up routine runs again");
  ++_restartCount;
  // Cleared before Init is started, so the start-up script does not see the restart as still
  // running.
  _restarting = false;
  StartCoroutine(Init());
}

void GameMaster::Update() {
  // Polling the field lets a change of isLog from anywhere take effect by the next frame, before
  // that frame's callbacks run.
  if (Debug::IsEnabled() != gameConfig.isLog) Debug::SetEnabled(gameConfig.isLog);
  _updateActions.Invoke();
}

void GameMaster::OnApplicationFocus(bool hasFocus) {
  // Focus and pause events write the same flag and the last one wins: losing focus sets it, and a
  // following pause event with false clears it. It is set first so that the listeners read the new
  // value.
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
  // The test keeps a duplicate's destruction from clearing the pointer to the live object.
  if (instance == this) instance = nullptr;
}

void GameMaster::InvokeNetTimeResponse(int64_t unixSeconds) { _netTimeResponse.Invoke(unixSeconds); }

void GameMaster::AddOnUpdateCallback(const std::string& key, Action callback) {
  _updateActions.Add(key, std::move(callback));
}
void GameMaster::RemoveOnUpdateCallback(const std::string& key) { _updateActions.Remove(key); }
void GameMaster::AddOnNetTimeResponse(const std::string& key, TimeAction callback) {
  _netTimeResponse.Add(key, std::move(callback));
}
void GameMaster::RemoveOnNetTimeResponse(const std::string& key) { _netTimeResponse.Remove(key); }
void GameMaster::AddOnFocusCallback(const std::string& key, BoolAction callback) {
  _focusActions.Add(key, std::move(callback));
}
void GameMaster::RemoveOnFocusCallback(const std::string& key) { _focusActions.Remove(key); }
void GameMaster::AddOnPauseCallback(const std::string& key, BoolAction callback) {
  _pauseActions.Add(key, std::move(callback));
}
void GameMaster::RemoveOnPauseCallback(const std::string& key) { _pauseActions.Remove(key); }
void GameMaster::AddOnQuitCallback(const std::string& key, Action callback) {
  _quitActions.Add(key, std::move(callback));
}
void GameMaster::RemoveOnQuitCallback(const std::string& key) { _quitActions.Remove(key); }

int64_t GameMaster::ParseHttpDate(const std::string& text) {
  std::istringstream in(text);
  // The classic locale makes the English day and month names parse whatever the global locale is.
  in.imbue(std::locale::classic());
  std::tm tm{};
  in >> std::get_time(&tm, "%a, %d %b %Y %H:%M:%S");
  std::string zone;
  in >> zone;
  // A failed date read also makes the zone read fail, so one test covers both. Other zones are
  // refused because the fields are taken as UTC below.
  if (in.fail() || zone != "GMT") return -1;
  // std::tm counts years from 1900 and months from 0: Nov 1994 is read as 94 and 10 and becomes
  // 1994 and 11.
  engine::DateTime date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0,
                        engine::DateTime::Kind::Utc);
  return TUtil::DateToTimeStamp(date);
}

void GameMaster::StartSendTimeRequest() {
  if (_isRequesting) {
    WebTimeLog("RequestWebTime->Web Time Is Requesting Return!!! ");
    return;
  }
  WebTimeLog("RequestWebTime->Web Time Start Request");
  _isRequesting = true;
  _netTimeRequest = StartCoroutine(RequestWebTime());
}

void GameMaster::ResetNetTimeRequestUrl(const std::vector<std::string>& urlList) {
  // The old pass is stopped and the flag cleared by hand, since StartSendTimeRequest returns early
  // while the flag is set.
  if (_netTimeRequest.IsValid() && !_netTimeRequest.IsDone()) StopCoroutine(_netTimeRequest);
  _isRequesting = false;
  _timeUrlList = urlList;
  StartSendTimeRequest();
}

engine::Routine GameMaster::RequestWebTime() {
  // However the pass ends (done, stopped, a listener throwing), it is no longer running.
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{_isRequesting};
  // Iterates over a copy, because a success reorders _timeUrlList and ResetNetTimeRequestUrl can
  // replace it while a request is awaited.
  std::vector<std::string> sites = _timeUrlList;
  for (const std::string& url : sites) {
    WebTimeLog("RequestWebTime->Start request web:" + url);
    auto req = engine::WebRequest::Get(url);
    req->SetTimeout(5);
    co_await req->SendWebRequest();
    bool success = false;
    if (!req->IsDone() || req->result() != engine::WebRequest::Result::Success) {
      WebTimeLog("RequestWebTime->Failed:" + url + ", error:" + req->error());
    } else if (std::string date = req->GetResponseHeader("Date"); !date.empty()) {
      int64_t stamp = ParseHttpDate(date);
      if (stamp >= 0) {
        WebTimeLog("RequestWebTime->Successful:" + url + ", timeStamp:" + std::to_string(stamp));
        auto it = std::find(_timeUrlList.begin(), _timeUrlList.end(), url);
        // Moves the site that answered to the front and shifts the earlier ones back, so the next
        // pass tries it first: {A, B, C} with B answering becomes {B, A, C}. A site no longer in
        // the list is left out.
        if (it != _timeUrlList.end()) std::rotate(_timeUrlList.begin(), it, it + 1);
        success = true;
        InvokeNetTimeResponse(stamp);
      }
    }
    req->Dispose();
    co_await engine::NextFrame{};
    if (success) co_return;
  }
}
