/*
 * Keeps Lua values alive in the registry for C++ holders. FromStack files a value in a RefSlot
 * linked into its state's list, and copies share that slot until Release or the last copy's
 * destruction frees the registry entry. Operations push the value back onto a stack and work
 * there, mostly under a StackGuard that restores the top on return or throw. Empty and released
 * references have no state, so reads treat them as nil while Prepare throws.
 */
#include "engine/lua/LuaRef.h"

#include <lua.hpp>

#include <atomic>

#include "engine/core/SmallPool.h"
#include "engine/lua/Internal.h"
#include "engine/lua/RefCount.h"

namespace engine::lua {

namespace detail {
namespace {
std::atomic<size_t> g_liveSlots{0};  // RefSlots alive (FromStack makes every one)
}  // namespace

RefSlot::~RefSlot() {
  g_liveSlots.fetch_sub(1, std::memory_order_relaxed);
  // A released slot has no core left, so its entry is not freed twice; a closing state is left
  // alone too.
  if (core && L != nullptr && !core->closing && ref != LUA_NOREF && ref != LUA_REFNIL)
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
  Unlink();
}

void RefSlot::Link() {
  if (!core) return;
  nextSlot = core->slots;
  if (nextSlot != nullptr) nextSlot->prevSlot = this;
  core->slots = this;
}

void RefSlot::Unlink() {
  if (!core) return;
  // A slot with no predecessor moves the head only if it is the head, so unlinking an unlinked
  // slot leaves the list intact.
  if (prevSlot != nullptr) prevSlot->nextSlot = nextSlot;
  else if (core->slots == this) core->slots = nextSlot;
  if (nextSlot != nullptr) nextSlot->prevSlot = prevSlot;
  prevSlot = nextSlot = nullptr;
}
}  // namespace detail

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
  LuaRef out;
  auto slot = std::allocate_shared<detail::RefSlot>(pool::Allocator<detail::RefSlot>());
  slot->core = detail::CoreOf(L);
  // The main thread is stored rather than L, which may be a coroutine that is collected before the
  // reference.
  slot->L = slot->core->L;
  detail::g_liveSlots.fetch_add(1, std::memory_order_relaxed);
  slot->Link();
  lua_pushvalue(L, idx);
  slot->ref = luaL_ref(L, LUA_REGISTRYINDEX);  // the registry is shared by all threads
  out.slot_ = std::move(slot);
  return out;
}

LuaRef LuaRef::FromStackOrShare(lua_State* L, int idx, const LuaRef* same) {
  if (same != nullptr && same->slot_ != nullptr && same->slot_->L != nullptr &&
      same->slot_->core.get() == detail::RawCore(L)) {
    // Made absolute because the push below would shift a relative index.
    idx = lua_absindex(L, idx);
    lua_rawgeti(L, LUA_REGISTRYINDEX, same->slot_->ref);
    bool equal = lua_rawequal(L, idx, -1) != 0;
    lua_pop(L, 1);
    if (equal) return *same;
  }
  return FromStack(L, idx);
}

void LuaRef::Push(lua_State* L) const {
  if (slot_ == nullptr || slot_->L == nullptr) {
    lua_pushnil(L);
    return;
  }
  if (detail::RawCore(L) != slot_->core.get()) throw detail::HostError("Lua value used with another Lua state");
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
}

Type LuaRef::type() const {
  if (slot_ == nullptr || slot_->L == nullptr) return Type::Nil;
  if (slot_->ref == LUA_REFNIL) return Type::Nil;
  Type t = static_cast<Type>(lua_rawgeti(slot_->L, LUA_REGISTRYINDEX, slot_->ref));
  lua_pop(slot_->L, 1);
  return t;
}

void LuaRef::Release() {
  if (slot_ == nullptr || slot_->released) return;
  if (slot_->core && slot_->L != nullptr && slot_->ref != LUA_NOREF && slot_->ref != LUA_REFNIL)
    luaL_unref(slot_->L, LUA_REGISTRYINDEX, slot_->ref);
  slot_->ref = LUA_NOREF;
  slot_->released = true;
  slot_->L = nullptr;
  // Unlink needs core to reach the list, and dropping core may free the state, so these two steps
  // come last and in this order.
  slot_->Unlink();
  slot_->core.reset();
}

void LuaRef::ThrowUnusable(const char* action) const {
  throw LuaError(std::string("attempt to ") + action + " a " + (IsReleased() ? "released" : "nil") + " Lua reference");
}

size_t LuaRef::Length() const {
  lua_State* L = state();
  if (L == nullptr) return 0;
  detail::StackGuard guard(L);
  Push(L);
  return lua_type(L, -1) == LUA_TTABLE || lua_type(L, -1) == LUA_TSTRING ? lua_rawlen(L, -1) : 0;
}

std::vector<std::pair<LuaRef, LuaRef>> LuaRef::Pairs() const {
  std::vector<std::pair<LuaRef, LuaRef>> out;
  lua_State* L = state();
  if (L == nullptr) return out;
  detail::StackGuard guard(L);
  Push(L);
  if (lua_type(L, -1) != LUA_TTABLE) return out;
  int t = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, t) != 0) {
    // Each FromStack leaves the stack as it found it, so both indexes hold in either evaluation
    // order; the pop then leaves the key for lua_next.
    out.emplace_back(FromStack(L, -2), FromStack(L, -1));
    lua_pop(L, 1);
  }
  return out;
}

void LuaRef::SetMetatable(const LuaRef& metatable) const {
  lua_State* L = Prepare("set the metatable of");
  detail::StackGuard guard(L);
  Push(L);
  if (lua_type(L, -1) != LUA_TTABLE) throw LuaError("attempt to set the metatable of a non-table value");
  // An empty reference pushes nil here, which removes the metatable.
  metatable.Push(L);
  if (!lua_istable(L, -1) && !lua_isnil(L, -1)) throw LuaError("metatable must be a table or nil");
  lua_setmetatable(L, -2);
}

LuaRef LuaRef::GetMetatable() const {
  lua_State* L = state();
  if (L == nullptr) return {};
  detail::StackGuard guard(L);
  Push(L);
  if (!lua_getmetatable(L, -1)) return {};
  return FromStack(L, -1);
}

namespace {
int ToStringFn(lua_State* L) {
  luaL_tolstring(L, 1, nullptr);
  return 1;
}
}  // namespace

std::string LuaRef::ToString() const {
  lua_State* L = state();
  if (L == nullptr) return "nil";
  detail::StackGuard guard(L);
  int handler = detail::PushCallHandler(L);
  lua_pushcfunction(L, &ToStringFn);
  Push(L);
  // __tostring may raise, so the conversion runs protected and its error arrives as a LuaError.
  detail::ProtectedCall(L, 1, 1, handler);
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  return std::string(s, len);
}

bool LuaRef::operator==(const LuaRef& other) const {
  lua_State* L = state() != nullptr ? state() : other.state();
  if (L == nullptr) return true;  // both nil
  // An empty side has no state and is pushed as nil below, so it equals a reference that holds
  // nil.
  if (other.state() != nullptr && other.state() != L) return false;
  detail::StackGuard guard(L);
  Push(L);
  other.Push(L);
  return lua_rawequal(L, -1, -2) != 0;
}

size_t LiveRefCount() { return detail::g_liveSlots.load(std::memory_order_relaxed); }

}  // namespace engine::lua
