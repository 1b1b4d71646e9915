#pragma once
// A value handed across the SDK bridge: none, a number, a bool, a text or an
// opaque host handle tagged with a type name.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace sdk {

struct SdkHandle {
  std::shared_ptr<void> ptr;
  std::string typeName;
  bool operator==(const SdkHandle& o) const { return ptr == o.ptr && typeName == o.typeName; }
};

// Shortest round-trip text of a number.
std::string FloatText(float v);
std::string FloatText(double v);

class SdkObject {
 public:
  enum class Kind { None, Int32, Int64, Float, Double, Bool, Text, Handle };
  using Storage = std::variant<std::monostate, int32_t, int64_t, float, double, bool, std::string, SdkHandle>;

  SdkObject() = default;
  SdkObject(int32_t v) : _v(v) {}
  SdkObject(int64_t v) : _v(v) {}
  SdkObject(float v) : _v(v) {}
  SdkObject(double v) : _v(v) {}
  SdkObject(bool v) : _v(v) {}
  SdkObject(std::string v) : _v(std::move(v)) {}
  SdkObject(const char* v) : _v(std::string(v ? v : "")) {}
  SdkObject(std::shared_ptr<void> handle, std::string typeName)
      : _v(SdkHandle{std::move(handle), std::move(typeName)}) {}

  Kind kind() const { return static_cast<Kind>(_v.index()); }
  bool IsNone() const { return _v.index() == 0; }
  const Storage& storage() const { return _v; }

  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(_v);
  }
  template <class T>
  const T* Get() const {
    return std::get_if<T>(&_v);
  }

  // Handle access (empty when the object holds something else).
  std::shared_ptr<void> handle() const;
  std::string TypeName() const;  // "Int32", "String"... or the handle's type name
  // Default text form: numbers as printed, bools "True"/"False", none "null".
  std::string ToString() const;

  bool operator==(const SdkObject& o) const { return _v == o._v; }

 private:
  Storage _v;
};

}  // namespace sdk
