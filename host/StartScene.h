#pragma once
// The start scene: the bootstrap object with its run configuration from the settings, the
// shared runner, and the managers other subsystems add.
#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "host/GameConfig.h"

namespace engine {
class GameObject;
}

class StartScene {
 public:
  static constexpr const char* kName = "Start";

  // The start scene's values of GameConfig, from the [app] settings.
  static GameConfig ConfigFromSettings();
  // Builds the scene: "GameMaster" (GameMaster, CoroutineRunner), then every added manager.
  static void Build(engine::Scene& scene);
  // Registers the start scene under kName.
  static void Register();
  // A subsystem's managers, created on the bootstrap object when the scene is built.
  static void AddManager(const std::string& name, std::function<void(engine::GameObject& root)> create);
  static void ClearManagers();
};
