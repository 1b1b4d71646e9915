/*
 * Restarts the game world behind a closed curtain. RestartWorld closes the curtain and waits,
 * tears down the old world, puts up the login view, loads the scene and opens the curtain again.
 * Other code joins the teardown through AddDisposer, and Install hands the routine to GameMaster.
 */
#include "ui/Restart.h"

#include <vector>

#include "engine/base/Debug.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/classic_ui/Canvas.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/GRoot.h"
#include "host/GameMaster.h"
#include "lua/LuaManager.h"
#include "net/NetworkManager.h"
#include "ui/Curtain.h"
#include "ui/PoolManager.h"
#include "ui/Tw.h"
#include "ui/UIManager.h"

using engine::Debug;

namespace restart {

namespace {

// Created on first use and not deleted, so it can be used during static initialisation and at
// shutdown.
std::vector<std::function<void()>>& Disposers() {
  static auto* list = new std::vector<std::function<void()>>();
  return *list;
}

void ShowLoginView(UIManager* ui) {
  // Does nothing if the login view is already registered, so a second one is not created.
  if (ui == nullptr || ui->GetUI(kLoginView) != nullptr) return;
  auto asset = engine::Resources::Load(kLoginTemplate);
  if (!asset) {
    Debug::LogError(std::string("Restart: no built-in template ") + kLoginTemplate);
    return;
  }
  if (auto go = engine::ObjectTemplate::Instantiate(*asset, ui->root.get())) {
    go->SetName(kLoginView);
    ui->uis[kLoginView] = engine::Ref<engine::GameObject>(go);
  }
}
}  // namespace

void AddDisposer(std::function<void()> disposer) {
  if (disposer) Disposers().push_back(std::move(disposer));
}

void RunDisposers() {
  // The list is not emptied, so disposers run again at each restart; one added during this pass
  // waits for the next.
  auto list = Disposers();  // a disposer may add another
  for (auto& d : list) {
    // Caught one by one, so a failing disposer does not stop those after it.
    try {
      d();
    } catch (const std::exception& e) { Debug::LogError(std::string("Restart: a disposer failed: ") + e.what()); }
  }
}

engine::Routine RestartWorld(std::string scene) {
  UIManager* ui = UIManager::Instance();
  if (ui != nullptr)
    if (auto* root = ui->root.get())
      if (auto* scaler = root->GetComponent<engine::classic::CanvasScaler>())
        scaler->SetReferenceResolution({1280, 720});
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);

  // A curtain left closed but hidden is shown too; only its closing clip is skipped.
  if (Curtain* c = Curtain::Instance()) {
    c->Show();
    if (!c->IsClose()) c->Close();
  }
  // Real time keeps the wait independent of the game's time scale.
  co_await engine::WaitForSecondsRealtime{kCloseSeconds};

  RunDisposers();
  // What the old world put on the package toolkit's root (its scenes, entries) goes with it.
  if (engine::ui::GRoot::exists()) engine::ui::GRoot::inst()->RemoveChildren(0, -1, true);
  if (LuaManager* lua = LuaManager::Instance()) lua->GlobalDispose();
  if (PoolManager* pools = PoolManager::Instance()) pools->DestroyAllPool();
  if (NetworkManager* net = NetworkManager::Instance()) net->DelAllSocket();
  ui::tw::ClearAllTween();
  // Fetched again because the pointer taken before the wait may no longer be valid after the
  // teardown.
  ui = UIManager::Instance();
  if (ui != nullptr) {
    ui->CleanUIList();
    ui->SetIsCanPop(true);
    ui->ShowNextOver = nullptr;
    ui->uiListCallBack = nullptr;
  }
  ShowLoginView(ui);

  if (auto op = engine::SceneManager::LoadSceneAsync(scene)) {
    co_await op;
  } else {
    Debug::LogError("Restart: the scene " + scene + " cannot be loaded; the restart carries on");
  }

  if (Curtain* c = Curtain::Instance()) c->Open();
  co_await engine::WaitForSecondsRealtime{kOpenSeconds};
  if (Curtain* c = Curtain::Existing()) c->Hide();
}

void Install() {
  GameMaster::SetRestartSteps([] { return RestartWorld(kScene); });
  // Registers an empty scene only when none has that name, so an existing one is not replaced and
  // the load has a scene to find.
  if (!engine::SceneManager::HasScene(kScene)) engine::SceneManager::RegisterScene(kScene, [](engine::Scene&) {});
}

}  // namespace restart
