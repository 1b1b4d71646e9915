/*
 * Joins message and traceback for what() before the constructor moves both strings into members,
 * as the base class is initialised first.
 */
#include "engine/lua/LuaError.h"

namespace engine::lua {

namespace {
std::string Join(const std::string& message, const std::string& traceback) {
  return traceback.empty() ? message : message + "\n" + traceback;
}
}  // namespace

LuaError::LuaError(std::string message, std::string traceback)
    : std::runtime_error(Join(message, traceback)), message_(std::move(message)), traceback_(std::move(traceback)) {}

}  // namespace engine::lua
