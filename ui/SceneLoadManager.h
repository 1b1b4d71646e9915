#pragma once
// Scene switching, from hot-update bundles or from the build, with the scene-load progress
// reported to the loading screen as the phase "SceneLoading".
#include <functional>
#include <memory>
#include <string>

#include "engine/bundle/AssetBundle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

class SceneLoadManager : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;
  ~SceneLoadManager() override;
  // The live manager; made (on a root object that survives scene loads) when there is none.
  static SceneLoadManager* Instance();

  std::shared_ptr<engine::AsyncOperation> ao;
  std::shared_ptr<engine::AssetBundle> ab;

  void ChangeScene(const std::string& group, const std::string& sceneName, Callback callback = nullptr);
  // A scene that cannot be loaded is logged and the routine ends (the callback is not called).
  engine::Routine SceneLoading(std::string group, std::string sceneName, Callback callback);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void Report(float num);
  engine::Routine LoadAsync(std::string sceneName, Callback callback);
  static SceneLoadManager* instance;
};
