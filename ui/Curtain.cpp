/*
 * Creates the transition curtain on demand and runs its clips. Instance instantiates the template
 * and relies on the component's Awake, run during that call, to set the shared pointer. Showing
 * and hiding only change the canvas's sorting order, while Open and Close start clips whose
 * progress IsAnimating reports.
 */
#include "ui/Curtain.h"

#include "engine/base/Debug.h"
#include "engine/bundle/ComponentRegistry.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "ui/UIManager.h"

using engine::Debug;

Curtain* Curtain::instance = nullptr;

namespace {
void Collect(engine::GameObject* go, std::vector<engine::Ref<engine::classic::TrackAnimation>>& out) {
  for (auto* a : go->GetComponents<engine::classic::TrackAnimation>()) out.emplace_back(a);
  for (auto& ch : go->children()) Collect(ch.get(), out);
}
}  // namespace

Curtain::~Curtain() {
  // Only the registered curtain clears the pointer, so the end of an older one does not drop its
  // successor.
  if (instance == this) instance = nullptr;
}

Curtain* Curtain::Instance() {
  if (instance != nullptr) return instance;
  auto asset = engine::Resources::Load(kTemplate);
  if (!asset) {
    Debug::LogError(std::string("Curtain: no built-in template ") + kTemplate);
    return nullptr;
  }
  UIManager* ui = UIManager::Instance();
  auto go = engine::ObjectTemplate::Instantiate(*asset, ui != nullptr ? ui->root.get() : nullptr);
  if (!go) return nullptr;
  // Without a UI root the curtain is a root object of its own and has to be kept across scene
  // loads.
  if (go->parent() == nullptr) engine::SceneManager::DontDestroyOnLoad(go.get());
  // Still null means no Curtain woke up in the new object, so the useless instance is destroyed
  // and null returned.
  if (instance == nullptr) {
    Debug::LogError(std::string("Curtain: the template has no Curtain component: ") + kTemplate);
    engine::Object::Destroy(go.get());
  }
  return instance;
}

void Curtain::Awake() {
  instance = this;
  if (!canvas) canvas = engine::Ref<engine::classic::Canvas>(gameObject()->GetComponent<engine::classic::Canvas>());
  // References set in the template win; the search through the children only fills an empty list.
  if (skeletonGraphics.empty()) Collect(gameObject(), skeletonGraphics);
  if (auto* c = canvas.get()) c->SetOverrideSorting(true);
  Hide();
}

void Curtain::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Curtain::Show() {
  if (auto* c = canvas.get()) c->SetSortingOrder(kShownOrder);
}

void Curtain::Hide() {
  if (auto* c = canvas.get()) c->SetSortingOrder(kHiddenOrder);
}

void Curtain::Play(const char* clip) {
  for (auto& a : skeletonGraphics)
    if (auto* anim = a.get()) anim->SetAnimation(0, clip, false);
}

void Curtain::Open() {
  Play("open");
  // Set when the clip starts, not when it ends; callers that need the finished state must also
  // wait for IsAnimating to turn false.
  isClose = false;
}

void Curtain::Close() {
  Play("close");
  isClose = true;
}

bool Curtain::IsAnimating() const {
  for (auto& a : skeletonGraphics)
    if (auto* anim = a.get(); anim != nullptr && anim->IsPlaying(0)) return true;
  return false;
}

// Has to run before Instance, whose template names this component.
void RegisterCurtainComponent() {
  engine::ComponentRegistry::Register(
      "Curtain", [](engine::GameObject& go, const nlohmann::json&) { go.AddComponent<Curtain>(); });
}
