#pragma once
// Strict member reading and writing for records declared with S_JSON_RECORD_STRICT: a missing or
// null member keeps its value, a member of the wrong type throws nlohmann::json::type_error
// naming the member (the caller decides whether that makes the whole text absent or kept aside).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Master::json_strict {

using ojson = nlohmann::ordered_json;

[[noreturn]] inline void Fail(const std::string& what) {
  throw nlohmann::ordered_json::type_error::create(302, what, nullptr);
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// A string-keyed map that keeps insertion order (nlohmann::ordered_map and types built on it).
template <class T, class = void>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<T, std::void_t<typename T::key_type, typename T::mapped_type>>
    : std::is_same<typename T::key_type, std::string> {};

template <class T>
void ReadInteger(const ojson& v, T& out, const char* key) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) Fail(std::string(key) + " is out of range");
      out = static_cast<T>(u);
      return;
    }
    auto i = v.get<int64_t>();
    if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        i > static_cast<int64_t>(std::numeric_limits<T>::max()))
      Fail(std::string(key) + " is out of range");
    out = static_cast<T>(i);
    return;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Whole numbers written as floats (1.0) are accepted; fractions are not an integer.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(std::numeric_limits<T>::min()) ||
        d > static_cast<double>(std::numeric_limits<T>::max()))
      Fail(std::string(key) + " is not an integer");
    out = static_cast<T>(d);
    return;
  }
  Fail(std::string(key) + " must be a number");
}

// Reads one value; `key` names the member in errors.
template <class T>
void ReadValue(const ojson& v, T& out, const char* key) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) Fail(std::string(key) + " must be a boolean");
    out = v.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    ReadInteger(v, raw, key);
    out = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T>) {
    ReadInteger(v, out, key);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!v.is_number()) Fail(std::string(key) + " must be a number");
    out = static_cast<T>(v.get<double>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) Fail(std::string(key) + " must be a string");
    out = v.get<std::string>();
  } else if constexpr (IsOptional<T>::value) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    typename T::value_type value{};
    ReadValue(v, value, key);
    out = std::move(value);
  } else if constexpr (IsVector<T>::value) {
    if (!v.is_array()) Fail(std::string(key) + " must be an array");
    T list;
    list.reserve(v.size());
    for (const auto& e : v) {
      typename T::value_type item{};
      ReadValue(e, item, key);
      list.push_back(std::move(item));
    }
    out = std::move(list);
  } else if constexpr (IsStringMap<T>::value) {
    if (!v.is_object()) Fail(std::string(key) + " must be an object");
    T m;
    for (auto e = v.begin(); e != v.end(); ++e) {
      typename T::mapped_type value{};
      ReadValue(e.value(), value, key);
      m[e.key()] = std::move(value);
    }
    out = std::move(m);
  } else {
    if (!v.is_object()) Fail(std::string(key) + " must be an object");
    from_json(v, out);
  }
}

// Reads member `key` of object `j` into `out`; absent or null keeps `out`.
template <class T>
void Read(const ojson& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  ReadValue(*it, out, key);
}

// A float written with its shortest decimal form (0.3f as 0.3).
inline double FloatForJson(float f) {
  if (!std::isfinite(f)) return 0.0;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  return d;
}

// One member as JSON: floats in their shortest form, an empty optional as null, maps in
// insertion order; everything else through its to_json.
template <class T>
ojson Write(const T& v) {
  if constexpr (std::is_same_v<T, float>) {
    return FloatForJson(v);
  } else if constexpr (IsOptional<T>::value) {
    return v ? Write(*v) : ojson();
  } else if constexpr (IsStringMap<T>::value) {
    ojson o = ojson::object();
    auto& members = o.get_ref<ojson::object_t&>();
    for (const auto& [k, value] : v) members.emplace_back(k, Write(value));
    return o;
  } else {
    return ojson(v);
  }
}

inline void CheckObject(const ojson& j, const char* type) {
  if (!j.is_object()) Fail(std::string(type) + " must be an object");
}

// Hooks a record may declare (in its own namespace, before its S_JSON_RECORD_STRICT line) for
// what its member list cannot say: checks and repairs after reading, derived or null members
// after writing.
template <class T>
void JsonRecordLoaded(T&) {}
template <class T>
void JsonRecordSaved(ojson&, const T&) {}

}  // namespace Master::json_strict
