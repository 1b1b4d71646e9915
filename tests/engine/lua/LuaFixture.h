/*
 * Declares plain C++ types and functions, registers them with an Api, and gives each test a Lua
 * state with that Api installed. RegisterFixture maps the C++ members to Lua names; the LuaTest
 * constructor runs it on its own Api and then installs that Api into its own State, so chunks run
 * through Eval and ErrorOf can reach the bindings. gtest builds a new fixture object per test, so
 * Lua globals start fresh, while the static members of Animal live for the whole process and keep
 * what a test leaves in them.
 */
#pragma once
// A small class family bound into a private API, and a fresh state per test.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/lua/Lua.h"

namespace luatest {

enum class Mood { Calm = 0, Angry = 1 };
// The unsigned base type lets 200 fit in one byte, and SizeValue widens it to int, so Big comes
// back as 200 and not as -56.
enum class Size : uint8_t { Small = 1, Big = 200 };

struct Collar {
  int size = 1;
  std::string label = "red";
};

class Animal : public engine::Object {
 public:
  explicit Animal(std::string name) : Object(std::move(name)) {}
  virtual std::string Speak() const { return "..."; }
  // operator[] creates a missing key as 0, so a first call with ("k", 3) returns 3 and a second
  // one returns 6.
  int AddValue(const std::string& key, int value) { return values[key] += value; }
  int weight() const { return weight_; }
  void SetWeight(int w) { weight_ = w; }
  // The product must fit in int64_t, as signed overflow is undefined; the lowest valid input is
  // -2^62.
  int64_t Twice(int64_t v) const { return v * 2; }
  int SizeValue(Size s) const { return static_cast<int>(s); }
  std::string Greet(const Animal& other) const { return name() + " greets " + other.name(); }
  void Throw(const std::string& message) { throw std::runtime_error(message); }
  // Stores a callback and calls it.
  void SetHandler(std::function<int(int, const std::string&)> f) { handler = std::move(f); }
  // Calling an empty std::function would throw, so -1 stands for "no handler"; a handler that
  // itself returns -1 looks the same to the caller.
  int Fire(int v, const std::string& s) { return handler ? handler(v, s) : -1; }
  std::function<std::string(const std::string&)> MakeSuffixer(const std::string& suffix) {
    // The suffix is captured by value because the returned function outlives this call and its
    // reference parameter.
    return [suffix](const std::string& s) { return s + suffix; };
  }

  int legs = 4;
  const std::string kind = "animal";
  Collar collar;
  Mood mood = Mood::Calm;
  std::map<std::string, int> values;
  std::function<int(int, const std::string&)> handler;

  static inline int population = 0;
  static inline std::shared_ptr<Animal> instance;
  // Gives null while instance is empty. The pointer is borrowed and does not keep the animal
  // alive.
  static Animal* Instance() { return instance.get(); }

 private:
  int weight_ = 10;
};

class Dog : public Animal {
 public:
  using Animal::Animal;
  std::string Speak() const override { return "woof"; }
  std::string Fetch(const std::string& what) const { return name() + " fetched " + what; }
};

class Cat : public Animal {
 public:
  using Animal::Animal;
  std::string Speak() const override { return "meow"; }
};

// Each encoder adds its own prefix, so the result shows which overload ran: 5 gives "int:5"
// through EncodeInt but "number:5.000000" through EncodeNumber.
inline std::string EncodeText(const std::string& s) { return "text:" + s; }
inline std::string EncodeRepeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return "repeat:" + out;
}
inline std::string EncodeInt(int64_t v) { return "int:" + std::to_string(v); }
inline std::string EncodeNumber(double v) { return "number:" + std::to_string(v); }
inline std::string EncodeAnimal(const Animal& a) { return "animal:" + a.name(); }
inline std::string EncodeDog(const Dog& d) { return "dog:" + d.name(); }

struct Codec {};

inline void RegisterFixture(engine::lua::Api& api) {
  using engine::lua::overload;
  api.Class<engine::Object>("engine.Object")
      .Property("name", &engine::Object::name, &engine::Object::SetName)
      .Method("IsDestroyed", &engine::Object::IsDestroyed);
  api.Class<Collar>("test.Collar").Field("size", &Collar::size).Field("label", &Collar::label);
  // Describe and heavy are lambdas that take the animal as their first parameter, so they work as
  // members without being declared in Animal. With the default 4 legs, Describe with 3 ends in
  // "/7"; heavy is false at exactly 20.
  api.Class<Animal>("test.Animal")
      .Base<engine::Object>()
      .Method("Speak", &Animal::Speak)
      .Method("AddValue", &Animal::AddValue, {"key", "value"})
      .Method("Twice", &Animal::Twice)
      .Method("SizeValue", &Animal::SizeValue)
      .Method("Greet", &Animal::Greet, {"other"})
      .Method("Throw", &Animal::Throw)
      .Method("SetHandler", &Animal::SetHandler, {"handler"})
      .Method("Fire", &Animal::Fire)
      .Method("MakeSuffixer", &Animal::MakeSuffixer)
      .Method("Describe", [](const Animal& a, int extra) { return a.name() + "/" + std::to_string(a.legs + extra); })
      .Field("legs", &Animal::legs)
      .Field("kind", &Animal::kind)
      .Field("collar", &Animal::collar)
      .Field("mood", &Animal::mood)
      .Field("handler", &Animal::handler)
      .Property("weight", &Animal::weight, &Animal::SetWeight)
      .Property("heavy", [](const Animal& a) { return a.weight() > 20; })
      .StaticField("population", &Animal::population)
      .StaticProperty("Instance", &Animal::Instance)
      .StaticMethod("CheckObj", [](const engine::lua::LuaRef& v) { return engine::lua::IsLiveObject(v); }, {"obj"})
      .StaticMethod("New", [](const std::string& name) { return std::make_shared<Animal>(name); });
  // Speak is not bound again for Dog or Cat: a pointer to the virtual Animal::Speak still
  // dispatches on the object, so a Dog answers "woof".
  api.Class<Dog>("test.Dog").Base<Animal>().Method("Fetch", &Dog::Fetch, {"what"});
  api.Class<Cat>("test.Cat").Base<Animal>();
  // Some arguments fit two of these functions, since a Dog is also an Animal and an integer
  // converts to double; in both pairs the narrower one is listed first.
  api.Class<Codec>("test.Codec")
      .Overloads("Encode", {overload(&EncodeText), overload(&EncodeRepeat), overload(&EncodeInt),
                            overload(&EncodeNumber), overload(&EncodeDog), overload(&EncodeAnimal)});
  // The numbers repeat those of the C++ enums by hand, so both places must change together.
  api.Enum<Mood>("test.Mood", {{"Calm", 0}, {"Angry", 1}});
  api.Enum<Size>("test.Animal.Size", {{"Small", 1}, {"Big", 200}});
  api.Function("test.util.Add", [](int a, int b) { return a + b; }, {"a", "b"});
  api.Function("test.util.Join",
               [](const std::string& sep, engine::lua::Rest<int> values) {
                 std::string out;
                 // The separator goes before each element but the first, so "," with 1, 2, 3 gives
                 // "1,2,3" and no values give an empty string.
                 for (size_t i = 0; i < values.values.size(); ++i)
                   out += (i ? sep : "") + std::to_string(values.values[i]);
                 return out;
               },
               {"sep", "..."});
}

class LuaTest : public ::testing::Test {
 protected:
  LuaTest() {
    RegisterFixture(api);
    api.Install(lua);
  }
  // Runs code and returns its first result converted to T.
  template <class T = engine::lua::LuaRef>
  T Eval(const std::string& code) {
    // A chunk without results converts a default LuaRef, because r[0] would be out of bounds.
    auto r = lua.DoString(code, "test");
    return r.empty() ? engine::lua::LuaRef().As<T>() : r[0].As<T>();
  }
  // The error message of code that must fail.
  std::string ErrorOf(const std::string& code) {
    // Only LuaError is caught, so any other exception type leaves this method. When nothing is
    // thrown, the failure is recorded without stopping the test and the caller gets an empty
    // string.
    try {
      lua.DoString(code, "test");
    } catch (const engine::lua::LuaError& e) { return e.message(); }
    ADD_FAILURE() << "no error from: " << code;
    return "";
  }

  // Declared before lua, so it is built first and destroyed last and exists for the state's whole
  // life.
  engine::lua::Api api;
  engine::lua::State lua;
};

}  // namespace luatest
