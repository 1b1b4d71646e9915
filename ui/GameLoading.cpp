/*
 * Shows and hides one shared overlay and turns its spinner while that is visible. Instance()
 * instantiates the template and relies on Awake running during that step to publish the component
 * in the static instance, which OnDestroy and the destructor clear again. Show sets the spinner's
 * state before it activates the object, and Update turns the spinner in unscaled time, so slowed
 * or paused game time does not affect it.
 */
#include "ui/GameLoading.h"

#include "engine/base/Debug.h"
#include "engine/bundle/ComponentRegistry.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using engine::Debug;

GameLoading* GameLoading::instance = nullptr;

GameLoading::~GameLoading() {
  if (instance == this) instance = nullptr;
}

GameLoading* GameLoading::Instance() {
  if (instance != nullptr) return instance;
  auto asset = engine::Resources::Load(kTemplate);
  if (!asset) {
    Debug::LogError(std::string("GameLoading: no built-in template ") + kTemplate);
    return nullptr;
  }
  auto go = engine::ObjectTemplate::Instantiate(*asset);
  if (!go) return nullptr;
  // Still null after instantiation means that no GameLoading woke up, so the new object is
  // destroyed instead of being left behind in the scene.
  if (instance == nullptr) {
    Debug::LogError(std::string("GameLoading: the template has no GameLoading component: ") + kTemplate);
    engine::Object::Destroy(go.get());
  }
  return instance;
}

void GameLoading::Awake() {
  instance = this;
  if (gameObject()->parent() == nullptr) engine::SceneManager::DontDestroyOnLoad(gameObject());
  gameObject()->SetActive(false);
}

void GameLoading::OnDestroy() {
  if (instance == this) instance = nullptr;
}

engine::GameObject* GameLoading::ImgLoading() {
  // The path is searched only while the reference is empty. A failed search is not remembered, so
  // the next call searches and warns again.
  if (!imgLoading_) {
    imgLoading_ = engine::Ref<engine::GameObject>(gameObject()->Find(kSpinner));
    if (!imgLoading_) Debug::LogWarning(std::string("GameLoading: no spinner at ") + kSpinner);
  }
  return imgLoading_.get();
}

void GameLoading::Show(bool useLoading, std::function<void(const std::string&)> actionCallback) {
  ShowContral(useLoading);
  gameObject()->SetActive(true);
  if (actionCallback) actionCallback("on action callback!");
}

void GameLoading::Hide() { gameObject()->SetActive(false); }

void GameLoading::ShowContral(bool useLoading) {
  if (engine::GameObject* img = ImgLoading()) img->SetActive(useLoading);
}

void GameLoading::Update() {
  // Reads the cached reference instead of calling ImgLoading(), which would search and warn every
  // frame when the spinner is missing. Nothing turns until ImgLoading() has found it once.
  engine::GameObject* img = imgLoading_.get();
  if (img == nullptr || !img->activeInHierarchy()) return;
  auto& t = img->transform();
  t.localEulerAngles.z -= float(spinSpeed * engine::Time::unscaledDeltaTime());
  // Keeps the angle small so that float precision holds: at 300 degrees per second a 0.1 s frame
  // takes -340 to -370, which becomes -10.
  if (t.localEulerAngles.z <= -360) t.localEulerAngles.z += 360;
}

void RegisterGameLoadingComponent() {
  engine::ComponentRegistry::Register("GameLoading", [](engine::GameObject& go, const nlohmann::json& f) {
    auto* g = go.AddComponent<GameLoading>();
    if (auto it = f.find("spinSpeed"); it != f.end() && it->is_number()) g->spinSpeed = it->get<float>();
  });
}
