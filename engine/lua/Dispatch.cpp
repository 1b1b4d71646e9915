// The C functions Lua calls: bound functions, member lookup on host objects and class tables,
// and the host object metamethods. Each catches C++ exceptions, lets every C++ object go, and
// only then raises the Lua error.
#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "engine/lua/Internal.h"
#include "engine/lua/LuaRef.h"

namespace engine::lua::detail {

namespace {
// Carries the message from a catch handler to the raise. lua_error may leave by a long jump that
// skips destructors, so the text must not live in a local string of the raising function.
thread_local std::string t_error;
// Tells whether the script position is put before the message.
thread_local bool t_where = false;

// Only true strings are read directly: lua_tostring would turn a number into a string in place on
// the stack.
std::string KeyText(lua_State* L, int idx) {
  if (lua_type(L, idx) == LUA_TSTRING) return lua_tostring(L, idx);
  return Describe(L, idx);
}

// Describes all arguments from stack index 1, so a method's self is part of the list.
[[noreturn]] void ThrowNoOverload(lua_State* L, const BoundFunction& set, int nargs) {
  std::string types;
  for (int i = 1; i <= nargs; ++i) types += (i > 1 ? ", " : "") + Describe(L, i);
  throw HostError("no overload of '" + set.name + "' takes (" + types + ")");
}

// With minArgs 1 and maxArgs 2, one or two arguments pass; a negative maxArgs sets no upper limit.
// Self counts, as it does in lua_gettop.
bool TakesCount(const BoundFunction& o, int nargs) {
  return nargs >= o.minArgs && (o.maxArgs < 0 || nargs <= o.maxArgs);
}

int CallOverloaded(lua_State* L, const BoundFunction& set) {
  int nargs = lua_gettop(L);
  // Most calls leave one overload by their number of arguments: it reads them only once, in its
  // call. Its reading fails exactly where its score would be 0, and then nothing has run yet.
  const BoundFunction* only = nullptr;
  // `only` ends up as the last overload that fits, so it means something only when the count is
  // exactly one.
  int candidates = 0;
  for (const auto& o : set.overloads) {
    if (TakesCount(*o, nargs)) {
      only = o.get();
      ++candidates;
    }
  }
  if (candidates == 0) ThrowNoOverload(L, set, nargs);
  if (candidates == 1) {
    try {
      return only->invoke(L, *only);
    } catch (const ArgError&) {
      // The score tells two failures apart. Above 0, the arguments as a whole fit and the original
      // error is more precise; at 0, the script gets the list of types it passed.
      if (only->match(L, *only, nargs) > 0) throw;
      ThrowNoOverload(L, set, nargs);
    }
  }
  const BoundFunction* best = nullptr;
  // Starting at 0 with a strict comparison rejects overloads that do not match and lets the
  // earlier one win a tie: scores 1, 2, 2 choose the second.
  int bestScore = 0;
  for (const auto& o : set.overloads) {
    if (!TakesCount(*o, nargs)) continue;
    int s = o->match(L, *o, nargs);
    if (s > bestScore) {
      best = o.get();
      bestScore = s;
    }
  }
  if (best == nullptr) ThrowNoOverload(L, set, nargs);
  return best->invoke(L, *best);
}
}  // namespace

// Runs inside catch handlers, so it must not throw. If copying the text runs out of memory, the
// error is still raised, with an empty message.
void StoreError(const char* message, bool where) noexcept {
  try {
    t_error.assign(message);
  } catch (...) { t_error.clear(); }
  t_where = where;
}

// Positions above 0 are script arguments: 2 gives "bad argument #2 to 'Move' (...)". Zero and
// below concern self, where -1 means there was no host object and adds the hint about ':'.
void StoreArgError(const std::string& function, const ArgError& e) noexcept {
  try {
    if (e.pos() <= 0) {
      t_error = "calling '" + function + "' on bad self (" + e.what() + ")";
      if (e.pos() < 0) t_error += " (did you mean ':'?)";  // a method called with '.'
    } else {
      t_error = "bad argument #" + std::to_string(e.pos()) + " to '" + function + "' (" + e.what() + ")";
    }
  } catch (...) { t_error.clear(); }
  t_where = true;
}

// Pushes the bare text, without position and without raising. Passing the length keeps any zero
// bytes in it.
void PushStoredError(lua_State* L) { lua_pushlstring(L, t_error.data(), t_error.size()); }

// Level 1 is the function that called into the host, so the position is the script's line. It is
// pushed first because lua_concat joins in stack order. Does not return to its caller.
int RaiseStoredError(lua_State* L) {
  if (t_where) {
    luaL_where(L, 1);
    lua_pushlstring(L, t_error.data(), t_error.size());
    lua_concat(L, 2);
  } else {
    lua_pushlstring(L, t_error.data(), t_error.size());
  }
  return lua_error(L);
}

// Expands to catch clauses and so must directly follow a try block. The first fitting handler
// wins, hence the specific types stand before std::exception. A LuaError keeps its message as it
// is, with no position added; `fname` is evaluated only for an ArgError.
#define REEL_LUA_CATCH(fname)                   \
  catch (const ArgError& e) {                   \
    StoreArgError(fname, e);                    \
  }                                             \
  catch (const LuaError& e) {                   \
    StoreError(e.message().c_str(), false);     \
  }                                             \
  catch (const std::exception& e) {             \
    StoreError(e.what(), true);                 \
  }                                             \
  catch (...) {                                 \
    StoreError("unknown host exception", true); \
  }

// The first upvalue points at the BoundFunction, which must outlive the Lua closure.
int Dispatch(lua_State* L) {
  const auto* fn = static_cast<const BoundFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  // Stays -1 when an exception was caught. The raise waits until the handler has ended, because
  // only then is the exception object destroyed.
  int n = -1;
  try {
    n = fn->overloads.empty() ? fn->invoke(L, *fn) : CallOverloaded(L, *fn);
  }
  REEL_LUA_CATCH(fn->name)
  if (n >= 0) return n;
  return RaiseStoredError(L);
}

// The checks run in order: a host object at all, still alive, of a fitting class. A derived object
// goes through CastBox because its base part may lie at another address. `box` is set only on
// success.
void* SelfPointer(lua_State* L, const BoundFunction& fn, const Box** box) {
  Box* b = ToBox(L, 1);
  if (b == nullptr) throw ArgError(-1, fn.self->luaName + " expected, got " + Describe(L, 1));  // -1: no object at all
  if (b->IsDead()) ThrowDestroyed(b);
  void* p = b->cls == fn.self ? b->ptr() : CastBox(b, fn.self);
  if (p == nullptr) throw ArgError(0, fn.self->luaName + " expected, got " + Describe(L, 1));
  *box = b;
  return p;
}

// The exact class scores 2 and a derived one 1, so an overload for the object's own class can
// outrank one for its base. A destroyed object still scores by its class.
int MatchSelf(lua_State* L, const BoundFunction& fn) {
  Box* b = ToBox(L, 1);
  if (b == nullptr) return 0;
  if (b->cls == fn.self) return 2;
  return CastBox(b, fn.self) != nullptr ? 1 : 0;
}

namespace {
// The counterpart of SelfPointer for fields: it throws HostError with the field's name, since a
// field access has no argument position to report.
void* PropSelf(lua_State* L, const PropInfo& prop, Box** box) {
  Box* b = ToBox(L, 1);
  if (b == nullptr) throw HostError("bad host object for '" + prop.name + "'");
  if (b->IsDead()) ThrowDestroyed(b);
  void* p = b->cls == prop.self ? b->ptr() : CastBox(b, prop.self);
  if (p == nullptr) throw HostError("bad host object for '" + prop.name + "'");
  *box = b;
  return p;
}

std::string OwnerName(lua_State* L) {
  if (const Box* b = ToBox(L, 1)) return "host object '" + b->cls->name + "'";
  return "'" + Describe(L, 1) + "'";
}
}  // namespace

// The first upvalue's table holds values handed out as they are; the second maps names to PropInfo
// pointers whose getter must run. A name in neither reads as nil, without an error.
int InstanceIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TLIGHTUSERDATA) {
    lua_pushnil(L);
    return 1;
  }
  const auto* prop = static_cast<const PropInfo*>(lua_touserdata(L, -1));
  // Back to object and key, so that the getter starts from a known stack. `prop` is a plain
  // pointer and stays valid after its stack slot is gone.
  lua_settop(L, 2);
  int n = -1;
  try {
    Box* box = nullptr;
    void* self = PropSelf(L, *prop, &box);
    n = prop->get(L, self, box, *prop);
  }
  REEL_LUA_CATCH(prop->name)
  if (n >= 0) return 1;
  return RaiseStoredError(L);
}

// Unlike reading, writing an unknown name is an error, so a misspelt field does not pass
// unnoticed.
int InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  const PropInfo* prop = nullptr;
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA)
    prop = static_cast<const PropInfo*>(lua_touserdata(L, -1));
  // Leaves object, key and new value; the setter is told to read the value at index 3.
  lua_settop(L, 3);
  bool ok = false;
  try {
    if (prop == nullptr) throw HostError("attempt to set unknown field '" + KeyText(L, 2) + "' of " + OwnerName(L));
    if (prop->set == nullptr) throw HostError("attempt to set read-only field '" + prop->name + "' of " + OwnerName(L));
    Box* box = nullptr;
    void* self = PropSelf(L, *prop, &box);
    // A failed conversion does not know which field it was for, so it is rethrown here with the
    // field's name.
    try {
      prop->set(L, self, box, *prop, 3);
    } catch (const ConversionError& e) {
      throw HostError("bad value for field '" + prop->name + "' (" + e.what() + ")");
    }
    ok = true;
  }
  REEL_LUA_CATCH(prop != nullptr ? prop->name : std::string("?"))
  if (ok) return 0;
  return RaiseStoredError(L);
}

// Static members have no object, so the getter receives null for both self and box. Unknown names
// read as nil.
int StaticIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) {
    lua_pushnil(L);
    return 1;
  }
  const auto* prop = static_cast<const PropInfo*>(lua_touserdata(L, -1));
  lua_settop(L, 2);
  int n = -1;
  try {
    n = prop->get(L, nullptr, nullptr, *prop);
  }
  REEL_LUA_CATCH(prop->name)
  if (n >= 0) return 1;
  return RaiseStoredError(L);
}

int StaticNewIndex(lua_State* L) {
  // The class is needed only for the error texts, since no object is at hand to name it.
  const auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
  lua_pushvalue(L, 2);
  const PropInfo* prop = nullptr;
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA)
    prop = static_cast<const PropInfo*>(lua_touserdata(L, -1));
  lua_settop(L, 3);
  bool ok = false;
  try {
    if (prop == nullptr)
      throw HostError("attempt to set unknown static field '" + KeyText(L, 2) + "' of '" + cls->name + "'");
    if (prop->set == nullptr)
      throw HostError("attempt to set read-only field '" + prop->name + "' of '" + cls->name + "'");
    try {
      prop->set(L, nullptr, nullptr, *prop, 3);
    } catch (const ConversionError& e) {
      throw HostError("bad value for field '" + prop->name + "' (" + e.what() + ")");
    }
    ok = true;
  }
  REEL_LUA_CATCH(prop != nullptr ? prop->name : std::string("?"))
  if (ok) return 0;
  return RaiseStoredError(L);
}

// Lua owns the memory of the userdata, so the box is destroyed in place and not freed. This gives
// up its share in `keep`.
int BoxGc(lua_State* L) {
  if (Box* b = ToBox(L, 1)) {
    b->magic = 0;
    b->~Box();
  }
  return 0;
}

// Anything that is not a host object compares unequal.
int BoxEq(lua_State* L) {
  const Box* a = ToBox(L, 1);
  const Box* b = ToBox(L, 2);
  bool same = false;
  if (a != nullptr && b != nullptr) {
    // Two boxes of engine objects with the same `life` are one object, whatever classes they were
    // boxed as.
    if (a->life != nullptr && a->life == b->life && a->cls->isObject && b->cls->isObject) {
      same = true;
    } else if (a->cls == b->cls && IsInlineBox(a) && IsInlineBox(b)) {
      same = std::memcmp(a->ptr(), b->ptr(), kInlineBytes) == 0;  // two copies of one handle
    } else {
      // The same object may be boxed once as its class and once as a base, at different addresses.
      // Casting in both directions covers either order.
      same = (a->cls == b->cls && a->ptr() == b->ptr()) || CastBox(a, b->cls) == b->ptr() ||
             CastBox(b, a->cls) == a->ptr();
    }
  }
  lua_pushboolean(L, same ? 1 : 0);
  return 1;
}

// Engine objects show their name, even when destroyed, so `life` must still be readable then.
// Other boxes show their address.
int BoxToString(lua_State* L) {
  const Box* b = ToBox(L, 1);
  if (b == nullptr) {
    lua_pushliteral(L, "host object");
  } else if (b->cls->isObject && b->life != nullptr) {
    lua_pushfstring(L, "%s: %s%s", b->cls->name.c_str(), b->life->name().c_str(),
                    b->life->IsDestroyed() ? " (destroyed)" : "");
  } else {
    lua_pushfstring(L, "%s: %p", b->cls->name.c_str(), b->ptr());
  }
  return 1;
}

}  // namespace engine::lua::detail

namespace engine::lua {

// A box of a class that is no engine object gives false, even while the owner in `life` is alive.
bool IsLiveObject(lua_State* L, int idx) {
  const Box* b = detail::ToBox(L, idx);
  return b != nullptr && b->cls->isObject && b->life != nullptr && !b->life->IsDestroyed();
}

// A reference without a Lua state counts as not live. Otherwise its value is pushed just for the
// test, at the top of the stack.
bool IsLiveObject(const LuaRef& value) {
  lua_State* L = value.state();
  if (L == nullptr) return false;
  detail::StackGuard guard(L);
  value.Push(L);
  return IsLiveObject(L, -1);
}

}  // namespace engine::lua
