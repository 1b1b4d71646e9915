/*
 * Tests how values convert between C++ and Lua in both directions: scalars, strings, optionals,
 * containers, and the arguments and results of functions. RoundTrip sends a value through a Lua
 * identity function, so it crosses the boundary twice and must come back equal. Other tests feed
 * in values that do not fit and check the error, often down to the position of the bad argument,
 * result or element. Code runs through the fixture's Eval, whose chunk name "test" appears in some
 * expected messages.
 */
#include <cmath>
#include <limits>

#include "LuaFixture.h"

using engine::lua::LuaError;
using engine::lua::LuaRef;

namespace luatest {
namespace {

class ValueTest : public LuaTest {
 protected:
  // Sends a value into Lua and back through an identity function.
  template <class T>
  T RoundTrip(const T& v) {
    return Eval("return function(x) return x end").Call<T>(v);
  }
};

TEST_F(ValueTest, ScalarsAndStringsRoundTripExactly) {
  EXPECT_EQ(RoundTrip<int32_t>(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(RoundTrip<int32_t>(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundTrip<int64_t>(std::numeric_limits<int64_t>::min()), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(RoundTrip<int64_t>(std::numeric_limits<int64_t>::max()), std::numeric_limits<int64_t>::max());
  // A detour through double would round 9007199254740993 to 9007199254740992, so this passes only
  // if the value stays an integer all the way.
  EXPECT_EQ(RoundTrip<int64_t>((int64_t{1} << 53) + 1), (int64_t{1} << 53) + 1);  // beyond double precision
  EXPECT_EQ(RoundTrip<double>(0.1), 0.1);
  EXPECT_EQ(RoundTrip<float>(1.5f), 1.5f);
  EXPECT_TRUE(std::isinf(RoundTrip<double>(std::numeric_limits<double>::infinity())));
  EXPECT_EQ(RoundTrip<bool>(true), true);
  EXPECT_EQ(RoundTrip<bool>(false), false);

  // The explicit length is needed: without it the constructor would stop at the first zero byte
  // and keep only "a".
  const std::string binary("a\0b\xff\x01\0", 6);
  EXPECT_EQ(RoundTrip<std::string>(binary), binary);
  EXPECT_EQ(RoundTrip<std::string>(""), "");
  EXPECT_EQ(Eval("return function(s) return #s end").Call<int>(binary), 6);
  // The doubled backslashes leave the escapes to Lua, which builds four bytes, two of them zero.
  EXPECT_EQ(Eval<std::string>("return 'x\\0y\\0'"), std::string("x\0y\0", 4));
}

TEST_F(ValueTest, IntegersStayIntegersInLua) {
  auto typeOf = Eval("return function(x) return math.type(x) end");
  EXPECT_EQ(typeOf.Call<std::string>(int64_t{7}), "integer");
  // The C++ type picks the Lua subtype, so 7.0 arrives as a float although its value is whole.
  EXPECT_EQ(typeOf.Call<std::string>(7.0), "float");
  // This is over the int32_t maximum but fits Lua's 64-bit integer. The uint64_t maximum below
  // does not fit, and it must throw instead of wrapping to -1.
  EXPECT_EQ(typeOf.Call<std::string>(uint32_t{4000000000u}), "integer");
  EXPECT_THROW(typeOf.Call<std::string>(std::numeric_limits<uint64_t>::max()), std::exception);
}

TEST_F(ValueTest, OptionalsVectorsAndMaps) {
  EXPECT_EQ(RoundTrip<std::optional<int>>(std::nullopt), std::nullopt);
  EXPECT_EQ(RoundTrip<std::optional<int>>(5), 5);
  // A function that returns no value at all reads as an empty optional, just like an explicit nil.
  EXPECT_EQ(Eval("return function() end").Call<std::optional<std::string>>(), std::nullopt);

  std::vector<int> seq{3, 1, 2};
  EXPECT_EQ(RoundTrip(seq), seq);
  EXPECT_EQ(RoundTrip(std::vector<std::string>{}), std::vector<std::string>{});
  // The empty vector in the middle must come back as an element of its own; sent as nil, it could
  // end the outer sequence early.
  std::vector<std::vector<std::string>> nested{{"a"}, {}, {"b", "c"}};
  EXPECT_EQ(RoundTrip(nested), nested);
  // Lua sequences start at 1, so t[3] is seq[2], which is 2.
  EXPECT_EQ((Eval("return function(t) return #t, t[3] end").Call<std::tuple<int, int>>(seq)), std::make_tuple(3, 2));
  std::map<std::string, int> m{{"a", 1}, {"b", 2}};
  EXPECT_EQ(RoundTrip(m), m);

  try {
    // The message counts elements from 1 as Lua does, so the string is element #3.
    Eval("return {1, 2, 'x'}").As<std::vector<int>>();
    FAIL();
  } catch (const LuaError& e) {
    EXPECT_NE(e.message().find("element #3: integer expected, got string"), std::string::npos) << e.message();
  }
}

// A last parameter that takes the remaining arguments: each is checked, errors name its position.
TEST_F(ValueTest, RestArgumentsAreEachCheckedInPlace) {
  EXPECT_EQ(Eval<std::string>("return host.test.util.Join(',')"), "");
  EXPECT_EQ(Eval<std::string>("return host.test.util.Join(',', 1, 2, 3)"), "1,2,3");
  // The separator is argument 1, so the remaining values count on from 2. A trailing nil is still
  // a passed argument and is refused, not dropped.
  for (const auto& [args, error] : std::vector<std::pair<std::string, std::string>>{
           {"',', 1, 'x'", "bad argument #3 to 'Join' (integer expected, got string)"},
           {"',', 1, 2, nil", "bad argument #4 to 'Join' (integer expected, got nil)"},
           {"',', 1.5", "bad argument #2 to 'Join' (integer expected, got number 1.5)"}}) {
    try {
      Eval("return host.test.util.Join(" + args + ")");
      ADD_FAILURE() << "accepted " << args;
    } catch (const LuaError& e) { EXPECT_NE(e.message().find(error), std::string::npos) << e.message(); }
  }
}

// The integer rule for int parameters of bound functions.
TEST_F(ValueTest, IntegerArgumentsAcceptOnlyExactIntegersInRange) {
  // One argument as Lua source text with its outcome; expect is read only when error is null.
  struct Case {
    const char* arg;
    const char* error;  // null: accepted
    int expect;
  };
  // A float passes when it is exactly whole, so 3.0 counts as 3, while 1e100 is whole but too big
  // for a Lua integer. The empty entry leaves the argument out, which is reported as "no value"
  // and not as nil. The object before the colon is not counted: 'k' is #1 and the tested value #2.
  // 2147483648 is one above the int maximum, so its message gives the range.
  const Case cases[] = {
      {"3", nullptr, 3},
      {"3.0", nullptr, 3},
      {"-2147483648", nullptr, -2147483647 - 1},
      {"2147483647", nullptr, 2147483647},
      {"3.5", "bad argument #2 to 'AddValue' (integer expected, got number 3.5)", 0},
      {"'3'", "bad argument #2 to 'AddValue' (integer expected, got string)", 0},
      {"nil", "bad argument #2 to 'AddValue' (integer expected, got nil)", 0},
      {"", "bad argument #2 to 'AddValue' (integer expected, got no value)", 0},
      {"2147483648", "bad argument #2 to 'AddValue' (integer in [-2147483648, 2147483647] expected, got 2147483648)",
       0},
      {"1e100", "bad argument #2 to 'AddValue' (integer expected, got number 1e+100)", 0},
      {"0/0", "integer expected, got number", 0},
      {"{}", "integer expected, got table", 0},
  };
  auto a = std::make_shared<Animal>("a");
  auto addValue = Eval("return function(a, v) return a:AddValue('k', v) end");
  for (const auto& c : cases) {
    // AddValue adds to what is stored, so without this the second accepted 3 would return 6.
    a->values.clear();
    // The comma is added only when there is an argument, because "'k', )" would be a syntax error
    // and not a call with a missing value.
    std::string code = std::string("return function(a) return a:AddValue('k'") + (*c.arg ? ", " : "") + c.arg + ") end";
    auto fn = Eval(code);
    if (c.error == nullptr) {
      EXPECT_EQ(fn.Call<int>(a), c.expect) << c.arg;
    } else {
      try {
        fn.Call(a);
        ADD_FAILURE() << "accepted " << c.arg;
      } catch (const LuaError& e) {
        EXPECT_NE(e.message().find(c.error), std::string::npos) << c.arg << ": " << e.message();
        EXPECT_EQ(e.message().rfind("[string \"test\"]:1: ", 0), 0u) << e.message();  // where it was called
      }
    }
  }
  // 64-bit parameters take the full range.
  EXPECT_EQ(Eval("return function(a) return a:Twice(2^40) end").Call<int64_t>(a), int64_t{1} << 41);
  // The 2^40 above is a float in Lua and is accepted because it is whole. Here math.mininteger //
  // 2 is -2^62, the lowest value Twice can double without overflow.
  EXPECT_EQ(Eval("return function(a) return a:Twice(math.mininteger // 2) end").Call<int64_t>(a),
            std::numeric_limits<int64_t>::min());
}

TEST_F(ValueTest, ResultsThatDoNotConvertThrowLuaError) {
  EXPECT_THROW(Eval("return function() return 'x' end").Call<int>(), LuaError);
  EXPECT_THROW(Eval("return function() return 2.5 end").Call<int>(), LuaError);
  EXPECT_EQ(Eval("return function() return 2.0 end").Call<int>(), 2);

  // Integer arguments and an integer result take their own path: the same rules hold.
  auto pick = Eval("return function(i, n) return ({'x', '5', 2.5, 2.0, 300, -7})[i] end");
  // The stack height before the calls; the last check compares against it, so successful and
  // failing calls alike must clean up after themselves.
  const int top = engine::lua::detail::Top(lua.RawState());
  // Index 2 holds the string '5', which is refused although Lua could read it as a number. Index 4
  // holds 2.0, which converts because it is whole. Index 5 holds an integer above the int8_t
  // maximum of 127, so the message gives the range.
  const struct {
    int64_t index;
    const char* error;  // null: converts
  } cases[] = {{1, "bad result #1 (integer expected, got string)"},
               {2, "bad result #1 (integer expected, got string)"},
               {3, "bad result #1 (integer expected, got number 2.5)"},
               {4, nullptr},
               {5, "bad result #1 (integer in [-128, 127] expected, got 300)"},
               {6, nullptr}};
  for (const auto& c : cases) {
    try {
      // pick ignores its second parameter; the zero is there so that the call carries two integer
      // arguments.
      int8_t v = pick.Call<int8_t>(c.index, int64_t{0});
      EXPECT_EQ(c.error, nullptr) << c.index;
      EXPECT_EQ(v, c.index == 4 ? 2 : -7);
    } catch (const LuaError& e) {
      ASSERT_NE(c.error, nullptr) << c.index << ": " << e.message();
      EXPECT_NE(e.message().find(c.error), std::string::npos) << e.message();
    }
  }
  // The table has six entries, so index 7 is past its end.
  EXPECT_FALSE(pick.Call<bool>(int64_t{7}, 1));  // nil: false
  EXPECT_EQ(pick.Call<double>(int64_t{3}, 1), 2.5);
  EXPECT_THROW(Eval("return function(a) error('no') end").Call<int>(1), LuaError);
  EXPECT_EQ(engine::lua::detail::Top(lua.RawState()), top);  // nothing left on the stack
}

}  // namespace
}  // namespace luatest
