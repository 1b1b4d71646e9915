#pragma once
// Engine objects and weak handles. An object is destroyed explicitly; a Ref reads null from
// then on, even while other code still holds the memory.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  explicit Object(std::string name = "");
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  uint64_t InstanceId() const { return id_; }
  bool IsDestroyed() const { return destroyed_; }

  // Destroys the object now: callbacks run, it leaves its owner, every Ref reads null.
  // Safe to call from the object's own callbacks and more than once.
  static void Destroy(Object* obj);
  // True for a live object; false for null and destroyed objects.
  static bool IsAlive(const Object* obj) { return obj != nullptr && !obj->destroyed_; }

 protected:
  // Subclasses release what they hold; called once by Destroy.
  virtual void OnDestroyObject() {}
  void MarkDestroyed() { destroyed_ = true; }

 private:
  std::string name_;
  uint64_t id_;
  bool destroyed_ = false;
  bool destroying_ = false;
};

// Weak handle: null once the object is destroyed or freed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : ptr_(p) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.lock()) {}
  explicit Ref(T* raw) {
    if (raw != nullptr) ptr_ = std::static_pointer_cast<T>(raw->shared_from_this());
  }

  T* get() const {
    auto p = ptr_.lock();
    return (p && !p->IsDestroyed()) ? p.get() : nullptr;
  }
  std::shared_ptr<T> lock() const {
    auto p = ptr_.lock();
    return (p && !p->IsDestroyed()) ? p : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { ptr_.reset(); }

 private:
  std::weak_ptr<T> ptr_;
};

}  // namespace engine
