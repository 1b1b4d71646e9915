#pragma once
// A boxed Java value: null, Boolean, Integer, Long, Float, Double, String or any other object.
#include <cstdint>
#include <string>
#include <variant>

#include "engine/java/Object.h"

namespace engine::java {

using Value = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, Object>;

// Text of a value as the host logs it ("True"/"False", numbers, text; objects via toString()).
std::string ValueText(const Value& value);

}  // namespace engine::java
