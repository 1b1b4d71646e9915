#pragma once
// The script API: classes, enumerations and functions exposed to Lua under the global `host`.
//
//   auto& api = engine::lua::Api::Get();
//   api.Class<GameMaster>("GameMaster").Base<engine::Behaviour>()
//      .StaticProperty("Instance", &GameMaster::Instance)
//      .Method("AddOnUpdateCallback", &GameMaster::AddOnUpdateCallback, {"key", "callback"})
//      .Field("gameConfig", &GameMaster::gameConfig);
//   api.Enum<GameConfig::RunMode>("GameConfig.RunMode", {{"Normal", 0}, {"EditorMode", 1}});
//   api.Function("sdk.Sdk.GetHost", &GetHost);
//   api.Install(state);   // host.GameMaster.Instance:AddOnUpdateCallback("k", f)
//
// Static members are reached with `.`, instance methods with `:`; fields and properties read and
// write as fields; static ones as fields of the class table. Register every class before Install;
// an Api outlives the states it is installed in.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/lua/Invoke.h"

namespace engine::lua {

class Api;
class State;

using ParamNames = std::initializer_list<const char*>;

// One entry of an overload set; see ClassBuilder::Overloads.
struct Overload {
  std::function<std::shared_ptr<BoundFunction>(Api& api)> make;
};
template <class F>
Overload overload(F f);

template <class T>
class ClassBuilder {
 public:
  ClassBuilder(Api& api, ClassInfo& info) : api_(api), info_(info) {}

  // Methods of B are found on T, and T passes where B is expected.
  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class of T");
    info_.bases.push_back(ClassInfo::BaseLink{typeid(B), [](void* p) -> void* {
                                                return static_cast<B*>(static_cast<T*>(p));
                                              }});
    return *this;
  }

  // obj:name(...): a member function of T (or of a base), or a callable taking T&/T* first.
  template <class F>
  ClassBuilder& Method(const std::string& name, F f, ParamNames names = {}) {
    if constexpr (!detail::CallSig<F>::kMember) {
      static_assert(detail::CallSig<F>::Params::size > 0, "an extension method takes the object first");
      static_assert(std::is_base_of_v<detail::ExtensionSelf<F>, T>, "an extension method takes the object first");
    }
    auto fn = NewFunction(name, names, [&](BoundFunction& b) { detail::BindCallable<T>(b, detail::Erase(std::move(f))); });
    fn->self = &info_;
    info_.methods.push_back(std::move(fn));
    return *this;
  }

  // Class.name(...).
  template <class F>
  ClassBuilder& StaticMethod(const std::string& name, F f, ParamNames names = {}) {
    info_.statics.push_back(
        NewFunction(name, names, [&](BoundFunction& b) { detail::BindCallable<void>(b, detail::Erase(std::move(f))); }));
    return *this;
  }

  // Class.New(...): a new instance owned by Lua.
  template <class... A>
  ClassBuilder& Constructor(ParamNames names = {}) {
    return StaticMethod("New", [](A... args) { return std::make_shared<T>(std::forward<A>(args)...); }, names);
  }

  // Several functions under one name, chosen per call by argument count and Lua types.
  ClassBuilder& Overloads(const std::string& name, std::initializer_list<Overload> entries) {
    auto set = std::make_shared<BoundFunction>();
    set->name = name;
    bool instance = false;
    for (const auto& e : entries) {
      auto fn = e.make(api_);
      if (!fn) {
        Debug::LogError("Lua API: an overload of '" + info_.name + "." + name + "' belongs to an unregistered class");
        continue;
      }
      fn->name = name;
      instance = instance || fn->self != nullptr;
      set->overloads.push_back(std::move(fn));
    }
    (instance ? info_.methods : info_.statics).push_back(std::move(set));
    return *this;
  }

  // A data member, read and written as a field. Members of host class type are exposed by
  // reference (obj.config.isLog = true writes into the object); const members are read-only.
  template <class C, class M>
  ClassBuilder& Field(const std::string& name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "Field: member of another class");
    using Access = detail::FieldAccess<T, M>;
    M T::*mp = member;
    auto prop = NewProp(name, &detail::ParamTypeName<M>);
    const void* unused = nullptr;
    prop->holder = detail::HoldCallables(mp, nullptr, &prop->getter, &unused);
    prop->self = &info_;
    prop->get = &Access::Get;
    if constexpr (!std::is_const_v<M> && std::is_copy_assignable_v<M>) prop->set = &Access::Set;
    info_.props.push_back(std::move(prop));
    return *this;
  }

  // A property from a getter and an optional setter (member functions of T, or callables taking
  // T&/T* first).
  template <class G0, class S0 = std::nullptr_t>
  ClassBuilder& Property(const std::string& name, G0 getter0, S0 setter0 = nullptr) {
    auto getter = detail::Erase(std::move(getter0));
    auto setter = detail::Erase(std::move(setter0));
    using G = decltype(getter);
    using S = decltype(setter);
    using Access = detail::PropertyAccess<T, G, S>;
    auto prop = NewProp(name, &detail::ParamTypeName<typename detail::CallSig<G>::Ret>);
    prop->holder = detail::HoldCallables(std::move(getter), std::move(setter), &prop->getter, &prop->setter);
    prop->self = &info_;
    prop->get = &Access::Get;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) prop->set = &Access::Set;
    info_.props.push_back(std::move(prop));
    return *this;
  }

  // Class.name from a static getter and optional setter.
  template <class G0, class S0 = std::nullptr_t>
  ClassBuilder& StaticProperty(const std::string& name, G0 getter0, S0 setter0 = nullptr) {
    auto getter = detail::Erase(std::move(getter0));
    auto setter = detail::Erase(std::move(setter0));
    using G = decltype(getter);
    using S = decltype(setter);
    using Access = detail::StaticPropertyAccess<G, S>;
    auto prop = NewProp(name, &detail::ParamTypeName<typename detail::CallSig<G>::Ret>);
    prop->holder = detail::HoldCallables(std::move(getter), std::move(setter), &prop->getter, &prop->setter);
    prop->get = &Access::Get;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) prop->set = &Access::Set;
    info_.staticProps.push_back(std::move(prop));
    return *this;
  }

  // Class.name for a static variable.
  template <class M>
  ClassBuilder& StaticField(const std::string& name, M* variable) {
    using Access = detail::StaticFieldAccess<M>;
    auto prop = NewProp(name, &detail::ParamTypeName<M>);
    const void* unused = nullptr;
    prop->holder = detail::HoldCallables(variable, nullptr, &prop->getter, &unused);
    prop->get = &Access::Get;
    if constexpr (!std::is_const_v<M> && std::is_copy_assignable_v<M>) prop->set = &Access::Set;
    info_.staticProps.push_back(std::move(prop));
    return *this;
  }

 private:
  template <class Bind>
  std::shared_ptr<BoundFunction> NewFunction(const std::string& name, ParamNames names, Bind&& bind) {
    auto fn = std::make_shared<BoundFunction>();
    fn->name = name;
    bind(*fn);
    size_t i = 0;
    for (const char* n : names)
      if (i < fn->sig.params.size()) fn->sig.params[i++].name = n;
    return fn;
  }
  std::shared_ptr<PropInfo> NewProp(const std::string& name, TypeNameFn type) {
    auto prop = std::make_shared<PropInfo>();
    prop->name = name;
    prop->type = type;
    return prop;
  }

  Api& api_;
  ClassInfo& info_;
};

class Api {
 public:
  using Registrar = void (*)(Api&);

  Api();
  ~Api();
  Api(const Api&) = delete;
  Api& operator=(const Api&) = delete;

  // The process-wide API; the engine's own classes are registered on first install.
  static Api& Get();
  // Each subsystem contributes its classes through one function; the process-wide API runs
  // every registrar once, before it is installed or written out.
  static void AddRegistrar(const char* subsystem, Registrar registrar);
  void AddPendingRegistrar(const char* subsystem, Registrar registrar);
  void RunRegistrars();

  // A class under its dotted name ("GameMaster", "sdk.Sdk"); registering it again extends it.
  template <class T>
  ClassBuilder<T> Class(const std::string& name) {
    return ClassBuilder<T>(*this, AddClass(typeid(T), name, std::is_base_of_v<Object, T>));
  }

  // An enumeration as a table of integers ("GameConfig.RunMode").
  template <class E>
  Api& Enum(const std::string& name, std::initializer_list<std::pair<const char*, int64_t>> values) {
    AddEnum(typeid(E), name, values);
    return *this;
  }

  // A free function at a dotted path ("sdk.Sdk.GetHost").
  template <class F>
  Api& Function(const std::string& path, F f, ParamNames names = {}) {
    auto fn = std::make_shared<BoundFunction>();
    detail::BindCallable<void>(*fn, detail::Erase(std::move(f)));
    size_t i = 0;
    for (const char* n : names)
      if (i < fn->sig.params.size()) fn->sig.params[i++].name = n;
    AddFunction(path, std::move(fn));
    return *this;
  }

  // Creates the `host` tables and the class metatables in a state.
  void Install(State& state);
  void Install(lua_State* L);

  // The whole API as Lua language-server annotations.
  void WriteAnnotations(std::ostream& out);

  const ClassInfo* FindClass(const std::type_info& type) const;
  const ClassInfo* FindClass(std::type_index type) const;
  const ClassInfo* FindClass(std::string_view name) const;
  std::string EnumName(const std::type_info& type) const;
  uint64_t serial() const { return serial_; }

 private:
  struct EnumInfo {
    std::string name;
    std::type_index type;
    std::vector<std::pair<std::string, int64_t>> values;
  };
  struct FunctionInfo {
    std::string path;
    std::shared_ptr<BoundFunction> fn;
  };

  ClassInfo& AddClass(std::type_index type, const std::string& name, bool isObject);
  void AddEnum(std::type_index type, const std::string& name,
               std::initializer_list<std::pair<const char*, int64_t>> values);
  void AddFunction(const std::string& path, std::shared_ptr<BoundFunction> fn);
  void ResolveBases();

  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::unordered_map<std::type_index, ClassInfo*> byType_;
  std::vector<EnumInfo> enums_;
  std::vector<FunctionInfo> functions_;
  std::vector<std::pair<std::string, Registrar>> registrars_;
  std::vector<std::string> registered_;
  uint64_t serial_;
};

template <class F>
Overload overload(F f) {
  return Overload{[f](Api& api) -> std::shared_ptr<BoundFunction> {
    auto fn = std::make_shared<BoundFunction>();
    if constexpr (detail::CallSig<F>::kMember) {
      using C = typename detail::CallSig<F>::Class;
      fn->self = api.FindClass(typeid(C));
      if (fn->self == nullptr) return nullptr;
      detail::BindCallable<C>(*fn, f);
    } else {
      detail::BindCallable<void>(*fn, detail::Erase(f));
    }
    return fn;
  }};
}

}  // namespace engine::lua
