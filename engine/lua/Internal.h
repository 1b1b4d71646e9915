#pragma once
// Shared by the binding's .cpp files only: the state behind a lua_State and the C functions
// the installer puts into metatables.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/ClassInfo.h"

namespace engine::lua::detail {

using ModuleLoaderFn = std::function<std::optional<std::string>(const std::string&, std::string&)>;

// One Lua state. Reachable from every thread of the state through the extra space; kept alive
// by the State wrapper and by every LuaRef into it.
struct RefSlot;

struct StateCore : std::enable_shared_from_this<StateCore> {
  lua_State* L = nullptr;
  const Api* api = nullptr;
  uint64_t apiSerial = 0;
  std::vector<int> metatables;  // registry references, by class index
  // Metatables without __gc for values held inside their userdata, made on first use from the
  // class metatable they copy (first: that metatable's reference).
  std::vector<std::pair<int, int>> inlineMetatables;
  int cacheRef = -2;  // weak table: object address -> userdata
  // Userdata that hold nothing (statics, objects reached by a plain pointer) pushed again: kept
  // in a registry slot each, so that the next push of the same (address, class) is one read.
  // Such a userdata owns nothing, so keeping it alive changes nothing but its lifetime; it is
  // the one the weak table holds for its address while it sits here.
  struct HotBox {
    void* ptr = nullptr;
    const ClassInfo* cls = nullptr;
    int ref = -2;  // registry slot, made on first use and reused
  };
  static constexpr size_t kHotBoxes = 64;
  std::array<HotBox, kHotBoxes> hotBoxes;
  static size_t HotSlot(const void* p) {
    auto v = reinterpret_cast<uintptr_t>(p);
    return (v >> 4 ^ v >> 10) & (kHotBoxes - 1);
  }
  int hostFunctionMeta = -2;  // metatable of std::function boxes
  ModuleLoaderFn moduleLoader;
  bool searcherInstalled = false;
  RefSlot* slots = nullptr;  // head of the live references into this state
  bool closing = false;

  StateCore();
  ~StateCore();
  StateCore(const StateCore&) = delete;
  StateCore& operator=(const StateCore&) = delete;
};

StateCore* RawCore(lua_State* L);

// "a.b.c" -> {"a", "b", "c"}.
std::vector<std::string> SplitPath(const std::string& path);

// Errors of C functions: filed while C++ objects live, raised once they are gone.
void StoreError(const char* message, bool where) noexcept;
void StoreArgError(const std::string& function, const ArgError& e) noexcept;
int RaiseStoredError(lua_State* L);
void PushStoredError(lua_State* L);

// lua_CFunctions used by the installer.
int Dispatch(lua_State* L);          // upvalue 1: BoundFunction*
int InstanceIndex(lua_State* L);     // upvalues: methods table, properties table
int InstanceNewIndex(lua_State* L);  // upvalues: properties table, ClassInfo*
int StaticIndex(lua_State* L);       // upvalue: static properties table
int StaticNewIndex(lua_State* L);    // upvalues: static properties table, ClassInfo*
int BoxGc(lua_State* L);
int BoxEq(lua_State* L);
int BoxToString(lua_State* L);

}  // namespace engine::lua::detail
