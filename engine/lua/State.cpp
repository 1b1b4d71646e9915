/*
 * Opens a Lua state, runs chunks in it and lets the host supply modules to `require`. Running and
 * compiling share one path: Load compiles the code and sets its environment, a protected call runs
 * it, and the results become LuaRefs while they are still on the stack. The wrapper and the
 * searcher that Lua calls work on the same StateCore, which holds the lua_State, the module loader
 * and the list of reference slots. Closing marks those slots released before it closes Lua, and a
 * null L in the core then stands for closed.
 */
#include "engine/lua/State.h"

#include <fstream>
#include <lua.hpp>
#include <sstream>

#include "engine/base/Debug.h"
#include "engine/lua/Internal.h"

namespace engine::lua {

namespace detail {

namespace {
int Panic(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  // lua_tostring gives null when the error object is neither a string nor a number, and a
  // std::string must not be built from null.
  Debug::LogError(std::string("Lua panic: ") + (msg != nullptr ? msg : "(error object is not a string)"));
  return 0;  // Lua aborts
}
}  // namespace

StateCore::StateCore() {
  L = luaL_newstate();
  if (L == nullptr) throw LuaError("cannot create a Lua state: out of memory");
  lua_atpanic(L, &Panic);
  *static_cast<StateCore**>(lua_getextraspace(L)) = this;
  luaL_openlibs(L);
  // Weak-valued cache: the same host object gives the same userdata while Lua holds it.
  lua_createtable(L, 0, 0);
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  // luaL_ref pops the cache table, which leaves the stack empty. The registry reference keeps the
  // table alive while its weak values stay collectable.
  cacheRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

StateCore::~StateCore() {
  // L is already null after State::Close, so the state is not closed twice.
  if (L != nullptr) lua_close(L);
}

}  // namespace detail

namespace {

// Leaves the compiled function on top of the stack, or pops the error message and throws. The null
// mode accepts both source text and precompiled chunks.
void Load(lua_State* L, std::string_view code, const std::string& chunkName, const LuaRef& env) {
  if (luaL_loadbufferx(L, code.data(), code.size(), chunkName.c_str(), nullptr) != LUA_OK) {
    // The message is copied before the pop, because Lua may free the string once it is off the
    // stack.
    std::string message = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "cannot load chunk";
    lua_pop(L, 1);
    throw LuaError(std::move(message));
  }
  if (!env.IsNil()) {
    env.Push(L);
    // The first upvalue of a loaded chunk is its _ENV. lua_setupvalue pops the value only when
    // that upvalue exists; otherwise it is popped here, so the function is on top again.
    if (lua_setupvalue(L, -2, 1) == nullptr) lua_pop(L, 1);
  }
}

enum SearchStatus { kNotFound, kFound, kBadChunk, kFailed };

// Lua errors may leave by longjmp, which skips C++ destructors. The try block therefore only
// records a status, and errors are raised after its strings are gone.
int HostSearcher(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  detail::StateCore* core = detail::RawCore(L);
  int status = kNotFound;
  try {
    std::string error;
    std::optional<std::string> chunk;
    if (core->moduleLoader) chunk = core->moduleLoader(name, error);
    if (chunk) {
      // On success the loader may name the chunk (e.g. "@path/of/file.lua") in `error`.
      std::string chunkName = error.empty() ? std::string(name) : error;
      status =
          luaL_loadbufferx(L, chunk->data(), chunk->size(), chunkName.c_str(), nullptr) == LUA_OK ? kFound : kBadChunk;
    } else {
      detail::StoreError(error.empty() ? ("no host module '" + std::string(name) + "'").c_str() : error.c_str(), false);
    }
  } catch (const std::exception& e) {
    detail::StoreError(e.what(), true);
    status = kFailed;
  } catch (...) {
    detail::StoreError("unknown host exception", true);
    status = kFailed;
  }
  switch (status) {
    // Returns the compiled chunk and the module name; `require` calls the first with the name and
    // the second as arguments.
    case kFound: lua_pushstring(L, name); return 2;
    case kBadChunk:
      return luaL_error(L, "error loading module '%s' from host loader:\n\t%s", name, lua_tostring(L, -1));
    case kFailed: return detail::RaiseStoredError(L);
    default:
      detail::PushStoredError(L);  // why the host loader has no such module
      return 1;
  }
}

}  // namespace

State::State() : core_(std::make_shared<detail::StateCore>()) {}
State::~State() = default;

lua_State* State::RawState() const { return core_->L; }

void State::Close() {
  // This copy keeps the core alive until the end, even if finalizers run by lua_close drop the
  // other owners.
  std::shared_ptr<detail::StateCore> core = core_;
  if (core->L == nullptr) return;
  // Every reference still held by the host reads as released from now on.
  for (detail::RefSlot* s = core->slots; s != nullptr; s = s->nextSlot) {
    s->L = nullptr;
    s->ref = LUA_NOREF;
    s->released = true;
  }
  core->closing = true;
  lua_close(core->L);
  core->L = nullptr;
  core->closing = false;
}

bool State::IsClosed() const { return core_->L == nullptr; }

std::vector<LuaRef> State::DoString(std::string_view code, const std::string& chunkName, const LuaRef& env) {
  lua_State* L = core_->L;
  detail::StackGuard guard(L);
  int handler = detail::PushCallHandler(L);
  Load(L, code, chunkName, env);
  detail::ProtectedCall(L, 0, LUA_MULTRET, handler);
  std::vector<LuaRef> out;
  // The results take the place of the function above the handler: with the handler at index 1,
  // three results sit at 2 to 4.
  for (int i = handler + 1, top = lua_gettop(L); i <= top; ++i) out.push_back(LuaRef::FromStack(L, i));
  return out;
}

std::vector<LuaRef> State::DoFile(const std::string& path, const LuaRef& env) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LuaError("cannot open " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return DoString(text.str(), "@" + path, env);
}

LuaRef State::LoadChunk(std::string_view code, const std::string& chunkName, const LuaRef& env) {
  lua_State* L = core_->L;
  detail::StackGuard guard(L);
  Load(L, code, chunkName, env);
  return LuaRef::FromStack(L, -1);
}

LuaRef State::Globals() const {
  lua_State* L = core_->L;
  detail::StackGuard guard(L);
  lua_pushglobaltable(L);
  return LuaRef::FromStack(L, -1);
}

LuaRef State::NewTable() {
  lua_State* L = core_->L;
  detail::StackGuard guard(L);
  lua_newtable(L);
  return LuaRef::FromStack(L, -1);
}

// Credits the collector with kTickKiB of allocation: when it is ahead of the scripts' garbage
// this costs nothing, otherwise it runs one bounded incremental step. (A step of 0 would start
// and run a whole cycle over the heap on every call.)
bool State::Collect() {
  constexpr int kTickKiB = 8;
  return lua_gc(core_->L, LUA_GCSTEP, kTickKiB) != 0;
}
void State::FullCollect() { lua_gc(core_->L, LUA_GCCOLLECT, 0); }
int State::MemoryKiB() const { return lua_gc(core_->L, LUA_GCCOUNT, 0); }
size_t State::MemoryBytes() const {
  // LUA_GCCOUNTB is the remainder below one KiB: 2 KiB and 100 bytes give 2 * 1024 + 100 = 2148.
  return static_cast<size_t>(lua_gc(core_->L, LUA_GCCOUNT, 0)) * 1024 +
         static_cast<size_t>(lua_gc(core_->L, LUA_GCCOUNTB, 0));
}

void State::SetModuleLoader(ModuleLoader loader) {
  lua_State* L = core_->L;
  core_->moduleLoader = std::move(loader);
  // HostSearcher reads the loader from the core on each call, so a replacement needs no second
  // searcher.
  if (core_->searcherInstalled) return;
  core_->searcherInstalled = true;
  detail::StackGuard guard(L);
  lua_pushglobaltable(L);
  lua_pushliteral(L, "package");
  if (lua_rawget(L, -2) != LUA_TTABLE) throw LuaError("package is missing");
  lua_pushliteral(L, "searchers");
  if (lua_rawget(L, -2) != LUA_TTABLE) throw LuaError("package.searchers is missing");
  // Goes from the last entry down so that nothing is overwritten before it has moved: with four
  // searchers, 4 goes to 5 first and 1 to 2 last, which frees slot 1.
  for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i >= 1; --i) {
    lua_rawgeti(L, -1, i);
    lua_rawseti(L, -2, i + 1);
  }
  lua_pushcfunction(L, &HostSearcher);
  lua_rawseti(L, -2, 1);
}

}  // namespace engine::lua
