#pragma once
// State: owns one Lua state with the standard libraries open.
//
//   engine::lua::State lua;
//   engine::lua::Api::Get().Install(lua);
//   auto results = lua.DoString("return 1 + 1", "EnterGate");   // results[0].As<int>() == 2
//
// The state closes when the wrapper and every LuaRef into it are gone, so callbacks kept by host
// objects stay callable after the wrapper is dropped.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lua/LuaRef.h"

namespace engine::lua {

class State {
 public:
  // Finds the source of a module for `require`; nullopt (with an optional reason in errorOut)
  // when it has none. With a source, a text left in errorOut is the chunk name ("@file.lua").
  using ModuleLoader = std::function<std::optional<std::string>(const std::string& moduleName, std::string& errorOut)>;

  State();
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Runs a chunk (text or bytes) in env, or in the global table when env is nil; returns its
  // results. Compile and run errors throw LuaError.
  std::vector<LuaRef> DoString(std::string_view code, const std::string& chunkName = "chunk", const LuaRef& env = {});
  // Runs a file from disk (chunk name "@" + path).
  std::vector<LuaRef> DoFile(const std::string& path, const LuaRef& env = {});
  // Compiles a chunk into a function without running it.
  LuaRef LoadChunk(std::string_view code, const std::string& chunkName = "chunk", const LuaRef& env = {});

  LuaRef Globals() const;
  template <class T = LuaRef>
  T GetGlobal(const std::string& name) const {
    return Globals().Get<T>(name);
  }
  template <class V>
  void SetGlobal(const std::string& name, V&& value) {
    Globals().Set(name, std::forward<V>(value));
  }
  LuaRef NewTable();
  // A C++ value as a Lua value of this state.
  template <class T>
  LuaRef MakeValue(T&& value) {
    return LuaRef::Make(RawState(), std::forward<T>(value));
  }

  // Housekeeping: one bounded incremental collection step (nothing when the collector is
  // ahead of the garbage); true when it finished a cycle.
  bool Collect();
  void FullCollect();
  // Memory in use by Lua.
  int MemoryKiB() const;
  size_t MemoryBytes() const;

  // Installs (or replaces) the host searcher, placed first in package.searchers. A found chunk is
  // loaded with the chunk name the loader gave, else the module name.
  void SetModuleLoader(ModuleLoader loader);

  lua_State* RawState() const;

  // Closes the state now, even while the host still holds references into it (they read as
  // released afterwards). Breaks the cycles of host objects owned by Lua that hold Lua values.
  void Close();
  bool IsClosed() const;

 private:
  std::shared_ptr<detail::StateCore> core_;
};

}  // namespace engine::lua
