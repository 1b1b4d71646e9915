/*
 * Switches scenes with coroutines that first settle whether the scene's bundle must be loaded and
 * then load the scene itself. ChangeScene starts SceneLoading, which goes straight to LoadAsync
 * outside hot-fix mode and otherwise looks the scene up in its group's resource table. LoadAsync
 * leaves the running operation in ao, and Update polls it to feed the loading screen until it is
 * finished.
 */
#include "ui/SceneLoadManager.h"

#include "content/LoadManager.h"
#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "host/GameMaster.h"
#include "ui/LoadingView.h"

using engine::Debug;
using engine::SceneManager;

SceneLoadManager* SceneLoadManager::instance = nullptr;

SceneLoadManager::~SceneLoadManager() {
  // Awake overwrites instance without a check, so a manager that goes away clears it only while it
  // is still the registered one.
  if (instance == this) instance = nullptr;
}

SceneLoadManager* SceneLoadManager::Instance() {
  if (instance != nullptr) return instance;
  auto go = engine::GameObject::Create("SceneLoadManager");
  // The return below hands out what Awake stored, so Awake has to have run by then.
  go->AddComponent<SceneLoadManager>();
  SceneManager::DontDestroyOnLoad(go.get());
  return instance;
}

void SceneLoadManager::Awake() { instance = this; }

void SceneLoadManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SceneLoadManager::Report(float num) {
  if (LoadingView* v = LoadingView::Instance()) v->SetProgress("SceneLoading", num);
}

void SceneLoadManager::Update() {
  if (!ao) return;
  float p = ao->isDone() ? 1.0f : ao->progress();
  Report(p);
  // The full value is reported before ao is dropped; after that Update returns early.
  if (p >= 1) ao.reset();
}

void SceneLoadManager::ChangeScene(const std::string& group, const std::string& sceneName, Callback callback) {
  StartCoroutine(SceneLoading(group, sceneName, std::move(callback)));
}

engine::Routine SceneLoadManager::LoadAsync(std::string sceneName, Callback callback) {
  Report(0);
  co_await engine::NextFrame{};
  auto op = SceneManager::LoadSceneAsync(sceneName);
  if (!op) {
    Debug::LogError("SceneLoadManager: the scene " + sceneName + " cannot be loaded");
    co_return;
  }
  // Update may reset ao while this coroutine still waits, so the local op keeps its own share of
  // the operation.
  ao = op;
  co_await op;
  if (callback) callback();
}

engine::Routine SceneLoadManager::SceneLoading(std::string group, std::string sceneName, Callback callback) {
  GameMaster* gm = GameMaster::Instance();
  // Without a GameMaster the scene is loaded as in a build without hot updates.
  bool hotFix = gm != nullptr && gm->gameConfig.loadState == GameConfig::LoadState::HotFix;
  if (!hotFix) {
    co_await LoadAsync(sceneName, callback);
    co_return;
  }
  LoadManager* lm = LoadManager::Instance();
  engine::lua::LuaRef table = lm != nullptr ? lm->GetTableMsg(group) : engine::lua::LuaRef{};
  if (table.IsNil()) {
    Debug::LogError("SceneLoadManager: no resource table for the group " + group + "; the scene " + sceneName +
                    " is not loaded");
    co_return;
  }
  if (table.Has(sceneName)) {
    if (ab) {
      ab->Unload(false);
      ab.reset();
    }
    co_await lm->LoadAsync(sceneName, group, "scene");
  } else {
    Debug::LogWarning("热更资源中找不到场景，除非内置了场景，否则报错 " + sceneName);
  }
  // With a callback the scene loads asynchronously and Update reports progress through ao. Without
  // one it loads by a direct call that sets no ao, so the final 1 is reported by hand.
  if (callback) {
    co_await LoadAsync(sceneName, callback);
    co_await engine::WaitForEndOfFrame{};
  } else {
    if (!SceneManager::LoadScene(sceneName)) Debug::LogError("SceneLoadManager: the scene " + sceneName + " failed");
    Report(1);
    co_await engine::WaitForEndOfFrame{};
  }
}
