#pragma once
// Conversions between bridge values (SdkObject) and boxed Java values.
#include <optional>
#include <string>

#include "engine/java/Object.h"
#include "engine/java/Value.h"
#include "sdk/SdkObject.h"

namespace sdk::bridge::android {

// Type name of SdkObject handles that hold a Java object.
inline constexpr const char* kJavaObjectType = "AndroidJavaObject";

SdkObject WrapJava(const engine::java::Object& object);
// The Java object held by a handle (a Java object, or the callback object's proxy).
std::optional<engine::java::Object> JavaObjectOf(const SdkObject& value);

// Boxed Java value → bridge value (Java objects become handles).
SdkObject FromJava(const engine::java::Value& value);
// Bridge value → Java by run-time type: numbers, bools and texts boxed, Java objects as they
// are, none as null. A host handle with no Java side is passed as null (logged).
engine::java::Value ToJava(const SdkObject& value);

// Text of a callback argument for the log lines.
std::string ArgText(const engine::java::Value& value);

}  // namespace sdk::bridge::android
