#pragma once
// A shared global reference to a Java object (or class). Null when empty. No JNI types here.
#include <memory>

namespace engine::java {

class Object {
 public:
  Object() = default;
  bool IsNull() const { return ref_ == nullptr; }
  explicit operator bool() const { return ref_ != nullptr; }
  // The raw jobject (global reference); for engine/java only.
  void* Handle() const { return ref_ ? ref_->handle : nullptr; }
  // Takes ownership of a global reference.
  static Object FromGlobal(void* globalRef);
  // Same Java object (JNI IsSameObject).
  bool SameAs(const Object& other) const;
  friend bool operator==(const Object& a, const Object& b) { return a.SameAs(b); }

 private:
  struct Ref {
    void* handle;
    ~Ref();
  };
  std::shared_ptr<Ref> ref_;
};

}  // namespace engine::java
