#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object(std::string name) : name_(std::move(name)), id_(g_nextId++) {}
Object::~Object() = default;

void Object::Destroy(Object* obj) {
  if (obj == nullptr || obj->destroyed_ || obj->destroying_) return;
  obj->destroying_ = true;
  // Keep the object alive while its own callbacks run, even if its owner lets go of it.
  std::shared_ptr<Object> keep;
  try {
    keep = obj->shared_from_this();
  } catch (const std::bad_weak_ptr&) {}
  obj->OnDestroyObject();
  obj->destroyed_ = true;
}

}  // namespace engine
