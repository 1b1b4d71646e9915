/*
 * Holds scene builders by name and swaps the active scene, either at once or over several ticks.
 * Both routes end in Activate, which empties the old scene, runs the builder on a fresh one and
 * then calls the listeners. A single shared state keeps the builders, the two scenes, the queue of
 * waiting loads and the listeners. A scene must be registered before it can be requested.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

struct SceneState {
  std::map<std::string, SceneManager::Builder> builders;
  std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled");
  std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
  std::vector<std::shared_ptr<AsyncOperation>> pending;
  std::map<int, std::function<void(Scene&)>> loaded;
  int nextHandle = 1;
};

// Allocated once and not deleted, so no scene or callback is destroyed by static destructors at
// exit.
SceneState& State() {
  static SceneState* s = new SceneState();
  return *s;
}

}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    if (!r->IsDestroyed()) out.push_back(r.get());
  return out;
}

GameObject* Scene::FindRoot(const std::string& name) const {
  for (auto& r : roots_)
    if (!r->IsDestroyed() && r->name() == name) return r.get();
  return nullptr;
}

void Scene::AddRoot(std::shared_ptr<GameObject> go) {
  go->scene_ = this;
  roots_.push_back(std::move(go));
}

void Scene::RemoveRoot(GameObject* go) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [go](auto& p) { return p.get() == go; });
  if (it != roots_.end()) {
    // The extra reference keeps the object alive past the erase, so writing scene_ is still valid
    // if the list held the last one.
    auto keep = *it;
    roots_.erase(it);
    keep->scene_ = nullptr;
  }
}

void Scene::DestroyAll() {
  // Iterating a copy keeps the loop valid if Destroy changes roots_, and keeps each root alive
  // until the loop ends.
  auto roots = roots_;
  for (auto& r : roots) Object::Destroy(r.get());
  roots_.clear();
}

void AsyncOperation::OnCompleted(std::function<void()> cb) {
  if (done_) {
    cb();
    return;
  }
  completed_.push_back(std::move(cb));
}

void SceneManager::Activate(const std::string& name) {
  auto& st = State();
  // at() throws for an unknown name, so callers check HasScene first. The builder is copied, so
  // registering the same name again while it runs doesn't replace the function being executed.
  auto builder = st.builders.at(name);
  // The old scene is emptied before the new one becomes active.
  st.active->DestroyAll();
  st.active->loaded_ = false;
  st.active = std::make_unique<Scene>(name);
  builder(*st.active);
  st.active->loaded_ = true;
  // Listeners may add or remove entries while being called, hence the copy. One removed during
  // this pass is still called. Order follows the handles, oldest first.
  auto listeners = st.loaded;
  for (auto& [h, cb] : listeners) cb(*st.active);
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
  State().builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) { return State().builders.count(name) > 0; }

bool SceneManager::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
  }
  Activate(name);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!HasScene(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  State().pending.push_back(op);
  return op;
}

void SceneManager::Tick() {
  auto& st = State();
  if (st.pending.empty()) return;
  // One load at a time, in request order.
  auto op = st.pending.front();
  // One stage per tick: 0.5 on the first, 0.9 on the second, activation on the third at the
  // earliest.
  switch (op->stage_) {
    case 0:
      op->progress_ = 0.5f;
      op->stage_ = 1;
      return;
    case 1:
      op->progress_ = 0.9f;
      op->stage_ = 2;
      return;
    default: break;
  }
  // A held operation stays at the front, so the loads queued behind it wait too.
  if (!op->allowSceneActivation) return;
  // Leaves the queue before Activate, so a builder that queues or ticks loads doesn't meet this
  // one again; op keeps it alive.
  st.pending.erase(st.pending.begin());
  Activate(op->scene_);
  op->progress_ = 1.0f;
  op->done_ = true;
  // With done_ already set, a callback that calls OnCompleted on this operation runs its function
  // at once instead of growing the list being walked.
  auto cbs = std::move(op->completed_);
  for (auto& cb : cbs) cb();
}

Scene* SceneManager::GetActiveScene() { return State().active.get(); }
Scene* SceneManager::DontDestroyOnLoadScene() { return State().persistent.get(); }

int SceneManager::AddSceneLoaded(std::function<void(Scene&)> cb) {
  int h = State().nextHandle++;
  State().loaded[h] = std::move(cb);
  return h;
}

void SceneManager::RemoveSceneLoaded(int handle) { State().loaded.erase(handle); }

void SceneManager::DontDestroyOnLoad(GameObject* go) {
  if (go == nullptr || go->IsDestroyed()) return;
  while (go->parent() != nullptr) go = go->parent();  // the whole hierarchy moves
  Scene* from = go->scene();
  if (from == State().persistent.get()) return;
  // Taken before RemoveRoot, which may drop the only other reference to the object.
  auto self = std::static_pointer_cast<GameObject>(go->shared_from_this());
  if (from != nullptr) from->RemoveRoot(go);
  State().persistent->AddRoot(self);
}

// The persistent scene is emptied but stays the same object, while the active one is replaced.
// nextHandle keeps counting, so a handle from before the reset can't remove a newer listener.
void SceneManager::Reset() {
  auto& st = State();
  st.active->DestroyAll();
  st.persistent->DestroyAll();
  st.builders.clear();
  st.pending.clear();
  st.loaded.clear();
  st.active = std::make_unique<Scene>("Untitled");
}

}  // namespace engine
