/*
 * Builds the bootstrap object of the start scene from the settings and from manager factories that
 * subsystems hand in beforehand. AddManager has to run before the scene is built, since Build
 * walks the list as it stands then. The list outlives a build, so building again runs the same
 * factories unless it was cleared.
 */
#include "host/StartScene.h"

#include <utility>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/core/GameObject.h"
#include "framework/util/SUtil.h"
#include "host/CoroutineRunner.h"
#include "host/GameMaster.h"
#include "host/TimeManager.h"

using engine::Settings;

namespace {
// Constructed on first use, so AddManager also works when called from another file's static
// initialiser.
std::vector<std::pair<std::string, std::function<void(engine::GameObject&)>>>& Managers() {
  static std::vector<std::pair<std::string, std::function<void(engine::GameObject&)>>> m;
  return m;
}
}  // namespace

GameConfig StartScene::ConfigFromSettings() {
  GameConfig c;
  std::string mode = Settings::GetString("app.run_mode", "BuildLocalTest");
  if (!GameConfig::ParseRunMode(mode, c.runMode)) {
    engine::Debug::LogError("StartScene->unknown run mode '" + mode + "', using BuildLocalTest");
    c.runMode = GameConfig::RunMode::BuildLocalTest;
  }
  c.editorRunMode = static_cast<int32_t>(Settings::GetInt("app.editor_run_mode", 0));
  c.isLog = Settings::GetBool("app.is_log", true);
  c.isTestGame = Settings::GetBool("app.is_test_game", false);
  c.appApiVersionCode = static_cast<int32_t>(Settings::GetInt("app.app_api_version_code", 1));
  std::string server = Settings::GetString("app.server_type", "online");
  if (!GameConfig::ParseServerType(server, c.serverType)) {
    engine::Debug::LogError("StartScene->unknown server type '" + server + "', using online");
    c.serverType = GameConfig::ServerType::online;
  }
  c.apiKey = Settings::GetString("app.api_key", "");
  c.channelID = Settings::GetString("app.channel_id", "");
  c.subChannelID = Settings::GetString("app.sub_channel_id", "");
  c.platform = Settings::GetString("app.platform", "");
  return c;
}

void StartScene::Build(engine::Scene&) {
  SUtil::IsTestMode = Settings::GetBool("app.is_test_mode", false);
  auto root = engine::GameObject::Create("GameMaster");
  root->AddComponent<GameMaster>(ConfigFromSettings());
  // Stopping here keeps a second runner, clock and set of managers from being created.
  if (root->IsDestroyed()) return;  // a bootstrap object already lives
  root->AddComponent<CoroutineRunner>();
  root->AddComponent<TimeManager>();
  // Factories run in list order and must not add or clear managers themselves, because that could
  // invalidate this loop.
  for (auto& [name, create] : Managers()) create(*root);
}

void StartScene::Register() { engine::SceneManager::RegisterScene(kName, &StartScene::Build); }

void StartScene::AddManager(const std::string& name, std::function<void(engine::GameObject&)> create) {
  // A known name gets its new factory in its old place: after adding A, B, A the order is still A,
  // B, with the newer A.
  for (auto& m : Managers())
    if (m.first == name) {
      m.second = std::move(create);
      return;
    }
  Managers().emplace_back(name, std::move(create));
}

void StartScene::ClearManagers() { Managers().clear(); }
