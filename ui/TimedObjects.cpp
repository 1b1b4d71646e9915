/*
 * Runs small delayed actions on scene objects as coroutines: each helper waits, then looks its
 * target up again and destroys, hides or shows it. Cloning copies the references as they are, and
 * Remap points them at the cloned objects. The registration at the end lets templates create the
 * helpers and read their fields.
 */
#include "ui/TimedObjects.h"

#include "engine/base/Debug.h"
#include "engine/bundle/ComponentRegistry.h"

using engine::GameObject;

void DestroyObj::Start() {
  if (!obj) obj = engine::Ref<GameObject>(gameObject());
  StartCoroutine(Run());
}

engine::Routine DestroyObj::Run() {
  // A delay of 0 or less skips the wait altogether, here and in the other helpers.
  if (delay > 0) co_await engine::WaitForSeconds{delay};
  if (GameObject* target = obj.get()) engine::Object::Destroy(target);
}

void HideObj::OnEnable() {
  if (!obj) obj = engine::Ref<GameObject>(gameObject());
  // A repeated activation restarts the count instead of leaving an earlier one to hide the object
  // too soon.
  if (pending_.IsValid() && !pending_.IsDone()) StopCoroutine(pending_);
  pending_ = StartCoroutine(Run());
}

void HideObj::OnDisable() {
  // Deactivation cancels the count, so time already waited does not carry over to the next
  // activation.
  if (pending_.IsValid() && !pending_.IsDone()) StopCoroutine(pending_);
  pending_ = {};
}

engine::Routine HideObj::Run() {
  if (delay > 0) co_await engine::WaitForSeconds{delay};
  pending_ = {};  // hiding our own node must not stop this routine from inside
  if (GameObject* target = obj.get()) target->SetActive(false);
}

void ShowObj::Start() { StartCoroutine(Run()); }

engine::Routine ShowObj::Run() {
  if (delay > 0) co_await engine::WaitForSeconds{delay};
  if (isChildren) {
    auto children = gameObject()->children();  // a snapshot: activation may run scripts
    // A script run by one activation may destroy a later child, so each is checked just before
    // use.
    for (auto& child : children)
      if (engine::Object::IsAlive(child.get())) child->SetActive(true);
    co_return;
  }
  for (auto& ref : objs) {
    if (GameObject* target = ref.get()) target->SetActive(true);
    else engine::Debug::LogWarning("ShowObj: a node of objs is missing; skipped");
  }
}

void DestroyObj::CopyTo(GameObject& target, engine::classic::CloneMap& map) const {
  map.Add(this, target.AddComponent<DestroyObj>(obj, delay));
}

void HideObj::CopyTo(GameObject& target, engine::classic::CloneMap& map) const {
  map.Add(this, target.AddComponent<HideObj>(obj, delay));
}

void ShowObj::CopyTo(GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<ShowObj>();
  c->delay = delay;
  c->objs = objs;
  c->isChildren = isChildren;
  map.Add(this, c);
}

void ShowObj::Remap(const engine::classic::CloneMap& map) {
  for (auto& o : objs) o = map.Map(o);
}

void DestroyObj::ReadFields(const nlohmann::json& f, const std::string& where) {
  engine::classic::fields::Number(f, "delay", &delay, where);
}

void HideObj::ReadFields(const nlohmann::json& f, const std::string& where) {
  engine::classic::fields::Number(f, "delay", &delay, where);
}

void ShowObj::ReadFields(const nlohmann::json& f, const std::string& where) {
  engine::classic::fields::Number(f, "delay", &delay, where);
  engine::classic::fields::Bool(f, "isChildren", &isChildren, where);
}

namespace {
template <class T>
void RegisterType(const char* name) {
  // The pointer in name is kept for later calls, so it must outlive the registration; the callers
  // below pass string literals.
  engine::ComponentRegistry::Register(name, [name](GameObject& owner, const nlohmann::json& fields) {
    owner.AddComponent<T>()->ReadFields(fields, owner.name() + ":" + name);
  });
}
}  // namespace

void RegisterTimedObjectTypes() {
  RegisterType<DestroyObj>("DestroyObj");
  RegisterType<HideObj>("HideObj");
  RegisterType<ShowObj>("ShowObj");
}
