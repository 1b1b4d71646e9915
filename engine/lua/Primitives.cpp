/*
 * Does the stack work behind the binding templates: checked reads, overload scores, host objects
 * boxed as userdata, and protected calls. PushCached finds the userdata of an address, AdoptOwner
 * gives it an owner and PushNewBox makes a new one; the per-state tables they use hang off the
 * StateCore that RawCore reads out of the Lua state. Calls push MessageHandler below the function,
 * and on failure ThrowCallError joins the error with the traceback that the handler filed in the
 * registry. C++ exceptions from host functions go the other way and become Lua errors in
 * HostFunctionCall.
 */
#include "engine/lua/Primitives.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>

#include "engine/lua/Api.h"
#include "engine/lua/Internal.h"
#include "engine/lua/LuaRef.h"

namespace engine::lua::detail {

// TypeOf and the raw getters cast Lua's type codes straight to Type, so the numbers must agree.
static_assert(int(Type::None) == LUA_TNONE && int(Type::Nil) == LUA_TNIL && int(Type::Boolean) == LUA_TBOOLEAN &&
              int(Type::LightUserdata) == LUA_TLIGHTUSERDATA && int(Type::Number) == LUA_TNUMBER &&
              int(Type::String) == LUA_TSTRING && int(Type::Table) == LUA_TTABLE &&
              int(Type::Function) == LUA_TFUNCTION && int(Type::Userdata) == LUA_TUSERDATA &&
              int(Type::Thread) == LUA_TTHREAD);
static_assert(Results<MultiValue>::count == LUA_MULTRET);
static_assert(LUA_EXTRASPACE >= sizeof(void*));

namespace {
// Its address is the registry key under which MessageHandler leaves the traceback for
// ThrowCallError; the value is unused.
char g_tracebackKey;
}

Type TypeOf(lua_State* L, int idx) { return static_cast<Type>(lua_type(L, idx)); }
int Top(lua_State* L) { return lua_gettop(L); }
void SetTop(lua_State* L, int top) { lua_settop(L, top); }
int AbsIndex(lua_State* L, int idx) { return lua_absindex(L, idx); }
void PushNil(lua_State* L) { lua_pushnil(L); }
void PushBool(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
void PushInteger(lua_State* L, int64_t v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
void PushNumber(lua_State* L, double v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
void PushString(lua_State* L, const char* s, size_t len) { lua_pushlstring(L, s, len); }

std::string Describe(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE: return "no value";
    case LUA_TNUMBER: {
      // Converts a copy, because lua_tolstring turns a number into a string in its own slot.
      lua_pushvalue(L, idx);
      size_t len = 0;
      const char* s = lua_tolstring(L, -1, &len);
      std::string out = "number " + std::string(s, len);
      lua_pop(L, 1);
      return out;
    }
    case LUA_TUSERDATA: {
      if (const Box* b = ToBox(L, idx)) return b->cls->luaName;
      if (luaL_getmetafield(L, idx, "__name") == LUA_TSTRING) {
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
      }
      return "userdata";
    }
    default: return luaL_typename(L, idx);
  }
}

void ThrowExpected(lua_State* L, int idx, const char* expected) {
  throw ConversionError(std::string(expected) + " expected, got " + Describe(L, idx));
}

bool CheckBool(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TBOOLEAN) ThrowExpected(L, idx, "boolean");
  return lua_toboolean(L, idx) != 0;
}

bool ToBoolean(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }

int64_t CheckInteger(lua_State* L, int idx, int64_t min, int64_t max) {
  if (lua_type(L, idx) != LUA_TNUMBER) ThrowExpected(L, idx, "integer");
  int isnum = 0;
  lua_Integer v = lua_tointegerx(L, idx, &isnum);  // exact only: 3.0 converts, 3.5 does not
  if (isnum == 0) ThrowExpected(L, idx, "integer");
  if (v < min || v > max) {
    throw ConversionError("integer in [" + std::to_string(min) + ", " + std::to_string(max) + "] expected, got " +
                          std::to_string(v));
  }
  return v;
}

double CheckNumber(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TNUMBER) ThrowExpected(L, idx, "number");
  return lua_tonumber(L, idx);
}

// The type test keeps out numbers, which lua_tolstring would accept and rewrite as strings. The
// view points into Lua's own memory, so it is valid only while the string stays reachable in Lua.
std::string_view CheckString(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TSTRING) ThrowExpected(L, idx, "string");
  size_t len = 0;
  const char* s = lua_tolstring(L, idx, &len);
  return std::string_view(s, len);
}

void CheckTable(lua_State* L, int idx, const char* expected) {
  if (lua_type(L, idx) != LUA_TTABLE) ThrowExpected(L, idx, expected);
}

// The integer 3 scores 2, the float 3.0 scores 1, and 3.5 or the string "3" scores 0. MatchNumber
// gives 3 a 1 and 3.0 a 2, so an integer and a number overload each win their own subtype.
int MatchInteger(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TNUMBER) return 0;
  if (lua_isinteger(L, idx)) return 2;
  int isnum = 0;
  lua_tointegerx(L, idx, &isnum);
  return isnum != 0 ? 1 : 0;
}

int MatchNumber(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TNUMBER) return 0;
  return lua_isinteger(L, idx) ? 1 : 2;
}

void NewTable(lua_State* L, int narr, int nrec) { lua_createtable(L, narr, nrec); }
size_t RawLength(lua_State* L, int idx) { return static_cast<size_t>(lua_rawlen(L, idx)); }
Type RawGetIndex(lua_State* L, int table, int64_t i) { return static_cast<Type>(lua_rawgeti(L, table, i)); }
void RawSetIndex(lua_State* L, int table, int64_t i) { lua_rawseti(L, table, i); }
void RawSetField(lua_State* L, int table) { lua_rawset(L, table); }
bool Next(lua_State* L, int table) { return lua_next(L, table) != 0; }

Box* ToBox(lua_State* L, int idx) {
  void* p = lua_touserdata(L, idx);
  if (p == nullptr) return nullptr;
  // The size is tested before magic is read, so a smaller foreign userdata is not read past its
  // end. The two sizes are those made by PushNewBox and PushInlineValue.
  size_t len = lua_rawlen(L, idx);  // 0 for light userdata
  if (len != sizeof(Box) && len != sizeof(Box) + kInlineBytes) return nullptr;
  auto* b = static_cast<Box*>(p);
  return b->magic == Box::kMagic ? b : nullptr;
}

namespace {
// Walks the base classes depth first and lets each step adjust the pointer, since a base may lie
// at another address than the derived object. Null means that no path leads to the target.
void* Upcast(void* p, const ClassInfo* from, const ClassInfo* to) {
  if (from == to) return p;
  for (const auto& base : from->bases) {
    if (base.cls == nullptr) continue;
    if (void* r = Upcast(base.upcast(p), base.cls, to)) return r;
  }
  return nullptr;
}
}  // namespace

void* CastBox(const Box* box, const ClassInfo* target) { return Upcast(box->ptr(), box->cls, target); }

void ThrowDestroyed(const Box* box) {
  throw HostError("attempt to use destroyed host object '" + box->cls->name + "' (" + box->life->name() + ")");
}

void ThrowExpectedClass(lua_State* L, int idx, const ClassInfo* cls) {
  throw ConversionError(cls->luaName + " expected, got " + Describe(L, idx));
}

// Lua copies the main thread's extra space into each new thread, so this works from coroutines
// too.
StateCore* RawCore(lua_State* L) { return *static_cast<StateCore**>(lua_getextraspace(L)); }

const ClassInfo* ClassOf(lua_State* L, const std::type_info& type, ClassCache& cache) {
  StateCore* core = RawCore(L);
  // Serial 0 marks an unfilled cache, and a changed apiSerial makes a filled one stale. Failures
  // throw before the cache is written, so a later lookup tries again.
  if (cache.serial == core->apiSerial && cache.serial != 0) return cache.info;
  if (core->api == nullptr) throw HostError("no host API is installed in this Lua state");
  const ClassInfo* info = core->api->FindClass(type);
  if (info == nullptr) throw HostError("host type '" + DemangledName(type) + "' is not registered for Lua");
  cache.serial = core->apiSerial;
  cache.info = info;
  return info;
}

const ClassInfo* DynamicClass(lua_State* L, const std::type_info& dynamic, const ClassInfo* base) {
  const Api* api = RawCore(L)->api;
  const ClassInfo* d = api != nullptr ? api->FindClass(dynamic) : nullptr;
  return d != nullptr && d->DerivesFrom(base) ? d : nullptr;
}

namespace {
// A cached userdata that holds nothing (no owner, no engine object).
bool HoldsNothing(const Box* b) { return b->life == nullptr && b->keep.use_count() == 0; }

// Keeps the userdata on top in the hot slot of ptr (replacing whatever was there).
void KeepHot(lua_State* L, StateCore* core, void* ptr, const ClassInfo* cls) {
  // The registry reference is strong, so the userdata stays alive although the cache table holds
  // it weakly. A hot slot allocates its reference once and overwrites the value from then on.
  StateCore::HotBox& h = core->hotBoxes[StateCore::HotSlot(ptr)];
  lua_pushvalue(L, -1);
  if (h.ref == LUA_NOREF) {
    h.ref = luaL_ref(L, LUA_REGISTRYINDEX);
  } else {
    lua_rawseti(L, LUA_REGISTRYINDEX, h.ref);
  }
  h.ptr = ptr;
  h.cls = cls;
}

// Forgets the hot userdata of ptr (its weak-table entry is about to be replaced).
void DropHot(lua_State* L, StateCore* core, void* ptr) {
  StateCore::HotBox& h = core->hotBoxes[StateCore::HotSlot(ptr)];
  if (h.ptr != ptr) return;
  // Stores false rather than freeing the reference, so KeepHot can reuse it. Nil would leave a
  // hole that luaL_ref might hand out again.
  lua_pushboolean(L, 0);
  lua_rawseti(L, LUA_REGISTRYINDEX, h.ref);
  h.ptr = nullptr;
  h.cls = nullptr;
}
}  // namespace

// Found and HoldsNothing leave the userdata on top of the stack; None leaves the stack as it was,
// so the caller can go on to make a new box.
Cached PushCached(lua_State* L, void* ptr, const ClassInfo* cls, bool unowned) {
  StateCore* core = RawCore(L);
  // A hot userdata's class only ever becomes more derived, so it still is a `cls`.
  if (const StateCore::HotBox& h = core->hotBoxes[StateCore::HotSlot(ptr)]; unowned && h.ptr == ptr && h.cls == cls) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, h.ref);
    return Cached::Found;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, core->cacheRef);
  if (lua_rawgetp(L, -1, ptr) == LUA_TUSERDATA) {
    // The cache holds only boxes made by PushNewBox.
    if (auto* b = static_cast<Box*>(lua_touserdata(L, -1)); b->magic == Box::kMagic) {
      bool found = false;
      // A box of the same or a more derived class serves as it is. A less derived one is upgraded
      // in place, so Lua code that already holds it sees the new class too. An unrelated class at
      // the same address, such as an object and its first member, is a miss.
      if (b->cls == cls || b->cls->DerivesFrom(cls)) {
        found = true;
      } else if (cls->DerivesFrom(b->cls) && cls->index < core->metatables.size()) {
        // The same object, now known as a more derived class.
        b->keep = std::shared_ptr<void>(b->keep, ptr);
        b->cls = cls;
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->metatables[cls->index]);
        lua_setmetatable(L, -2);
        found = true;
      }
      if (found) {
        lua_replace(L, -2);
        if (!HoldsNothing(b)) return Cached::Found;
        if (unowned) {
          KeepHot(L, core, ptr, cls);
          return Cached::Found;
        }
        DropHot(L, core, ptr);  // it is about to hold its object
        return Cached::HoldsNothing;
      }
    }
  }
  lua_pop(L, 2);
  return Cached::None;
}

void AdoptOwner(lua_State* L, const Object* life, std::shared_ptr<void> keep) {
  auto* b = static_cast<Box*>(lua_touserdata(L, -1));
  // The aliasing constructor combines the owner of keep with the address the box already had, so
  // ptr() stays the same.
  b->keep = std::shared_ptr<void>(std::move(keep), b->ptr());
  if (b->life == nullptr) b->life = life;
}

void PushNewBox(lua_State* L, void* ptr, const ClassInfo* cls, const Object* life, std::shared_ptr<void> keep,
                bool cache) {
  StateCore* core = RawCore(L);
  if (cls->index >= core->metatables.size() || core->metatables[cls->index] == LUA_NOREF)
    throw HostError("host class '" + cls->name + "' is not installed in this Lua state");
  void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
  // The Box is constructed before the metatable goes on, so a finalizer can't meet raw memory.
  Box* b = new (mem) Box();
  b->keep = std::shared_ptr<void>(std::move(keep), ptr);  // points at ptr, owns what keep owned
  b->cls = cls;
  b->life = life;
  lua_rawgeti(L, LUA_REGISTRYINDEX, core->metatables[cls->index]);
  lua_setmetatable(L, -2);
  if (cache) {
    DropHot(L, core, ptr);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->cacheRef);
    lua_pushvalue(L, -2);
    lua_rawsetp(L, -2, ptr);
    lua_pop(L, 1);
  }
}

bool IsInlineBox(const Box* box) {
  return box->ptr() == reinterpret_cast<const char*>(box) + sizeof(Box) && box->keep.use_count() == 0;
}

namespace {
// The class metatable without its __gc, for inline values.
int InlineMetatable(lua_State* L, StateCore* core, const ClassInfo* cls) {
  if (core->inlineMetatables.size() < core->metatables.size())
    core->inlineMetatables.resize(core->metatables.size(), {LUA_NOREF, LUA_NOREF});
  // Holds the metatable reference that was copied and the reference of the copy. The copy is
  // reused while the source reference is unchanged and rebuilt otherwise.
  auto& entry = core->inlineMetatables[cls->index];
  int source = core->metatables[cls->index];
  if (entry.first == source && entry.second != LUA_NOREF) return entry.second;
  if (entry.second != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, entry.second);
  lua_rawgeti(L, LUA_REGISTRYINDEX, source);
  int from = lua_gettop(L);
  lua_createtable(L, 0, 8);
  lua_pushnil(L);
  while (lua_next(L, from) != 0) {
    // The type test comes first because lua_tostring would turn a numeric key into a string in
    // place and confuse lua_next.
    if (lua_type(L, -2) == LUA_TSTRING && std::strcmp(lua_tostring(L, -2), "__gc") == 0) {
      lua_pop(L, 1);
      continue;
    }
    // Key and value become key, key, value; the raw set at -4 takes the upper pair and leaves one
    // key for lua_next.
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, -4);
  }
  entry = {source, luaL_ref(L, LUA_REGISTRYINDEX)};
  lua_pop(L, 1);
  return entry.second;
}
}  // namespace

void PushInlineValue(lua_State* L, const void* value, size_t size, const ClassInfo* cls) {
  StateCore* core = RawCore(L);
  if (size > kInlineBytes || cls->index >= core->metatables.size() || core->metatables[cls->index] == LUA_NOREF)
    throw HostError("host class '" + cls->name + "' is not installed in this Lua state");
  int meta = InlineMetatable(L, core, cls);
  void* mem = lua_newuserdatauv(L, sizeof(Box) + kInlineBytes, 0);
  Box* b = new (mem) Box();
  char* payload = static_cast<char*>(mem) + sizeof(Box);
  // The value is copied as bytes and no destructor runs for it, so it must be trivially copyable.
  // Bytes past size stay zero, for example the last 8 of 16 for an 8-byte value.
  std::memset(payload, 0, kInlineBytes);
  std::memcpy(payload, value, size);
  b->keep = std::shared_ptr<void>(std::shared_ptr<void>(), payload);  // owns nothing: Lua owns the bytes
  b->cls = cls;
  lua_rawgeti(L, LUA_REGISTRYINDEX, meta);
  lua_setmetatable(L, -2);
}

namespace {
int HostFunctionCall(lua_State* L) {
  auto* fn = static_cast<HostFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  // Stays -1 on failure. The raise waits until the catch blocks are left, so the exception object
  // is destroyed before Lua unwinds the stack. ArgError and LuaError derive from
  // std::runtime_error and must be caught before std::exception.
  int n = -1;
  try {
    n = fn->invoke(L, fn);
  } catch (const ArgError& e) { StoreArgError("host function", e); } catch (const LuaError& e) {
    StoreError(e.message().c_str(), false);
  } catch (const std::exception& e) { StoreError(e.what(), true); } catch (...) {
    StoreError("unknown host exception", true);
  }
  if (n >= 0) return n;
  return RaiseStoredError(L);
}

int HostFunctionGc(lua_State* L) {
  auto* fn = static_cast<HostFunction*>(lua_touserdata(L, 1));
  if (fn != nullptr && fn->destroy != nullptr) {
    auto destroy = fn->destroy;
    fn->destroy = nullptr;
    destroy(fn);
  }
  return 0;
}
}  // namespace

void* NewHostFunction(lua_State* L, size_t size) { return lua_newuserdatauv(L, size, 0); }

// Expects a fully constructed HostFunction on top, because setting the metatable arms __gc, which
// calls destroy. The closure then takes the userdata as its upvalue, which keeps it alive as long
// as the function. The metatable is made on first use and shared afterwards.
void PushHostFunction(lua_State* L) {
  StateCore* core = RawCore(L);
  if (core->hostFunctionMeta == LUA_NOREF) {
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &HostFunctionGc);
    lua_setfield(L, -2, "__gc");
    core->hostFunctionMeta = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, core->hostFunctionMeta);
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, &HostFunctionCall, 1);
}

std::shared_ptr<StateCore> CoreOf(lua_State* L) { return RawCore(L)->shared_from_this(); }

namespace {
// Keeps the message as the error value and files the traceback for ProtectedCall.
int MessageHandler(lua_State* L) {
  // Numbers count as messages too, since lua_tostring converts them later. For other values the
  // __tostring result is used if it is a string, and otherwise a text such as "(error object is a
  // table value)".
  if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
      lua_replace(L, 1);
    } else {
      lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
      lua_replace(L, 1);
    }
  }
  lua_settop(L, 1);
  // Level 1 skips this handler, so the trace starts at the function that raised. It is taken here
  // because the failing frames are gone once lua_pcall returns.
  luaL_traceback(L, L, nullptr, 1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &g_tracebackKey);
  return 1;
}

int GetTableFn(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

int SetTableFn(lua_State* L) {
  lua_settable(L, 1);
  return 0;
}
}  // namespace

int PushCallHandler(lua_State* L) {
  if (!lua_checkstack(L, 8)) throw LuaError("Lua stack overflow");
  lua_pushcfunction(L, &MessageHandler);
  return lua_gettop(L);
}

int BeginCall(lua_State* L, int ref, int nargs) {
  // LUA_MINSTACK is 20, so up to 16 arguments go without a stack check; 17 ask for 21 slots. With
  // the top at 3 the handler lands at 4 and the function at 5, and 4 is returned.
  if (nargs > LUA_MINSTACK - 4 && !lua_checkstack(L, nargs + 4)) throw LuaError("Lua stack overflow");
  lua_pushcfunction(L, &MessageHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  return lua_gettop(L) - 1;
}

namespace {
// The error of a failed lua_pcall is on top: files message and traceback, pops `pop` slots.
[[noreturn]] void ThrowCallError(lua_State* L, int pop) {
  std::string message;
  if (const char* s = lua_tostring(L, -1)) {
    message = s;
  } else {
    message = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
  }
  std::string traceback;
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &g_tracebackKey) == LUA_TSTRING) traceback = lua_tostring(L, -1);
  // Cleared so that a later error that skips the handler, such as running out of memory, does not
  // report this traceback.
  lua_pushnil(L);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &g_tracebackKey);
  lua_pop(L, pop + 1);  // the traceback slot too
  throw LuaError(std::move(message), std::move(traceback));
}
}  // namespace

void ProtectedCall(lua_State* L, int nargs, int nresults, int handler) {
  if (lua_pcall(L, nargs, nresults, handler) != LUA_OK) ThrowCallError(L, 1);
}

namespace {
// Reads the result of a finished call (on top, the handler below it) and pops both.
Scalar FinishScalarCall(lua_State* L, const ScalarResult& want) {
  Scalar out;
  switch (want.kind) {
    case ScalarResult::Kind::None: lua_pop(L, 1); return out;
    case ScalarResult::Kind::Bool:
      out.kind = Scalar::Kind::Bool;
      out.b = lua_toboolean(L, -1) != 0;
      break;
    case ScalarResult::Kind::Integer: {
      if (lua_isinteger(L, -1)) {  // not a string: those convert too
        lua_Integer v = lua_tointegerx(L, -1, nullptr);
        if (v >= want.min && v <= want.max) {
          out.kind = Scalar::Kind::Integer;
          out.i = v;
          break;
        }
      }
      // Floats such as 3.0 and out-of-range integers arrive here. CheckInteger turns 3.0 into 3
      // and throws for a value it can't accept; result and handler are popped before the error
      // goes on as a LuaError.
      try {
        out.i = CheckInteger(L, -1, want.min, want.max);
      } catch (const ConversionError& e) {
        lua_pop(L, 2);
        throw LuaError(std::string("bad result #1 (") + e.what() + ")");
      }
      out.kind = Scalar::Kind::Integer;
      break;
    }
    case ScalarResult::Kind::Number:
      if (lua_type(L, -1) != LUA_TNUMBER) {
        std::string got = Describe(L, -1);
        lua_pop(L, 2);
        throw LuaError("bad result #1 (number expected, got " + got + ")");
      }
      out.kind = Scalar::Kind::Number;
      out.d = lua_tonumber(L, -1);
      break;
  }
  lua_pop(L, 2);
  return out;
}
}  // namespace

Scalar CallWithScalars(lua_State* L, int ref, const Scalar* args, int nargs, const ScalarResult& want) {
  if (nargs > LUA_MINSTACK - 4 && !lua_checkstack(L, nargs + 4)) throw LuaError("Lua stack overflow");
  lua_pushcfunction(L, &MessageHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  for (int a = 0; a < nargs; ++a) {
    const Scalar& v = args[a];
    switch (v.kind) {
      case Scalar::Kind::Nil: lua_pushnil(L); break;
      case Scalar::Kind::Bool: lua_pushboolean(L, v.b ? 1 : 0); break;
      case Scalar::Kind::Integer: lua_pushinteger(L, static_cast<lua_Integer>(v.i)); break;
      case Scalar::Kind::Number: lua_pushnumber(L, static_cast<lua_Number>(v.d)); break;
      case Scalar::Kind::String: lua_pushlstring(L, v.s, v.n); break;
    }
  }
  int nresults = want.kind == ScalarResult::Kind::None ? 0 : 1;
  // With two arguments the stack ends in handler, function, a1, a2, so the handler is at -4, which
  // is -(2 + 2).
  if (lua_pcall(L, nargs, nresults, -(nargs + 2)) != LUA_OK) ThrowCallError(L, 2);  // error and handler
  return FinishScalarCall(L, want);
}

int64_t CallIntegersForInteger(lua_State* L, int ref, const int64_t* args, int nargs, int64_t min, int64_t max) {
  if (nargs > LUA_MINSTACK - 4 && !lua_checkstack(L, nargs + 4)) throw LuaError("Lua stack overflow");
  lua_pushcfunction(L, &MessageHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  for (int a = 0; a < nargs; ++a) lua_pushinteger(L, static_cast<lua_Integer>(args[a]));
  if (lua_pcall(L, nargs, 1, -(nargs + 2)) != LUA_OK) ThrowCallError(L, 2);  // error and handler
  // An integer, not a string (those convert too).
  if (lua_isinteger(L, -1)) {
    lua_Integer v = lua_tointegerx(L, -1, nullptr);
    if (v >= min && v <= max) {
      lua_pop(L, 2);
      return v;
    }
  }
  ScalarResult want;
  want.kind = ScalarResult::Kind::Integer;
  want.min = min;
  want.max = max;
  return FinishScalarCall(L, want).i;
}

Scalar CallWithIntegers(lua_State* L, int ref, const int64_t* args, int nargs, const ScalarResult& want) {
  if (nargs > LUA_MINSTACK - 4 && !lua_checkstack(L, nargs + 4)) throw LuaError("Lua stack overflow");
  lua_pushcfunction(L, &MessageHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  for (int a = 0; a < nargs; ++a) lua_pushinteger(L, static_cast<lua_Integer>(args[a]));
  int nresults = want.kind == ScalarResult::Kind::None ? 0 : 1;
  if (lua_pcall(L, nargs, nresults, -(nargs + 2)) != LUA_OK) ThrowCallError(L, 2);  // error and handler
  return FinishScalarCall(L, want);
}

void GetTable(lua_State* L, int idx) {
  idx = lua_absindex(L, idx);
  // A table without a metatable has no metamethods to run, so it is read directly. Anything else
  // goes through a protected call, so an error from __index or from indexing nil comes out as a
  // LuaError.
  if (lua_type(L, idx) == LUA_TTABLE) {
    if (!lua_getmetatable(L, idx)) {
      lua_rawget(L, idx);
      return;
    }
    lua_pop(L, 1);
  }
  int key = lua_gettop(L);
  int handler = PushCallHandler(L);
  lua_pushcfunction(L, &GetTableFn);
  lua_pushvalue(L, idx);
  lua_pushvalue(L, key);
  ProtectedCall(L, 2, 1, handler);
  lua_copy(L, -1, key);
  lua_settop(L, key);
}

void SetTable(lua_State* L, int idx) {
  idx = lua_absindex(L, idx);
  if (lua_type(L, idx) == LUA_TTABLE) {
    if (!lua_getmetatable(L, idx)) {
      lua_rawset(L, idx);
      return;
    }
    lua_pop(L, 1);
  }
  // With the top at 6, the key is at 5 and the value at 6. Both are copied for the call, and the
  // final settop to 4 removes the originals and the handler.
  int value = lua_gettop(L);
  int handler = PushCallHandler(L);
  lua_pushcfunction(L, &SetTableFn);
  lua_pushvalue(L, idx);
  lua_pushvalue(L, value - 1);
  lua_pushvalue(L, value);
  ProtectedCall(L, 3, 0, handler);
  lua_settop(L, value - 2);
}

std::string DemangledName(const std::type_info& type) { return DemangledName(type.name()); }

std::string DemangledName(const char* mangled) {
  int status = 0;
  // Given no buffer, the demangler allocates one, which is freed below; free accepts null. When
  // demangling fails the mangled name is returned.
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && name != nullptr ? name : mangled;
  std::free(name);
  return out;
}

}  // namespace engine::lua::detail
