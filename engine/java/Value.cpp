/*
 * Turns a boxed value into log text by picking, at compile time, one branch for the type the
 * variant holds.
 */
#include "engine/java/Value.h"

#include <sstream>

#include "engine/java/Java.h"

namespace engine::java {

std::string ValueText(const Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return "null";
        else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
        else if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, Object>) {
          // A toString() that throws a standard exception yields "null", the same text as an empty
          // value, so logging goes on.
          try {
            return ToString(v);
          } catch (const std::exception&) { return "null"; }
        } else {
          std::ostringstream out;
          out << v;
          return out.str();
        }
      },
      value);
}

}  // namespace engine::java
