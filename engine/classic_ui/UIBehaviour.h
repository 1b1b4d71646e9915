#pragma once
// Base of the classic UI's components: a behaviour that can be copied onto another object
// (Instantiate of a live object) and read from an object template's component fields.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "engine/render/Color.h"

namespace engine::classic {

// Originals → copies while an object is copied; references inside the copied subtree are
// re-pointed at the copies, references outside it are kept.
class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  template <class T>
  Ref<T> Map(const Ref<T>& ref) const {
    T* original = ref.get();
    if (original == nullptr) return {};
    auto it = map_.find(original);
    if (it == map_.end()) return ref;
    auto* copy = dynamic_cast<T*>(it->second);
    return copy != nullptr ? Ref<T>(copy) : ref;
  }

 private:
  std::map<const Object*, Object*> map_;
};

class UIBehaviour : public Behaviour {
 public:
  using Behaviour::Behaviour;
  // Adds a component like this one, with the same settings, to target (map gets original → copy).
  virtual void CopyTo(GameObject& target, CloneMap& map) const = 0;
  // After the whole copy exists: references re-pointed at the copies.
  virtual void Remap(const CloneMap& /*map*/) {}
  // Settings from an object template (fields of the wrong kind are logged and skipped).
  virtual void ReadFields(const nlohmann::json& /*fields*/, const std::string& /*where*/) {}
  // Object references given by path in a template are looked up when the object wakes.
  void Awake() override { ResolvePaths(); }
  virtual void ResolvePaths() {}
};

// A reference to a component of another object, written in templates as a path relative to
// the component's own object ("" is the object itself, "../x" a sibling, "/" separates names).
template <class T>
struct PathRef {
  Ref<T> ref;
  std::string path;
  bool pending = false;
  T* get() const { return ref.get(); }
};

namespace fields {
// Each reads `name` from a template's component object; absent keeps *out, a wrong kind logs.
void Bad(const std::string& where, const char* name, const char* expected);
bool Number(const nlohmann::json& f, const char* name, float* out, const std::string& where);
bool Integer(const nlohmann::json& f, const char* name, int* out, const std::string& where);
bool Bool(const nlohmann::json& f, const char* name, bool* out, const std::string& where);
bool Text(const nlohmann::json& f, const char* name, std::string* out, const std::string& where);
bool Vec2(const nlohmann::json& f, const char* name, Vector2* out, const std::string& where);
bool Colour(const nlohmann::json& f, const char* name, render::Color* out, const std::string& where);
// A "path" to another object relative to self.
bool Path(const nlohmann::json& f, const char* name, std::string* out, const std::string& where);
}  // namespace fields

// The object at a path relative to `from` ("" itself, ".." the parent); null when missing.
GameObject* FindRelative(GameObject* from, const std::string& path);

void ReportMissing(GameObject* self, const std::string& path, const char* what);

template <class T>
void ResolvePath(PathRef<T>& r, GameObject* self, const char* what) {
  if (!r.pending) return;
  r.pending = false;
  GameObject* go = FindRelative(self, r.path);
  T* t = go != nullptr ? go->GetComponent<T>() : nullptr;
  if (t == nullptr) {
    ReportMissing(self, r.path, what);
    return;
  }
  r.ref = Ref<T>(t);
}

}  // namespace engine::classic
