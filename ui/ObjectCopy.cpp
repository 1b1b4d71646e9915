/*
 * Copies a live object tree in two passes. CopyTree first builds the objects and notes each
 * original with its copy in a CopyMap; Instantiate then runs the copier registered for each
 * component's type, which can use the finished map to redirect references. The root gets its
 * active flag last.
 */
#include "ui/ObjectCopy.h"

#include <vector>

#include "engine/base/Debug.h"
#include "ui/TimedObjects.h"

using engine::GameObject;

namespace {

// Built on first use, so a registration made during static initialisation finds the table ready,
// with the three timed components already in it.
std::map<std::type_index, ObjectCopy::Copier>& Copiers() {
  static std::map<std::type_index, ObjectCopy::Copier> copiers = [] {
    std::map<std::type_index, ObjectCopy::Copier> c;
    c[typeid(DestroyObj)] = [](const engine::Component& s, GameObject& d, const CopyMap& m) {
      auto& src = static_cast<const DestroyObj&>(s);
      d.AddComponent<DestroyObj>(m.Remap(src.obj), src.delay);
    };
    c[typeid(HideObj)] = [](const engine::Component& s, GameObject& d, const CopyMap& m) {
      auto& src = static_cast<const HideObj&>(s);
      d.AddComponent<HideObj>(m.Remap(src.obj), src.delay);
    };
    c[typeid(ShowObj)] = [](const engine::Component& s, GameObject& d, const CopyMap& m) {
      auto& src = static_cast<const ShowObj&>(s);
      auto* dst = d.AddComponent<ShowObj>();
      dst->delay = src.delay;
      dst->isChildren = src.isChildren;
      for (auto& o : src.objs) dst->objs.push_back(m.Remap(o));
    };
    return c;
  }();
  return copiers;
}

std::shared_ptr<GameObject> CopyTree(const GameObject& src, GameObject* parent, CopyMap& map, bool isRoot) {
  auto dst = GameObject::Create(src.name(), parent);
  dst->SetActive(isRoot ? false : src.activeSelf());
  dst->tag = src.tag;
  dst->transform().localPosition = src.transform().localPosition;
  dst->transform().localEulerAngles = src.transform().localEulerAngles;
  dst->transform().localScale = src.transform().localScale;
  map.copies[&src] = dst;
  auto children = src.children();
  // Destroyed children are left out together with everything below them.
  for (auto& child : children)
    if (engine::Object::IsAlive(child.get())) CopyTree(*child, dst.get(), map, false);
  return dst;
}

}  // namespace

engine::Ref<GameObject> CopyMap::Remap(const engine::Ref<GameObject>& ref) const {
  GameObject* g = ref.get();
  if (g == nullptr) return ref;
  auto it = copies.find(g);
  return it == copies.end() ? ref : engine::Ref<GameObject>(it->second);
}

// Registering a type again replaces its copier, including the built-in ones.
void ObjectCopy::RegisterType(std::type_index type, Copier copier) { Copiers()[type] = std::move(copier); }

std::shared_ptr<GameObject> ObjectCopy::Instantiate(const GameObject* original, GameObject* parent) {
  if (!engine::Object::IsAlive(original)) {
    engine::Debug::LogError("ObjectCopy: nothing to copy (the original is missing or destroyed)");
    return nullptr;
  }
  CopyMap map;
  auto copy = CopyTree(*original, parent, map, true);
  // Components once the whole tree is there, so references into it can be remapped.
  std::vector<std::pair<const GameObject*, std::shared_ptr<GameObject>>> pairs(map.copies.begin(), map.copies.end());
  // The map is ordered by address, so copiers must not rely on parents coming before children.
  for (auto& [src, dst] : pairs) {
    for (auto& c : src->components()) {
      if (!c || c->IsDestroyed()) continue;
      const engine::Component& comp = *c;
      // typeid on the reference gives the component's actual class, and the match is exact: a
      // class derived from a registered one is not found and is left out.
      auto it = Copiers().find(typeid(comp));
      if (it == Copiers().end()) {
        engine::Debug::LogWarning("ObjectCopy: " + src->name() + " has a component of type " +
                                  std::string(typeid(comp).name()) + " that cannot be copied; left out");
        continue;
      }
      it->second(comp, *dst, map);
    }
  }
  // The copy takes the original's own flag, so copying an inactive object gives an inactive copy.
  copy->SetActive(original->activeSelf());
  return copy;
}
