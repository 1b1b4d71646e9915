#include "LuaFixture.h"

using engine::lua::LuaError;
using engine::lua::LuaRef;

namespace luatest {
namespace {

class CallbackTest : public LuaTest {
 protected:
  std::shared_ptr<Animal> a = std::make_shared<Animal>("a");
  void SetUp() override { lua.SetGlobal("a", a); }
  void TearDown() override { a->handler = nullptr; }
};

TEST_F(CallbackTest, LuaFunctionsBecomeStdFunctions) {
  lua.DoString("a:SetHandler(function(v, s) return v * 2 + #s end)");
  ASSERT_TRUE(a->handler);
  EXPECT_EQ(a->handler(5, "abc"), 13);
  EXPECT_EQ(Eval<int>("return a:Fire(1, 'x')"), 3);  // Lua -> host -> Lua
  lua.DoString("a:SetHandler(nil)");
  EXPECT_FALSE(a->handler);

  // Handed back to Lua, the function is the original one.
  lua.DoString("f = function(v, s) return v end; a:SetHandler(f)");
  EXPECT_TRUE(Eval<bool>("return rawequal(a.handler, f)"));
}

TEST_F(CallbackTest, LuaErrorsReachCppAsLuaErrorWithTraceback) {
  lua.DoString(
      "local function inner(v) error('bad value ' .. v) end\n"
      "a:SetHandler(function(v, s) inner(v) end)",
      "handlers");
  try {
    a->handler(7, "");
    FAIL();
  } catch (const LuaError& e) {
    EXPECT_EQ(e.message(), "[string \"handlers\"]:1: bad value 7");
    EXPECT_EQ(e.traceback().rfind("stack traceback:", 0), 0u) << e.traceback();
    EXPECT_NE(e.traceback().find("inner"), std::string::npos) << e.traceback();
    EXPECT_EQ(std::string(e.what()), e.message() + "\n" + e.traceback());
  }
  // A result of the wrong type is an error too, not a silent zero.
  lua.DoString("a:SetHandler(function() return 'x' end)");
  EXPECT_THROW(a->handler(1, ""), LuaError);
}

// Results of plain types are checked as strictly as arguments, and every call, failed or not,
// leaves the Lua stack as it found it.
TEST_F(CallbackTest, PlainResultsAreCheckedAndTheStackIsLeftAlone) {
  lua.DoString("function give(v) return v end function fail() error('no', 0) end");
  LuaRef give = lua.GetGlobal("give");
  lua_State* L = lua.RawState();
  int top = engine::lua::detail::Top(L);
  EXPECT_EQ(give.Call<int64_t>(3.0), 3);  // an integral float converts
  EXPECT_EQ(give.Call<double>(2), 2.0);
  EXPECT_EQ(give.Call<std::string>("s"), "s");
  EXPECT_FALSE(give.Call<bool>(nullptr));
  EXPECT_TRUE(give.Call<bool>(0));  // Lua truthiness
  struct Case {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { give.Call<int64_t>("3"); }, "bad result #1 (integer expected, got string)"},
      {[&] { give.Call<int64_t>(3.5); }, "bad result #1 (integer expected, got number 3.5)"},
      {[&] { give.Call<int8_t>(300); }, "bad result #1 (integer in [-128, 127] expected, got 300)"},
      {[&] { give.Call<double>(true); }, "bad result #1 (number expected, got boolean)"},
      {[&] { lua.GetGlobal("fail").Call<int>(1, 2.5, "x", true); }, "no"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.message;
    } catch (const LuaError& e) { EXPECT_EQ(e.message(), c.message); }
    EXPECT_EQ(engine::lua::detail::Top(L), top) << c.message;
  }
  EXPECT_EQ(engine::lua::detail::Top(L), top);
}

TEST_F(CallbackTest, HostExceptionsBecomeCatchableLuaErrors) {
  auto r = lua.DoString("local ok, err = pcall(a.Throw, a, 'disk full') return ok, err", "caller");
  EXPECT_FALSE(r[0].As<bool>());
  EXPECT_EQ(r[1].As<std::string>(), "disk full");  // called from pcall directly: no Lua position

  r = lua.DoString("local ok, err = pcall(function() a:Throw('disk full') end) return err", "caller");
  EXPECT_EQ(r[0].As<std::string>(), "[string \"caller\"]:1: disk full");

  // The state is usable afterwards, and the error unwinds through C++ callers as LuaError.
  lua.DoString("a:SetHandler(function(v) a:Throw('from host ' .. v) end)");
  try {
    a->handler(3, "");
    FAIL();
  } catch (const LuaError& e) { EXPECT_NE(e.message().find("from host 3"), std::string::npos); }
  // Lua -> host -> Lua (error) -> host -> Lua pcall sees the innermost message.
  lua.DoString("a:SetHandler(function(v) error('deep ' .. v, 0) end)");
  EXPECT_EQ(Eval<std::string>("local ok, err = pcall(a.Fire, a, 4, '') return err"), "deep 4");
}

TEST_F(CallbackTest, CallsInsideCoroutines) {
  lua.DoString(
      "co = coroutine.wrap(function()\n"
      "  a:SetHandler(function(v) return v + 1 end)\n"
      "  coroutine.yield(a:Fire(1, ''))\n"
      "  local ok, err = pcall(a.Throw, a, 'in coroutine')\n"
      "  coroutine.yield(err)\n"
      "  return a:AddValue('c', 2)\n"
      "end)");
  EXPECT_EQ(Eval<int>("return co()"), 2);
  EXPECT_EQ(Eval<std::string>("return co()"), "in coroutine");
  EXPECT_EQ(Eval<int>("return co()"), 2);
  EXPECT_EQ(a->handler(4, ""), 5);  // made inside the coroutine, called after it ended
}

TEST_F(CallbackTest, HostFunctionsAreCallableFromLua) {
  EXPECT_EQ(Eval<std::string>("local f = a:MakeSuffixer('!') return type(f) .. ' ' .. f('hi')"), "function hi!");
  EXPECT_NE(ErrorOf("local f = a:MakeSuffixer('!') f(3)").find("bad argument #1 to 'host function' (string expected"),
            std::string::npos);
  // A host std::function handed to Lua and back to C++ still works.
  std::function<int(int, const std::string&)> host = [](int v, const std::string& s) { return v + int(s.size()); };
  a->SetHandler(host);
  EXPECT_EQ(Eval<int>("local h = a.handler a:SetHandler(h) return a:Fire(1, 'abc')"), 4);
}

}  // namespace
}  // namespace luatest
