#pragma once
// The one exception type for errors raised inside Lua and seen from C++.
#include <stdexcept>
#include <string>

namespace engine::lua {

class LuaError : public std::runtime_error {
 public:
  explicit LuaError(std::string message, std::string traceback = {});

  // The Lua error message ("chunk:3: attempt to index a nil value").
  const std::string& message() const { return message_; }
  // "stack traceback:\n\t..." of the failing call, empty when none was taken.
  const std::string& traceback() const { return traceback_; }

 private:
  std::string message_;
  std::string traceback_;
};

}  // namespace engine::lua
