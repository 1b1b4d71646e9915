#pragma once
// A failed Java operation: no VM, a missing class or member, or an exception thrown in Java.
#include <stdexcept>
#include <string>

namespace engine::java {

class JavaError : public std::runtime_error {
 public:
  explicit JavaError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine::java
