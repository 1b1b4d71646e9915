#pragma once
// LuaRef: a Lua value held from C++ through a registry reference. Copies share the reference;
// Release() drops it for every copy at once, after which the value reads nil. The table helpers
// (Get, Set, GetPath, Has, Length, Pairs) and function calls (Call, CallMethod) live here too.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/lua/LuaError.h"
#include "engine/lua/Primitives.h"

namespace engine::lua {

namespace detail {

struct RefSlot {
  std::shared_ptr<StateCore> core;  // keeps the Lua state open while the reference lives
  lua_State* L = nullptr;           // main thread of the state
  int ref = -2;                     // LUA_NOREF
  bool released = false;
  RefSlot* prevSlot = nullptr;  // every live slot of a state, so that closing it can clear them
  RefSlot* nextSlot = nullptr;
  void Link();
  void Unlink();
  RefSlot() = default;
  RefSlot(const RefSlot&) = delete;
  RefSlot& operator=(const RefSlot&) = delete;
  ~RefSlot();
};

// Sets the stack top of L back to `top` when it leaves scope.
class TopRestorer {
 public:
  TopRestorer(lua_State* L, int top) : L_(L), top_(top) {}
  ~TopRestorer() { SetTop(L_, top_); }
  TopRestorer(const TopRestorer&) = delete;
  TopRestorer& operator=(const TopRestorer&) = delete;

 private:
  lua_State* L_;
  int top_;
};

// Restores the stack top of L when it leaves scope.
class StackGuard {
 public:
  explicit StackGuard(lua_State* L) : L_(L), top_(Top(L)) {}
  ~StackGuard() { SetTop(L_, top_); }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* L_;
  int top_;
};

}  // namespace detail

class LuaRef {
 public:
  LuaRef() = default;
  // References the value at idx of L (any thread of the state).
  static LuaRef FromStack(lua_State* L, int idx);
  // The same, sharing same's reference when it holds the very value at idx (no new registry slot).
  static LuaRef FromStackOrShare(lua_State* L, int idx, const LuaRef* same);
  // A C++ value converted into the state of L.
  template <class T>
  static LuaRef Make(lua_State* L, T&& value);

  // Pushes the value onto L (nil when released or empty). L must belong to the same state.
  void Push(lua_State* L) const;
  Type type() const;
  bool IsNil() const { return type() == Type::Nil; }
  bool IsTable() const { return type() == Type::Table; }
  bool IsFunction() const { return type() == Type::Function; }
  bool IsReleased() const { return slot_ != nullptr && slot_->released; }
  // Unrefs the value for this reference and all its copies.
  void Release();
  // Main thread of the state, null for an empty or released reference.
  lua_State* state() const { return slot_ ? slot_->L : nullptr; }

  // The value converted to T; throws LuaError when it does not convert.
  template <class T>
  T As() const;

  // t[key] (metamethods honoured), converted to T.
  template <class T = LuaRef, class K>
  T Get(const K& key) const;
  // t[key] = value (metamethods honoured).
  template <class K, class V>
  void Set(const K& key, V&& value) const;
  // t.a.b.c; nil as soon as a step is not a table.
  template <class T = LuaRef>
  T GetPath(std::string_view path) const;
  // t[key] ~= nil; false for values that are not tables.
  template <class K>
  bool Has(const K& key) const;
  // Raw length (#t without __len).
  size_t Length() const;
  // Snapshot of the raw key/value pairs.
  std::vector<std::pair<LuaRef, LuaRef>> Pairs() const;
  void SetMetatable(const LuaRef& metatable) const;
  LuaRef GetMetatable() const;
  // tostring(value), __tostring honoured.
  std::string ToString() const;

  // f(args...). R is void, one type, or std::tuple of types for several results.
  template <class R = void, class... A>
  R Call(A&&... args) const;
  // t:name(args...).
  template <class R = void, class... A>
  R CallMethod(std::string_view name, A&&... args) const;

  // Raw equality of the referenced values.
  bool operator==(const LuaRef& other) const;
  // Whether both are copies of one reference (no Lua access; see FromStackOrShare).
  bool SharesWith(const LuaRef& other) const { return slot_ != nullptr && slot_ == other.slot_; }

 private:
  // Main thread for an operation; throws LuaError for empty or released references.
  lua_State* Prepare(const char* action) const {
    if (slot_ != nullptr && slot_->L != nullptr) return slot_->L;
    ThrowUnusable(action);
  }
  [[noreturn]] void ThrowUnusable(const char* action) const;
  template <class R, class... A>
  R CallGeneric(lua_State* L, A&&... args) const;
  std::shared_ptr<detail::RefSlot> slot_;
};

using LuaTable = LuaRef;
using LuaFunction = LuaRef;

// A chunk's or function's results, pushed as several values.
struct MultiValue {
  std::vector<LuaRef> values;
};

// The remaining arguments of a call, each read as T (nil is no T); the last parameter only.
template <class T>
struct Rest {
  std::vector<T> values;
};

// True for a host engine object that is not destroyed; false for nil, destroyed objects and
// anything that is not an engine object.
bool IsLiveObject(const LuaRef& value);
bool IsLiveObject(lua_State* L, int idx);

}  // namespace engine::lua

// Conversions and the template members above.
#include "engine/lua/Stack.h"
