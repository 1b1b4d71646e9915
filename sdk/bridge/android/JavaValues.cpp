/*
 * Converts values between the bridge's SdkObject and boxed Java values. A Java object travels as
 * an SdkHandle tagged kJavaObjectType, and JavaObjectOf reads that tag to recover it, so an object
 * that came in through FromJava can go back out through ToJava. Values of other types pass through
 * the visitors as they are.
 */
#include "sdk/bridge/android/JavaValues.h"

#include "engine/base/Debug.h"
#include "sdk/bridge/android/AndroidCall.h"

namespace sdk::bridge::android {

namespace ej = engine::java;

SdkObject WrapJava(const ej::Object& object) {
  if (object.IsNull()) return {};
  return SdkObject(std::make_shared<ej::Object>(object), kJavaObjectType);
}

std::optional<ej::Object> JavaObjectOf(const SdkObject& value) {
  const SdkHandle* handle = value.Get<SdkHandle>();
  if (handle == nullptr || !handle->ptr) return std::nullopt;
  // The handle's pointer carries no type of its own, so the tag alone decides the cast: whatever
  // is tagged kJavaObjectType has to hold an ej::Object, as WrapJava makes it.
  if (handle->typeName == kJavaObjectType) return *static_cast<const ej::Object*>(handle->ptr.get());
  if (handle->typeName == AndroidCall::kTypeName)
    return static_cast<const AndroidCall*>(handle->ptr.get())->javaObject();
  return std::nullopt;
}

SdkObject FromJava(const ej::Value& value) {
  return std::visit(
      [](const auto& v) -> SdkObject {
        using T = std::decay_t<decltype(v)>;
        // A monostate and a null Object both come out as an empty SdkObject.
        if constexpr (std::is_same_v<T, std::monostate>) return {};
        else if constexpr (std::is_same_v<T, ej::Object>) return WrapJava(v);
        else return SdkObject(v);
      },
      value);
}

ej::Value ToJava(const SdkObject& value) {
  return std::visit(
      [&](const auto& v) -> ej::Value {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, SdkHandle>) {
          if (auto object = JavaObjectOf(value)) return *object;
          engine::Debug::LogWarning("AndroidBridge->no Java form for " + v.typeName + "; passed as null");
          return std::monostate{};
        } else {
          return v;
        }
      },
      value.storage());
}

std::string ArgText(const ej::Value& value) {
  if (const auto* object = std::get_if<ej::Object>(&value)) return ej::ValueText(*object);
  return FromJava(value).ToString();
}

}  // namespace sdk::bridge::android
