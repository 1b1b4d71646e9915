#pragma once
// The bootstrap object: owns the run configuration, obtains and runs the start-up script
// "EnterGate", and is the app-wide hub for per-frame, focus, pause, quit and network-time
// callbacks. Lives for the whole process.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "host/ActionContainer.h"
#include "host/GameConfig.h"

class GameMaster : public engine::Behaviour {
 public:
  using Action = std::function<void()>;
  using BoolAction = std::function<void(bool)>;
  using TimeAction = std::function<void(int64_t)>;

  explicit GameMaster(GameConfig config = {});
  ~GameMaster() override;

  static GameMaster* Instance();
  static bool CheckObj(const engine::Object* obj);

  GameConfig gameConfig;
  BoolAction ApplicationFocusCallBack;
  BoolAction ApplicationPauseCallBack;

  void AddOnUpdateCallback(const std::string& key, Action callback);
  void RemoveOnUpdateCallback(const std::string& key);
  void AddOnNetTimeResponse(const std::string& key, TimeAction callback);
  void RemoveOnNetTimeResponse(const std::string& key);
  void AddOnFocusCallback(const std::string& key, BoolAction callback);
  void RemoveOnFocusCallback(const std::string& key);
  void AddOnPauseCallback(const std::string& key, BoolAction callback);
  void RemoveOnPauseCallback(const std::string& key);
  void AddOnQuitCallback(const std::string& key, Action callback);
  void RemoveOnQuitCallback(const std::string& key);

  // Network-time listeners in order (called by the network-time pass).
  void InvokeNetTimeResponse(int64_t unixSeconds);

  // Web time: asks the sites of _timeUrlList in order for their "Date" header.
  void StartSendTimeRequest();
  void ResetNetTimeRequestUrl(const std::vector<std::string>& urlList);
  // An RFC 1123 date ("Sun, 06 Nov 1994 08:49:37 GMT") as Unix seconds; -1 when it is not one.
  static int64_t ParseHttpDate(const std::string& text);

  // Replaces the built-in "EnterGate" resource (the runner's --enter-gate); empty restores it.
  // chunkName names the script in errors ("@path" for a file; default "EnterGate").
  static void SetBuiltInEnterGate(std::string text, std::string chunkName = "");
  static std::string BuiltInEnterGate();
  static std::string BuiltInEnterGateChunkName();

  // Internal: run mode to settings; the start-up routine; the remote fetch.
  void InitConfig();
  engine::Routine Init();
  engine::Routine RequestEnterGateString(std::string& chunkName);
  const std::string& enterGateLuaStr() const { return _enterGateLuaStr; }

  // The in-app restart: ReStart starts ReStarting, which runs the steps the UI layer installs
  // (SetRestartSteps: curtain, disposal, the "ReStart" scene) and then Init again. A restart
  // asked for while one runs is logged and ignored.
  using RestartSteps = std::function<engine::Routine()>;
  static void SetRestartSteps(RestartSteps steps);
  void ReStart();
  engine::Routine ReStarting();
  bool restarting() const { return _restarting; }
  int restartCount() const { return _restartCount; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  static GameMaster* instance;
  bool _isDuplicate = false;
  ActionContainer<Action> _updateActions;
  ActionContainer<TimeAction> _netTimeResponse;
  ActionContainer<BoolAction> _focusActions;
  ActionContainer<BoolAction> _pauseActions;
  ActionContainer<Action> _quitActions;
  std::string _enterGateLuaStr;
  bool _restarting = false;
  int _restartCount = 0;

 public:
  // Network-time request state (used by the network-time pass).
  bool _isRequesting = false;
  std::vector<std::string> _timeUrlList;
  engine::Coroutine _netTimeRequest;

 private:
  engine::Routine RequestWebTime();
};
