/*
 * Gives a tagged value its text forms: a type name, a default text and the shortest digits of a
 * floating-point number. Both switches run on kind(), which casts the variant's index to the enum,
 * so Kind and Storage must list their alternatives in the same order; otherwise std::get would
 * throw.
 */
#include "sdk/SdkObject.h"

#include <charconv>

namespace sdk {

namespace {
// Shortest text that reads back to the same value ("-1", "0.5").
template <class T>
std::string Shortest(T v) {
  // The shortest form of a double fits well within 64 characters, so the error code is not read.
  // to_chars writes no terminator; r.ptr marks the end.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

// Kept apart from the double overload because widening adds digits: 0.1f gives "0.1" here but
// "0.10000000149011612" as a double.
std::string FloatText(float v) { return Shortest(v); }
std::string FloatText(double v) { return Shortest(v); }

std::shared_ptr<void> SdkObject::handle() const {
  if (auto* h = std::get_if<SdkHandle>(&_v)) return h->ptr;
  return {};
}

std::string SdkObject::TypeName() const {
  switch (kind()) {
    case Kind::None: return "null";
    case Kind::Int32: return "Int32";
    case Kind::Int64: return "Int64";
    case Kind::Float: return "Single";
    case Kind::Double: return "Double";
    case Kind::Bool: return "Boolean";
    case Kind::Text: return "String";
    case Kind::Handle: return std::get<SdkHandle>(_v).typeName;
  }
  return "null";
}

std::string SdkObject::ToString() const {
  switch (kind()) {
    case Kind::None: return "null";
    case Kind::Int32: return std::to_string(std::get<int32_t>(_v));
    case Kind::Int64: return std::to_string(std::get<int64_t>(_v));
    case Kind::Float: return FloatText(std::get<float>(_v));
    case Kind::Double: return FloatText(std::get<double>(_v));
    case Kind::Bool: return std::get<bool>(_v) ? "True" : "False";
    case Kind::Text: return std::get<std::string>(_v);
    case Kind::Handle: return std::get<SdkHandle>(_v).typeName;
  }
  return "null";
}

}  // namespace sdk
