/*
 * Exercises the binding layer from both sides: scripts read, write and call host objects, and the
 * tests then inspect the C++ objects or the error text. Most scripts go through Run, which wraps a
 * body in a Lua function and passes the host values as a, b and c. The later tests cover identity
 * and lifetime: when two pushes give one Lua value, what keeps an object alive, and what happens
 * once it is destroyed.
 */
#include "LuaFixture.h"

using engine::lua::IsLiveObject;
using engine::lua::LuaError;
using engine::lua::LuaRef;

namespace luatest {
namespace {

class BindingTest : public LuaTest {
 protected:
  // These are statics of the class and outlive the test. Without the reset, an instance or a count
  // set by one test would be seen by the next.
  void TearDown() override {
    Animal::instance.reset();
    Animal::population = 0;
  }
  // Calls `function(a, b, ...) <body> end` with the arguments.
  template <class R = LuaRef, class... A>
  R Run(const std::string& body, A&&... args) {
    // The parameter names are fixed, so bodies refer to the arguments by position as a, b and c.
    // Those not passed are nil.
    return Eval("return function(a, b, c) " + body + " end").Call<R>(std::forward<A>(args)...);
  }
};

TEST_F(BindingTest, MethodsFieldsAndProperties) {
  auto a = std::make_shared<Animal>("Rex");
  // The values add up under one key: 2 and then 3 gives 5.
  EXPECT_EQ(Run<int>("a:AddValue('k', 2) return a:AddValue('k', 3)", a), 5);
  EXPECT_EQ(Run<std::string>("return a:Describe(1)", a), "Rex/5");  // extension method
  EXPECT_EQ(Run<std::string>("return a.name", a), "Rex");           // base class property

  Run("a.legs = 3 a.weight = 25 a.name = 'Max'", a);
  EXPECT_EQ(a->legs, 3);
  EXPECT_EQ(a->weight(), 25);
  EXPECT_EQ(a->name(), "Max");
  EXPECT_TRUE(Run<bool>("return a.heavy", a));
  EXPECT_EQ(Run<LuaRef>("return a.nothing", a).type(), engine::lua::Type::Nil);

  // A record member is exposed by reference: writes reach the object.
  Run("a.collar.size = 7 local c = a.collar c.label = 'blue'", a);
  EXPECT_EQ(a->collar.size, 7);
  EXPECT_EQ(a->collar.label, "blue");
  EXPECT_TRUE(Run<bool>("return a.collar == a.collar", a));

  // Returns the error's message. A body that runs through gives "no error", which fails the
  // searches for an expected message below.
  auto fail = [&](const std::string& body) {
    try {
      Run(body, a);
    } catch (const LuaError& e) { return e.message(); }
    return std::string("no error");
  };
  EXPECT_NE(fail("a.heavy = true").find("attempt to set read-only field 'heavy' of host object 'test.Animal'"),
            std::string::npos);
  EXPECT_NE(fail("a.kind = 'x'").find("read-only field 'kind'"), std::string::npos);
  EXPECT_NE(fail("a.wings = 2").find("attempt to set unknown field 'wings'"), std::string::npos);
  EXPECT_NE(fail("a.legs = 'many'").find("bad value for field 'legs' (integer expected, got string)"),
            std::string::npos);
  // Calling with '.' passes no self, which is the slip the hint is for.
  EXPECT_NE(fail("a.Speak()")
                .find("calling 'Speak' on bad self (host.test.Animal expected, got no value) (did you mean ':'?)"),
            std::string::npos);
  // Another host object as self is no '.' slip: no hint.
  EXPECT_EQ(fail("a.Speak(a.collar)").find("did you mean"), std::string::npos);
}

TEST_F(BindingTest, StaticMembersEnumsAndFunctions) {
  Animal::population = 3;
  EXPECT_EQ(Eval<int>("return host.test.Animal.population"), 3);
  lua.DoString("host.test.Animal.population = 9");
  EXPECT_EQ(Animal::population, 9);

  // A null shared pointer reaches Lua as nil, not as a handle to nothing.
  EXPECT_TRUE(Eval("return host.test.Animal.Instance").IsNil());
  // The static is declared as an Animal but holds a Dog, so the call from Lua must reach the
  // override and give "woof".
  Animal::instance = std::make_shared<Dog>("Boss");
  EXPECT_EQ(Eval<std::string>("return host.test.Animal.Instance:Speak()"), "woof");
  EXPECT_NE(ErrorOf("host.test.Animal.Instance = nil").find("read-only field 'Instance'"), std::string::npos);
  EXPECT_NE(ErrorOf("host.test.Animal.Nope = 1").find("unknown static field 'Nope'"), std::string::npos);

  auto made = Eval("return host.test.Animal.New('Born')");
  EXPECT_EQ(made.Get<std::string>("name"), "Born");
  // Instance methods are also reachable through the class table.
  EXPECT_EQ(Eval<std::string>("return host.test.Animal.Speak(host.test.Animal.Instance)"), "woof");

  EXPECT_EQ(Eval<int>("return host.test.Mood.Angry"), 1);
  auto a = std::make_shared<Animal>("a");
  Run("a.mood = host.test.Mood.Angry", a);
  EXPECT_EQ(a->mood, Mood::Angry);
  EXPECT_EQ(Eval<int>("return host.test.util.Add(2, 3)"), 5);
  // An enumeration nested in a class table; its range is the underlying type's.
  EXPECT_EQ(Run<int>("return a:SizeValue(host.test.Animal.Size.Big)", a), 200);
  EXPECT_THROW(Run("return a:SizeValue(256)", a), LuaError);
}

TEST_F(BindingTest, OverloadsAreChosenByCountAndLuaTypes) {
  auto dog = std::make_shared<Dog>("Rex");
  auto cat = std::make_shared<Cat>("Tom");
  struct Case {
    const char* args;
    const char* expect;
  };
  // The Lua subtype decides, not the value: 5 takes the integer overload, while 5.0 takes the
  // number one. A Dog also fits the animal overload, yet the closer class is chosen; the Cat falls
  // back to animal.
  const Case cases[] = {
      {"'a'", "text:a"},   {"'ab', 2", "repeat:abab"}, {"5", "int:5"}, {"2.5", "number:2.500000"}, {"b", "dog:Rex"},
      {"c", "animal:Tom"}, {"5.0", "number:5.000000"},
  };
  // The null fills a, so that b is the dog and c the cat in the argument lists above.
  for (const auto& c : cases)
    EXPECT_EQ(Run<std::string>(std::string("return host.test.Codec.Encode(") + c.args + ")", nullptr, dog, cat),
              c.expect)
        << c.args;
  // Failures, also where the number of arguments leaves one overload (its reading then decides).
  const Case failures[] = {
      {"{}, 1, 2", "no overload of 'Encode' takes (table, number 1, number 2)"},
      {"'ab', 2.5", "no overload of 'Encode' takes (string, number 2.5)"},
      {"5, 2", "no overload of 'Encode' takes (number 5, number 2)"},
      {"'ab', 1 << 40", "bad argument #2 to 'Encode' (integer in ["},
      {"", "no overload of 'Encode' takes ()"},
  };
  // The case with 1 << 40 differs from the rest: its types match the string and integer overload,
  // so that one is chosen and then rejects the value for its range. The message therefore names
  // argument 2 and not a missing overload.
  for (const auto& c : failures) {
    try {
      Run(std::string("return host.test.Codec.Encode(") + c.args + ")");
      ADD_FAILURE() << c.args;
    } catch (const LuaError& e) { EXPECT_NE(e.message().find(c.expect), std::string::npos) << e.message(); }
  }
}

TEST_F(BindingTest, InheritanceAndUpcastChecks) {
  auto dog = std::make_shared<Dog>("Rex");
  auto cat = std::make_shared<Cat>("Tom");
  EXPECT_EQ(Run<std::string>("return a:Speak() .. ' ' .. a:Fetch('ball')", dog), "woof Rex fetched ball");
  EXPECT_EQ(Run<std::string>("return a:Greet(b)", dog, cat), "Rex greets Tom");  // derived passes as base
  EXPECT_EQ(Run<int>("return a:AddValue('x', 1)", cat), 1);

  // An engine object pushed through a base pointer still shows its own class.
  std::shared_ptr<Animal> asBase = dog;
  EXPECT_EQ(Run<std::string>("return a:Fetch('stick')", asBase), "Rex fetched stick");

  // The third argument is a Collar, a bound type unrelated to Animal, for the checks that need a
  // wrong host object.
  auto fail = [&](const std::string& body) {
    try {
      Run(body, dog, cat, std::make_shared<Collar>());
    } catch (const LuaError& e) { return e.message(); }
    return std::string("no error");
  };
  // Taking Fetch from the class table gets round the lookup on the object, so the type check on
  // self has to refuse the Cat. Sharing a base with Dog is not enough.
  EXPECT_NE(fail("return host.test.Dog.Fetch(b, 'x')")
                .find("calling 'Fetch' on bad self (host.test.Dog expected, got host.test.Cat)"),
            std::string::npos);
  EXPECT_NE(
      fail("return a:Greet(c)").find("bad argument #1 to 'Greet' (host.test.Animal expected, got host.test.Collar)"),
      std::string::npos);
  EXPECT_NE(fail("return a:Greet('Tom')").find("(host.test.Animal expected, got string)"), std::string::npos);
}

TEST_F(BindingTest, SameObjectSameUserdataAndLuaKeepsItAlive) {
  auto dog = std::make_shared<Dog>("Rex");
  // rawequal skips metamethods, so both pushes must give the very same userdata.
  EXPECT_TRUE(Run<bool>("return rawequal(a, b)", dog, dog));
  // A raw base pointer counts as the same object as the shared pointer. The next check shows that
  // equality is about identity, since two dogs of the same name differ.
  EXPECT_TRUE(Run<bool>("return a == b", dog, static_cast<Animal*>(dog.get())));
  EXPECT_FALSE(Run<bool>("return a == b", dog, std::make_shared<Dog>("Rex")));

  // The weak pointer observes the lifetime without extending it. The owners are then dropped one
  // at a time, with a full collection after each, so that each check isolates the one that is
  // left.
  std::weak_ptr<Dog> weak = dog;
  lua.DoString("return function(d) kept = d end")[0].Call(dog);
  auto collar = Eval("return kept.collar");
  dog.reset();
  lua.FullCollect();
  ASSERT_FALSE(weak.expired());  // held by Lua
  lua.DoString("kept = nil");
  lua.FullCollect();
  ASSERT_FALSE(weak.expired());  // the record handle keeps its owner
  EXPECT_EQ(collar.Get<int>("size"), 1);
  // This handle is the last owner; the collection below could not free the dog while it is held.
  collar.Release();
  lua.FullCollect();
  EXPECT_TRUE(weak.expired());
}

// A record reached by plain pointer holds nothing; pushed again and again it stays one value,
// and an owning push of the same address makes that value hold its object.
TEST_F(BindingTest, PlainPointersPushedOftenStayOneValueAndTakeAnOwner) {
  static Collar constant;
  // The function keeps the first value it receives and compares each later push with it. Holding
  // it also keeps the value from being collected between rounds.
  auto same = Eval("return function(c) first = first or c return rawequal(first, c) end");
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(same.Call<bool>(&constant)) << i;
    lua.FullCollect();
  }
  EXPECT_TRUE(same.Call<bool>(static_cast<const Collar*>(&constant)));

  auto sp = std::make_shared<Collar>();
  sp->size = 5;
  auto take = Eval("return function(c) return c end");
  // These pushes come before the owning one, so the address is already known to Lua as a value
  // that holds nothing when the shared pointer arrives.
  for (int i = 0; i < 3; ++i) take.Call(sp.get());  // plain pointer: Lua keeps nothing
  auto held = Eval("return function(c, p) kept = c return rawequal(c, p) end");
  std::weak_ptr<Collar> weak = sp;
  EXPECT_TRUE(held.Call<bool>(sp, sp.get()));  // one value for both pushes
  sp.reset();
  lua.FullCollect();
  ASSERT_FALSE(weak.expired());  // the value Lua keeps holds its object
  EXPECT_EQ(Eval<int>("return kept.size"), 5);
  lua.DoString("kept = nil");
  lua.FullCollect();
  EXPECT_TRUE(weak.expired());
}

TEST_F(BindingTest, DestroyedObjectsRaiseClearErrors) {
  auto dog = std::make_shared<Dog>("Rex");
  auto check = Eval("return host.test.Animal.CheckObj");
  // Both handles are taken while the dog is alive, since the checks below are about handles that
  // outlast the destruction.
  auto ref = lua.MakeValue(dog);
  auto collar = Eval("return function(d) return d.collar end").Call<LuaRef>(dog);
  EXPECT_TRUE(IsLiveObject(ref));
  EXPECT_TRUE(check.Call<bool>(dog));
  // Null, a record and a plain table all answer false instead of raising an error, so scripts can
  // pass any value to the check.
  EXPECT_FALSE(check.Call<bool>(nullptr));
  EXPECT_FALSE(check.Call<bool>(collar));  // a record is not an engine object
  EXPECT_FALSE(check.Call<bool>(lua.NewTable()));

  // The shared pointer still owns the C++ object after this, so the errors below come from its
  // destroyed state and not from its memory being freed.
  engine::Object::Destroy(dog.get());
  EXPECT_FALSE(IsLiveObject(ref));
  EXPECT_FALSE(check.Call<bool>(ref));
  EXPECT_FALSE(IsLiveObject(LuaRef()));
  const std::string expected = "attempt to use destroyed host object 'test.Dog' (Rex)";
  // One body for each way of use: a method call, a field read, a field write and passing the
  // object as an argument.
  for (const char* body : {"return a:Speak()", "return a.legs", "a.legs = 1", "return host.test.Codec.Encode(a)"}) {
    try {
      Run(body, ref, collar);
      ADD_FAILURE() << body;
    } catch (const LuaError& e) {
      EXPECT_NE(e.message().find(expected), std::string::npos) << body << ": " << e.message();
    }
  }
  // A record reached through the object dies with it.
  try {
    Run("return b.size", ref, collar);
    ADD_FAILURE();
  } catch (const LuaError& e) {
    EXPECT_NE(e.message().find("attempt to use destroyed host object 'test.Collar' (Rex)"), std::string::npos);
  }
  // Converting to text does not raise an error, unlike the uses above, and still gives the class
  // and name.
  EXPECT_EQ(Run<std::string>("return tostring(a)", ref), "test.Dog: Rex (destroyed)");
}

}  // namespace
}  // namespace luatest
