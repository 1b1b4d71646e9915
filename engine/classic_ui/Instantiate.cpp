/*
 * Copies a live object and its subtree in two passes. CopyTree first builds the objects and
 * components and notes each pair of original and copy in a CloneMap; then Remap lets the copied UI
 * components redirect their references through that map. Components that are not UIBehaviours go
 * through copiers registered by type.
 */
#include "engine/classic_ui/Instantiate.h"

#include <map>

#include "engine/base/Debug.h"

namespace engine::classic {

namespace {
// A static inside a function is built on first use, so copiers can be registered even during
// static initialisation.
std::map<std::type_index, Instantiator::Copier>& Copiers() {
  static std::map<std::type_index, Instantiator::Copier> m;
  return m;
}

std::shared_ptr<GameObject> CopyTree(const GameObject& from, GameObject* parent, CloneMap& map, bool root,
                                     std::vector<UIBehaviour*>& copies) {
  auto go = GameObject::Create(root ? from.name() + "(Clone)" : from.name(), parent);
  // Only the root is held inactive; descendants get their own flag at once and wait under it.
  go->SetActive(root ? false : from.activeSelf());
  go->tag = from.tag;
  go->transform().localPosition = from.transform().localPosition;
  go->transform().localEulerAngles = from.transform().localEulerAngles;
  go->transform().localScale = from.transform().localScale;
  map.Add(&from, go.get());
  auto children = from.children();
  for (auto& ch : children)
    if (Object::IsAlive(ch.get())) CopyTree(*ch, go.get(), map, false, copies);
  auto components = from.components();
  for (auto& c : components) {
    if (!Object::IsAlive(c.get())) continue;
    if (auto* ui = dynamic_cast<const UIBehaviour*>(c.get())) {
      ui->CopyTo(*go, map);
      continue;
    }
    // Looks up the exact dynamic type, so a class derived from a registered one needs its own
    // copier.
    auto it = Copiers().find(std::type_index(typeid(*c)));
    if (it != Copiers().end()) {
      // A copier that throws costs the copy that one component; the rest is still copied.
      try {
        it->second(*c, *go, map);
      } catch (const std::exception& e) {
        Debug::LogError("Instantiate: copying a component of " + from.name() + " failed: " + e.what());
      }
      continue;
    }
    Debug::LogWarning("Instantiate: a component of " + from.name() + " (" + c->name() +
                      ") cannot be copied; the copy has none");
  }
  // Collected from the finished object, so UI components added by a registered copier are remapped
  // too.
  for (auto& c : go->components())
    if (auto* ui = dynamic_cast<UIBehaviour*>(c.get())) copies.push_back(ui);
  return go;
}
}  // namespace

void Instantiator::RegisterCopier(std::type_index type, Copier copier) { Copiers()[type] = std::move(copier); }
void Instantiator::UnregisterCopier(std::type_index type) { Copiers().erase(type); }

std::shared_ptr<GameObject> Instantiator::Instantiate(GameObject* original, GameObject* parent) {
  if (!Object::IsAlive(original)) {
    Debug::LogError("Instantiate: no live object to copy; nothing made");
    return nullptr;
  }
  if (parent != nullptr && !Object::IsAlive(parent)) {
    Debug::LogError("Instantiate: the parent is destroyed; nothing made");
    return nullptr;
  }
  CloneMap map;
  std::vector<UIBehaviour*> copies;
  auto copy = CopyTree(*original, parent, map, true, copies);
  // Has to wait for the whole tree: a component may refer to a sibling branch that was not yet
  // copied when its own copy was made.
  for (auto* ui : copies) ui->Remap(map);
  // Everything is in place before anything wakes.
  copy->SetActive(original->activeSelf());
  return copy;
}

}  // namespace engine::classic
