// The Lua binding against hand-written C API code doing the same work.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/lua/Lua.h"

namespace {

// Compares a Lua binding layer with direct C API code on the same jobs: method calls, field reads,
// calls into Lua, passing objects, fetching a constant, running source text and, for the binding
// alone, memory. Both sides run the same Lua functions on this small host object. RawFixture sets
// up a bare state with metatables and a weak identity cache, while BoundFixture installs a shared
// Api into its own State. Each benchmark owns a fixture, so Lua heaps are not shared between them.
class Counter : public engine::Object {
 public:
  Counter() : Object("counter") {}
  int64_t Add(int64_t a, int64_t b) {
    value += a + b;
    return value;
  }
  int64_t value = 1;
};

constexpr int kCallsPerRun = 1000;

// The loops live in Lua so that one host call covers n operations, which makes the cost of
// entering Lua small beside the operation measured.
const char* kLoops = R"(
  function callMethod(o, n) local s = 0 for i = 1, n do s = s + o:Add(i, 2) end return s end
  function readField(o, n) local s = 0 for i = 1, n do s = s + o.value end return s end
  function add(a, b) return a + b end
  function take(o) end
  function getMany(f, n) local v for i = 1, n do v = f() end return v end
)";

// A constant record returned by reference again and again (as a "wait one frame" value is).
struct Constant {
  int v = 1;
};
const Constant& TheConstant() {
  // A function-local static keeps one address for the whole run, which identity by address depends
  // on.
  static const Constant c;
  return c;
}

// Hand-written binding: a userdata holding a shared_ptr, __index looking up methods, then the field.
struct RawBox {
  // Lua frees a userdata as raw memory, so this reference is released only because __gc runs the
  // destructor.
  std::shared_ptr<Counter> p;
};
const char* kRawMeta = "RawCounter";

// Both checks leave through a Lua error instead of returning. The pointer is borrowed: it stays
// valid while the userdata at index 1 is on the stack.
Counter* RawSelf(lua_State* L) {
  auto* b = static_cast<RawBox*>(luaL_checkudata(L, 1, kRawMeta));
  if (b->p->IsDestroyed()) luaL_error(L, "attempt to use destroyed host object");
  return b->p.get();
}
int RawAdd(lua_State* L) {
  Counter* c = RawSelf(L);
  lua_Integer a = luaL_checkinteger(L, 2);
  lua_Integer b = luaL_checkinteger(L, 3);
  lua_pushinteger(L, c->Add(a, b));
  return 1;
}
int RawIndex(lua_State* L) {
  // The rawget replaces the key it looks up, so a copy is pushed and the original stays at index 2
  // for the field test below.
  lua_pushvalue(L, 2);
  // Upvalue 1 is the method table. A hit returns at once, so "Add" never reaches the string
  // comparison, while "value" pays for a failed lookup first.
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
  const char* key = lua_tostring(L, 2);
  // The key is null when it is neither a string nor a number, so that must be tested before
  // strcmp.
  if (key != nullptr && std::strcmp(key, "value") == 0) {
    lua_pushinteger(L, RawSelf(L)->value);
    return 1;
  }
  lua_pushnil(L);
  return 1;
}
int RawGc(lua_State* L) {
  // Destroys the box in place without freeing it, since the memory belongs to Lua.
  static_cast<RawBox*>(lua_touserdata(L, 1))->~RawBox();
  return 0;
}
int RawHandler(lua_State* L) {
  // Level 1 starts the trace at the function that raised the error, leaving this handler out.
  luaL_traceback(L, L, lua_tostring(L, 1), 1);
  return 1;
}
void RawPush(lua_State* L, const std::shared_ptr<Counter>& c) {
  // The box is constructed before the metatable is attached, so __gc cannot meet an unbuilt
  // shared_ptr. Copying the pointer makes the userdata a co-owner of the object.
  new (lua_newuserdatauv(L, sizeof(RawBox), 0)) RawBox{c};
  luaL_setmetatable(L, kRawMeta);
}

// The same with identity: one userdata per object while Lua holds it (a weak table by address).
void RawPushCached(lua_State* L, int cache, const std::shared_ptr<Counter>& c) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cache);
  // On a hit the stack is cache, userdata; removing the cache leaves the same single result that
  // the miss path produces.
  if (lua_rawgetp(L, -1, c.get()) == LUA_TUSERDATA) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  RawPush(L, c);
  lua_pushvalue(L, -1);
  // The stack is now cache, userdata, copy, so the table sits at -3. The set consumes the copy and
  // the remove below drops the cache. A cached box owns its object, so the address cannot be
  // reused by another object while the entry stands.
  lua_rawsetp(L, -3, c.get());
  lua_remove(L, -2);
}

// A plain pointer with identity: the userdata holds only the address.
const char* kRawPlainMeta = "RawConstant";
int RawGetConstant(lua_State* L) {
  const void* p = &TheConstant();
  // The upvalue carries the cache's registry reference as an integer, so the function needs no
  // global state.
  lua_rawgeti(L, LUA_REGISTRYINDEX, static_cast<int>(lua_tointeger(L, lua_upvalueindex(1))));
  // The cache table may stay underneath, because returning 1 hands Lua just the top value.
  if (lua_rawgetp(L, -1, p) == LUA_TUSERDATA) return 1;
  lua_pop(L, 1);
  *static_cast<const void**>(lua_newuserdatauv(L, sizeof(void*), 0)) = p;
  // This metatable has no __gc: the userdata stores a bare address and owns nothing.
  luaL_setmetatable(L, kRawPlainMeta);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, -3, p);
  return 1;
}

struct RawFixture {
  lua_State* L = luaL_newstate();
  int cache = LUA_NOREF;
  RawFixture() {
    luaL_openlibs(L);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    // Weak values let the collector drop an entry once Lua no longer holds the userdata; a strong
    // table would keep every object ever passed alive.
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    cache = luaL_ref(L, LUA_REGISTRYINDEX);
    luaL_newmetatable(L, kRawMeta);
    lua_newtable(L);
    lua_pushcfunction(L, &RawAdd);
    lua_setfield(L, -2, "Add");
    // The closure takes the method table off the stack as its upvalue, leaving the metatable at -2
    // for the next setfield.
    lua_pushcclosure(L, &RawIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &RawGc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    luaL_newmetatable(L, kRawPlainMeta);
    lua_pop(L, 1);
    luaL_dostring(L, kLoops);
  }
  // Closing the state runs __gc on the remaining boxes, which releases their shares of the host
  // objects.
  ~RawFixture() { lua_close(L); }
  // global(args) through a traceback handler.
  void CallGlobal(const char* name, int nargs) {
    lua_pushcfunction(L, &RawHandler);
    // With one argument the stack goes from arg, handler to handler, arg, and after the second
    // insert to handler, function, arg. The handler is then at -3, which is -nargs - 2.
    lua_insert(L, -nargs - 1);
    lua_getglobal(L, name);
    lua_insert(L, -nargs - 1);
    if (lua_pcall(L, nargs, 1, -nargs - 2) != LUA_OK) std::abort();
    // Pops the result and the handler. Asking for one result makes this hold for "take" too, as
    // Lua pads its missing return with nil.
    lua_pop(L, 2);
  }
};

engine::lua::Api& BenchApi() {
  // Class registration happens once per process, while each BoundFixture installs the result into
  // its own state.
  static engine::lua::Api api;
  static bool registered = [] {
    api.Class<Counter>("bench.Counter").Method("Add", &Counter::Add).Field("value", &Counter::value);
    api.Class<Constant>("bench.Constant").StaticMethod("Get", &TheConstant);
    return true;
  }();
  (void)registered;
  return api;
}

struct BoundFixture {
  engine::lua::State lua;
  BoundFixture() {
    BenchApi().Install(lua);
    lua.DoString(kLoops);
  }
};

void BM_Raw_LuaCallsHostMethod(benchmark::State& state) {
  RawFixture f;
  auto c = std::make_shared<Counter>();
  lua_getglobal(f.L, "callMethod");
  // Keeping the function in the registry avoids a lookup by global name in each iteration.
  int fn = luaL_ref(f.L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(f.L, LUA_REGISTRYINDEX, fn);
    // A new userdata is made per run, so its cost is spread over 1,000 method calls.
    RawPush(f.L, c);
    lua_pushinteger(f.L, kCallsPerRun);
    if (lua_pcall(f.L, 2, 1, 0) != LUA_OK) std::abort();
    benchmark::DoNotOptimize(lua_tointeger(f.L, -1));
    lua_pop(f.L, 1);
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_Raw_LuaCallsHostMethod);

void BM_Bound_LuaCallsHostMethod(benchmark::State& state) {
  BoundFixture f;
  auto c = std::make_shared<Counter>();
  auto fn = f.lua.GetGlobal("callMethod");
  for (auto _ : state) benchmark::DoNotOptimize(fn.Call<int64_t>(c, kCallsPerRun));
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_Bound_LuaCallsHostMethod);

void BM_Raw_LuaReadsField(benchmark::State& state) {
  RawFixture f;
  auto c = std::make_shared<Counter>();
  lua_getglobal(f.L, "readField");
  int fn = luaL_ref(f.L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(f.L, LUA_REGISTRYINDEX, fn);
    RawPush(f.L, c);
    lua_pushinteger(f.L, kCallsPerRun);
    if (lua_pcall(f.L, 2, 1, 0) != LUA_OK) std::abort();
    benchmark::DoNotOptimize(lua_tointeger(f.L, -1));
    lua_pop(f.L, 1);
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_Raw_LuaReadsField);

void BM_Bound_LuaReadsField(benchmark::State& state) {
  BoundFixture f;
  auto c = std::make_shared<Counter>();
  auto fn = f.lua.GetGlobal("readField");
  for (auto _ : state) benchmark::DoNotOptimize(fn.Call<int64_t>(c, kCallsPerRun));
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_Bound_LuaReadsField);

void BM_Raw_HostCallsLuaFunction(benchmark::State& state) {
  RawFixture f;
  lua_getglobal(f.L, "add");
  int fn = luaL_ref(f.L, LUA_REGISTRYINDEX);
  int64_t i = 0;
  for (auto _ : state) {
    lua_pushcfunction(f.L, &RawHandler);
    lua_rawgeti(f.L, LUA_REGISTRYINDEX, fn);
    lua_pushinteger(f.L, ++i);
    lua_pushinteger(f.L, 2);
    // The handler lies under the function and two arguments, hence -4.
    if (lua_pcall(f.L, 2, 1, -4) != LUA_OK) std::abort();
    int isnum = 0;
    benchmark::DoNotOptimize(lua_tointegerx(f.L, -1, &isnum));
    // Checks that the result converts to an integer, so a wrong type aborts the run instead of
    // being read as 0.
    if (!isnum) std::abort();
    lua_pop(f.L, 2);
  }
}
BENCHMARK(BM_Raw_HostCallsLuaFunction);

void BM_Bound_HostCallsLuaFunction(benchmark::State& state) {
  BoundFixture f;
  auto fn = f.lua.GetGlobal("add");
  int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fn.Call<int64_t>(++i, 2));
}
BENCHMARK(BM_Bound_HostCallsLuaFunction);

// The same host object handed to Lua again and again (the common case: managers, callbacks).
void BM_Raw_PassHostObject(benchmark::State& state) {
  RawFixture f;
  auto c = std::make_shared<Counter>();
  for (auto _ : state) {
    RawPush(f.L, c);
    f.CallGlobal("take", 1);
  }
}
BENCHMARK(BM_Raw_PassHostObject);

void BM_RawIdentity_PassHostObject(benchmark::State& state) {
  RawFixture f;
  auto c = std::make_shared<Counter>();
  for (auto _ : state) {
    // The cache is weak, so a collection between calls may drop the entry; the next push then
    // builds a new userdata.
    RawPushCached(f.L, f.cache, c);
    f.CallGlobal("take", 1);
  }
}
BENCHMARK(BM_RawIdentity_PassHostObject);

void BM_Bound_PassHostObject(benchmark::State& state) {
  BoundFixture f;
  auto c = std::make_shared<Counter>();
  auto fn = f.lua.GetGlobal("take");
  for (auto _ : state) fn.Call(c);
}
BENCHMARK(BM_Bound_PassHostObject);

// A new host object each time (allocation of the object included in both).
void BM_Raw_PassNewHostObject(benchmark::State& state) {
  RawFixture f;
  for (auto _ : state) {
    // The temporary pointer dies with this statement, leaving the box as sole owner, so the host
    // object is freed when Lua collects the box.
    RawPush(f.L, std::make_shared<Counter>());
    f.CallGlobal("take", 1);
  }
}
BENCHMARK(BM_Raw_PassNewHostObject);

void BM_RawIdentity_PassNewHostObject(benchmark::State& state) {
  RawFixture f;
  for (auto _ : state) {
    RawPushCached(f.L, f.cache, std::make_shared<Counter>());
    f.CallGlobal("take", 1);
  }
}
BENCHMARK(BM_RawIdentity_PassNewHostObject);

void BM_Bound_PassNewHostObject(benchmark::State& state) {
  BoundFixture f;
  auto fn = f.lua.GetGlobal("take");
  for (auto _ : state) fn.Call(std::make_shared<Counter>());
}
BENCHMARK(BM_Bound_PassNewHostObject);

// Lua calling a host function that returns the same constant record each time.
void BM_RawIdentity_LuaGetsConstant(benchmark::State& state) {
  RawFixture f;
  lua_getglobal(f.L, "getMany");
  int fn = luaL_ref(f.L, LUA_REGISTRYINDEX);
  // Binds the cache reference as upvalue 1, where RawGetConstant reads it.
  lua_pushinteger(f.L, f.cache);
  lua_pushcclosure(f.L, &RawGetConstant, 1);
  int get = luaL_ref(f.L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(f.L, LUA_REGISTRYINDEX, fn);
    lua_rawgeti(f.L, LUA_REGISTRYINDEX, get);
    lua_pushinteger(f.L, kCallsPerRun);
    if (lua_pcall(f.L, 2, 1, 0) != LUA_OK) std::abort();
    lua_pop(f.L, 1);
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_RawIdentity_LuaGetsConstant);

void BM_Bound_LuaGetsConstant(benchmark::State& state) {
  BoundFixture f;
  auto fn = f.lua.GetGlobal("getMany");
  // DoString's first result is the host function itself, so the timed loop does not walk the
  // host.bench.Constant path.
  auto get = f.lua.DoString("return host.bench.Constant.Get")[0];
  for (auto _ : state) fn.Call(get, kCallsPerRun);
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_Bound_LuaGetsConstant);

std::string ThousandLines() {
  std::string code = "local t = {}\n";
  // With the opening and return lines, 998 assignments make 1,000 lines. Each reads #t before it
  // stores: line i = 2 gives 4 + 1 = 5.
  for (int i = 1; i <= 998; ++i) code += "t[" + std::to_string(i) + "] = " + std::to_string(i) + " * 2 + #t\n";
  code += "return #t\n";
  return code;
}

void BM_Raw_DoString1000Lines(benchmark::State& state) {
  RawFixture f;
  std::string code = ThousandLines();
  for (auto _ : state) {
    lua_pushcfunction(f.L, &RawHandler);
    if (luaL_loadbuffer(f.L, code.data(), code.size(), "chunk") != LUA_OK) std::abort();
    if (lua_pcall(f.L, 0, LUA_MULTRET, -2) != LUA_OK) std::abort();
    // Clears the handler along with however many results LUA_MULTRET left.
    lua_settop(f.L, 0);
  }
}
BENCHMARK(BM_Raw_DoString1000Lines);

void BM_Bound_DoString1000Lines(benchmark::State& state) {
  BoundFixture f;
  std::string code = ThousandLines();
  for (auto _ : state) benchmark::DoNotOptimize(f.lua.DoString(code, "chunk"));
}
BENCHMARK(BM_Bound_DoString1000Lines);

// Memory of 10,000 live host objects held in a Lua table.
void BM_Bound_Memory10kObjects(benchmark::State& state) {
  constexpr int kObjects = 10000;
  double luaKiB = 0, cppKiB = 0;
  for (auto _ : state) {
    BoundFixture f;
    // The global table "held" keeps the objects reachable, so the later collection cannot free
    // them.
    auto keep = f.lua.DoString("held = {} return function(o) held[#held + 1] = o end")[0];
    // Collecting before both readings keeps setup garbage out of the difference.
    f.lua.FullCollect();
    size_t luaBefore = f.lua.MemoryBytes();
    size_t heapBefore = mallinfo2().uordblks;
    for (int i = 0; i < kObjects; ++i) keep.Call(std::make_shared<Counter>());
    f.lua.FullCollect();
    size_t luaBytes = f.lua.MemoryBytes() - luaBefore;
    size_t heapBytes = mallinfo2().uordblks - heapBefore;  // Lua's allocations included
    luaKiB = luaBytes / 1024.0;
    // The heap growth covers both sides, so subtracting Lua's own growth leaves the C++ share.
    cppKiB = (heapBytes - luaBytes) / 1024.0;
  }
  state.counters["lua_KiB"] = luaKiB;
  state.counters["cpp_KiB"] = cppKiB;
  // Converts back to bytes: 1,000 KiB in total would be 1,024,000 / 10,000 = 102.4 bytes per
  // object. The figures come from the last iteration, since each one overwrites them.
  state.counters["bytes_per_object"] = (luaKiB + cppKiB) * 1024 / kObjects;
}
BENCHMARK(BM_Bound_Memory10kObjects)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
