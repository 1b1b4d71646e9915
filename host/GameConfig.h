#pragma once
// The run configuration held by GameMaster; its editable values come from the start scene.
#include <cstdint>
#include <string>

struct GameConfig {
  enum class RunMode : int32_t {
    Normal = 0,
    EditorMode = 1,
    EditorSimulate = 2,
    EditorHalfSimulate = 3,
    EditorLocalTest = 4,
    BuildLocalTest = 5
  };
  enum class LuaState : int32_t { Editor = 0, Resource = 1, HotFix = 2 };
  enum class LoadState : int32_t { Resource = 0, HotFix = 1 };
  enum class ServerType : int32_t { development = 0, test = 1, online = 2, TestDate = 3 };

  RunMode runMode = RunMode::Normal;
  int32_t editorRunMode = 0;
  bool isEditor = false;
  bool isLog = true;
  bool isPaused = false;
  bool isTestGame = false;
  bool useLocalAb = false;
  int32_t appApiVersionCode = 0;
  LuaState luaState = LuaState::HotFix;
  LoadState loadState = LoadState::HotFix;
  ServerType serverType = ServerType::online;
  std::string apiKey;
  std::string channelID;
  std::string subChannelID;
  std::string platform;
  std::string deviceType;
  std::string deviceId;
  std::string device;
  std::string deviceVersion;
  std::string appVersion;

  // Names as written in settings and logs; unknown names give false.
  static bool ParseRunMode(const std::string& name, RunMode& out);
  static bool ParseServerType(const std::string& name, ServerType& out);
  static const char* RunModeName(RunMode m);
};
