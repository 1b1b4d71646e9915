/*
 * Exercises the State and LuaRef wrappers with small Lua chunks: running and loading code, error
 * text, table access, released references, module lookup, memory and lifetime. The usual pattern
 * is to take a LuaRef from a chunk, call or index it from C++, and compare the converted result.
 * The tests share the fixture's setup and use its state; the lifetime test also creates a second
 * State. Several expected errors contain chunk names and line numbers, so editing the text of a
 * chunk can change them.
 */
#include "LuaFixture.h"
#include "support/TempDir.h"

using engine::lua::LuaError;
using engine::lua::LuaRef;
using engine::lua::State;

namespace luatest {
namespace {

class StateTest : public LuaTest {};

TEST_F(StateTest, ChunksReturnResultsAndRunInTheirEnvironment) {
  // A nil between results still takes a slot, so the size is 4 and the table sits at r[3], whose
  // first element has Lua index 1.
  auto r = lua.DoString("return 1, 'two', nil, {3}");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].As<int>(), 1);
  EXPECT_EQ(r[1].As<std::string>(), "two");
  EXPECT_TRUE(r[2].IsNil());
  EXPECT_EQ(r[3].Get<int>(1), 3);

  // An environment table that falls back to the globals: reads globals, keeps its own names.
  lua.DoString("shared = 'g'");
  LuaRef env = lua.NewTable();
  LuaRef meta = lua.NewTable();
  // Only __index is set, so lookups that miss in env fall through, while assignments create the
  // key in env itself. That is why the globals have no "mine" afterwards.
  meta.Set("__index", lua.Globals());
  env.SetMetatable(meta);
  lua.DoString("mine = shared .. '!'", "chunk", env);
  EXPECT_EQ(env.Get<std::string>("mine"), "g!");  // through Set/Get honouring the metatable
  EXPECT_FALSE(lua.Globals().Has("mine"));
  EXPECT_EQ(env.Get<std::string>("shared"), "g");

  // The chunk is only loaded here. Its "..." receives the 5 at call time and, being followed by
  // another expression, is cut to one value.
  LuaRef fn = lua.LoadChunk("return ... , mine", "loaded", env);
  EXPECT_EQ((fn.Call<std::tuple<int, std::string>>(5)), std::make_tuple(5, std::string("g!")));
}

TEST_F(StateTest, CompileAndRuntimeErrorsNameTheChunk) {
  try {
    // A syntax error is found on compiling, before any of the chunk runs. Searching with rfind at
    // position 0 can match only at the start, so the chunk name must open the message.
    lua.DoString("x = = 1", "EnterGate");
    FAIL();
  } catch (const LuaError& e) { EXPECT_EQ(e.message().rfind("[string \"EnterGate\"]:1:", 0), 0u) << e.message(); }
  try {
    lua.DoString("local t = nil\nreturn t.x", "EnterGate");
    FAIL();
  } catch (const LuaError& e) {
    EXPECT_NE(e.message().find("[string \"EnterGate\"]:2: attempt to index a nil value"), std::string::npos);
    EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
  }
  // Non-string error values are described, and the state stays usable.
  EXPECT_NE(ErrorOf("error({})").find("(error object is a table value)"), std::string::npos);
  EXPECT_EQ(Eval<int>("return 2"), 2);
}

TEST_F(StateTest, DoFileRunsAFileUnderItsPath) {
  test::TempDir dir;
  test::WriteAll(dir / "main.lua", "local v = ... return 'ran', v\n");
  test::WriteAll(dir / "bad.lua", "\nerror('boom')\n");
  EXPECT_EQ(lua.DoFile(dir / "main.lua")[0].As<std::string>(), "ran");
  try {
    lua.DoFile(dir / "bad.lua");
    FAIL();
  } catch (const LuaError& e) { EXPECT_EQ(e.message(), dir / "bad.lua" + ":2: boom"); }
  EXPECT_THROW(lua.DoFile(dir / "missing.lua"), LuaError);
}

TEST_F(StateTest, TableHelpers) {
  // n starts at 1 and add changes it in place, so calling add with 4 below returns 5 only if the
  // table itself is passed as self.
  LuaRef t = Eval(
      "return { a = { b = { c = 42 } }, list = {10, 20, 30}, n = 1,"
      "  add = function(self, v) self.n = self.n + v return self.n end }");
  EXPECT_EQ(t.GetPath<int>("a.b.c"), 42);
  // A path that breaks off gives nil and no error, whether a key is missing (a.x) or a step is not
  // a table (n is a number).
  EXPECT_TRUE(t.GetPath("a.x.c").IsNil());
  EXPECT_TRUE(t.GetPath("n.x").IsNil());
  EXPECT_EQ(t.Get<LuaRef>("list").Length(), 3u);
  EXPECT_TRUE(t.Has("list"));
  EXPECT_FALSE(t.Has("missing"));
  EXPECT_EQ(t.CallMethod<int>("add", 4), 5);
  EXPECT_THROW(t.CallMethod("missing"), LuaError);
  t.Set(1, "one");
  // nullptr goes in as nil, which in Lua removes the key, so list must not be counted below.
  t.Set("list", nullptr);
  EXPECT_EQ(t.Get<std::string>(1), "one");
  EXPECT_FALSE(t.Has("list"));
  int count = 0;
  for (auto& [k, v] : t.Pairs()) count += k.IsNil() ? 0 : 1;
  EXPECT_EQ(count, 4);  // a, n, add, [1]
  EXPECT_TRUE(lua.Globals().GetPath("string.format").IsFunction());
}

TEST_F(StateTest, ReleasedReferencesReadNilForEveryCopy) {
  LuaRef f = Eval("return function() return 1 end");
  // The copy shares one reference with f instead of holding its own, so a Release on f is seen
  // here too.
  LuaRef copy = f;
  EXPECT_EQ(copy.Call<int>(), 1);
  f.Release();
  EXPECT_TRUE(copy.IsReleased());
  EXPECT_TRUE(copy.IsNil());
  f.Release();  // again: nothing
  try {
    copy.Call();
    FAIL();
  } catch (const LuaError& e) { EXPECT_EQ(e.message(), "attempt to call a released Lua reference"); }
  // Get and Call throw on a released reference, while Has just answers false and passing it as an
  // argument works.
  EXPECT_THROW(copy.Get("x"), LuaError);
  EXPECT_FALSE(copy.Has("x"));
  EXPECT_EQ(Eval("return function(x) return x == nil end").Call<bool>(copy), true);  // pushes nil
  EXPECT_FALSE(engine::lua::IsLiveObject(copy));

  // The registry slot is really freed: many refs taken and released do not grow memory.
  lua.FullCollect();
  // These first rounds are a warm-up, so that growth which happens only once is already part of
  // the baseline.
  for (int i = 0; i < 1000; ++i) lua.NewTable().Release();
  lua.FullCollect();
  int before = lua.MemoryKiB();
  // Even at 8 bytes each, 10,000 slots left behind would take about 78 KiB, far over the 4 KiB of
  // slack.
  for (int i = 0; i < 10000; ++i) lua.NewTable().Release();
  lua.FullCollect();
  EXPECT_LE(lua.MemoryKiB(), before + 4);
}

TEST_F(StateTest, ModuleLoaderIsSearchedFirst) {
  std::vector<std::string> asked;
  // The loader can return source text, return nullopt with a reason in error, or throw. It holds
  // asked by reference, so it may run only while this test body is active.
  lua.SetModuleLoader([&](const std::string& name, std::string& error) -> std::optional<std::string> {
    asked.push_back(name);
    if (name == "game.main") return std::string("return { value = require('game.util').twice(21) }");
    if (name == "game.util") return std::string("return { twice = function(v) return v * 2 end }");
    if (name == "game.broken") return std::string("return {");
    if (name == "game.fails") return std::string("local x = nil\nreturn x.y");
    if (name == "game.named") {
      error = "@src/game/named.lua";  // with a source: the chunk name
      return std::string("\nerror('named')");
    }
    if (name == "game.throws") throw std::runtime_error("bundle closed");
    error = "no bundle holds " + name;
    return std::nullopt;
  });
  // game.main requires game.util while it is being loaded, so asked lists game.main first;
  // twice(21) gives 42.
  EXPECT_EQ(Eval<int>("return require('game.main').value"), 42);
  EXPECT_EQ(asked, (std::vector<std::string>{"game.main", "game.util"}));
  // The standard library is already in package.loaded, so require returns it without consulting a
  // searcher.
  EXPECT_EQ(Eval<std::string>("return require('string') == string and 'std' or 'host'"), "std");

  // Lua joins the reasons of its searchers in the order they ran, so the host's text standing
  // before package.preload shows that the host was asked first.
  std::string missing = ErrorOf("require('game.none')");
  EXPECT_NE(missing.find("module 'game.none' not found:\n\tno bundle holds game.none\n\tno field package.preload"),
            std::string::npos)
      << missing;
  EXPECT_NE(ErrorOf("require('game.broken')").find("error loading module 'game.broken' from host loader"),
            std::string::npos);
  EXPECT_NE(ErrorOf("require('game.fails')").find("[string \"game.fails\"]:2: attempt to index a nil value"),
            std::string::npos);
  EXPECT_NE(ErrorOf("require('game.throws')").find("bundle closed"), std::string::npos);
  EXPECT_NE(ErrorOf("require('game.named')").find("src/game/named.lua:2: named"), std::string::npos);

  // Replacing the loader keeps one searcher.
  lua.SetModuleLoader([](const std::string&, std::string&) { return std::optional<std::string>("return 7"); });
  EXPECT_EQ(Eval<int>("return require('other')"), 7);
  // Lua's four standard searchers plus the host's one; adding a second instead of replacing it
  // would give 6.
  EXPECT_EQ(Eval<int>("return #package.searchers"), 5);
}

TEST_F(StateTest, HousekeepingAndLifetime) {
  // Setting junk to nil makes the outer table and its 10,000 inner ones garbage, so the collection
  // below has memory to give back.
  lua.DoString("junk = {} for i = 1, 10000 do junk[i] = {i} end junk = nil");
  int before = lua.MemoryKiB();
  EXPECT_GT(before, 0);
  // Collect is called until it returns true; the cap of 1000 ends the loop even if that never
  // happens.
  for (int i = 0; i < 1000 && !lua.Collect(); ++i) {}
  EXPECT_LT(lua.MemoryKiB(), before);
  EXPECT_GT(lua.MemoryBytes(), 0u);

  // A function outlives the State wrapper that made it.
  LuaRef survivor;
  {
    State other;
    survivor = other.DoString("local n = 0 return function() n = n + 1 return n end")[0];
  }
  // The wrapper is gone by now, so the reference must keep the Lua state alive; the count going
  // from 1 to 2 shows that the closure kept its upvalue.
  EXPECT_EQ(survivor.Call<int>(), 1);
  EXPECT_EQ(survivor.Call<int>(), 2);
  // Values of one state cannot be pushed into another.
  EXPECT_THROW(Eval("return function(x) end").Call(survivor), std::exception);
}

}  // namespace
}  // namespace luatest
