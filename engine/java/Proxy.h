#pragma once
// A Java object implementing an interface by name whose method calls reach a host handler,
// on whichever Java thread calls them. Methods the handler leaves (nullopt) get Java's
// defaults (toString, hashCode, equals; null or zero otherwise).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/Object.h"
#include "engine/java/Value.h"

namespace engine::java {

class Proxy {
 public:
  using Handler = std::function<std::optional<Value>(const std::string& method, const std::vector<Value>& args)>;

  // Throws JavaError when the interface or the bridge classes are missing.
  Proxy(const std::string& interfaceName, Handler handler);
  ~Proxy();
  Proxy(const Proxy&) = delete;
  Proxy& operator=(const Proxy&) = delete;

  const Object& object() const { return object_; }

 private:
  int64_t id_;
  Object object_;
};

}  // namespace engine::java
