#include "engine/java/Object.h"

#include "engine/java/JniSupport.h"
#include "engine/java/Vm.h"

namespace engine::java {

Object Object::FromGlobal(void* globalRef) {
  Object o;
  if (globalRef != nullptr) o.ref_ = std::shared_ptr<Ref>(new Ref{globalRef});
  return o;
}

Object::Ref::~Ref() {
  if (handle == nullptr || !Vm::IsReady()) return;
  try {
    detail::Env()->DeleteGlobalRef(static_cast<jobject>(handle));
  } catch (...) {
    // Thread cannot attach any more (process exit): the reference goes with the VM.
  }
}

bool Object::SameAs(const Object& other) const {
  if (IsNull() || other.IsNull()) return IsNull() == other.IsNull();
  return detail::Env()->IsSameObject(detail::Raw(*this), detail::Raw(other)) == JNI_TRUE;
}

}  // namespace engine::java
