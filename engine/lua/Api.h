#pragma once
// The script API: classes, enumerations and functions exposed to Lua under the global `host`.
//
//   auto& api = engine::lua::Api::Get();
//   api.Class<GameMaster>("GameMaster", "The bootstrap object.").Base<engine::Behaviour>()
//      .StaticProperty("Instance", &GameMaster::Instance, "The live GameMaster.")
//      .Method("AddOnUpdateCallback", &GameMaster::AddOnUpdateCallback, "Runs callback every frame.",
//              {"key", "callback"})
//      .Field("gameConfig", &GameMaster::gameConfig, "The run configuration.");
//   api.Enum<GameConfig::RunMode>("GameConfig.RunMode", "How the game was started.",
//                                 {{"Normal", GameConfig::RunMode::Normal}, ...});
//   api.Function("sdk.Sdk.GetHost", &GetHost, "The host URL.");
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
#include <source_location>
#include <sstream>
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

// Parameter names in order. A function-typed parameter may name its own parameters:
// "callback(code, message)" annotates as `callback fun(code: integer, message: string)`.
using ParamNames = std::initializer_list<const char*>;
// One line for the reference, in the words of the declaration's comment.
using Doc = const char*;
using Here = std::source_location;

namespace detail {
void NameParams(Signature& sig, const std::vector<std::string>& names);
inline void NameParams(Signature& sig, ParamNames names) {
  NameParams(sig, std::vector<std::string>(names.begin(), names.end()));
}
}  // namespace detail

// One entry of an overload set; see ClassBuilder::Overloads.
struct Overload {
  std::function<std::shared_ptr<BoundFunction>(Api& api)> make;
};
template <class F>
Overload overload(F f, ParamNames names = {});
// An instance overload written as a callable taking Self& (or Self*) first.
template <class Self, class F>
Overload method_overload(F f, ParamNames names = {});

// One named constant of a table bound with ClassBuilder::Constants.
template <class V>
struct Constant {
  Constant(const char* n, V v, Doc d = nullptr) : name(n), value(v), doc(d) {}
  const char* name;
  V value;
  Doc doc;  // null: the table's description, followed by the value
};

template <class T>
class ClassBuilder {
 public:
  ClassBuilder(Api& api, ClassInfo& info) : api_(api), info_(info) {}

  // Methods of B are found on T, and T passes where B is expected.
  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class of T");
    info_.bases.push_back(
        ClassInfo::BaseLink{typeid(B), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
    return *this;
  }

  // The class's one-line description.
  ClassBuilder& Describe(Doc doc) {
    if (doc != nullptr && *doc != '\0') info_.doc = doc;
    return *this;
  }

  const std::string& name() const { return info_.name; }

  // obj:name(...): a member function of T (or of a base), or a callable taking T&/T* first.
  template <class F>
  ClassBuilder& Method(const std::string& name, F f, ParamNames names = {}, Here here = Here::current()) {
    return Method(name, std::move(f), nullptr, names, here);
  }
  template <class F>
  ClassBuilder& Method(const std::string& name, F f, Doc doc, ParamNames names = {}, Here here = Here::current()) {
    if constexpr (!detail::CallSig<F>::kMember) {
      static_assert(detail::CallSig<F>::Params::size > 0, "an extension method takes the object first");
      static_assert(std::is_base_of_v<detail::ExtensionSelf<F>, T>, "an extension method takes the object first");
    }
    auto fn = NewFunction(name, doc, names, here,
                          [&](BoundFunction& b) { detail::BindCallable<T>(b, detail::Erase(std::move(f))); });
    fn->self = &info_;
    info_.methods.push_back(std::move(fn));
    return *this;
  }

  // Class.name(...).
  template <class F>
  ClassBuilder& StaticMethod(const std::string& name, F f, ParamNames names = {}, Here here = Here::current()) {
    return StaticMethod(name, std::move(f), nullptr, names, here);
  }
  template <class F>
  ClassBuilder& StaticMethod(const std::string& name, F f, Doc doc, ParamNames names = {},
                             Here here = Here::current()) {
    info_.statics.push_back(NewFunction(
        name, doc, names, here, [&](BoundFunction& b) { detail::BindCallable<void>(b, detail::Erase(std::move(f))); }));
    return *this;
  }

  // Class.New(...): a new instance owned by Lua.
  template <class... A>
  ClassBuilder& Constructor(ParamNames names = {}, Here here = Here::current()) {
    return Constructor<A...>(nullptr, names, here);
  }
  template <class... A>
  ClassBuilder& Constructor(Doc doc, ParamNames names = {}, Here here = Here::current()) {
    return StaticMethod(
        "New", [](A... args) { return std::make_shared<T>(std::forward<A>(args)...); }, doc, names, here);
  }

  // Several functions under one name, chosen per call by argument count and Lua types.
  ClassBuilder& Overloads(const std::string& name, std::initializer_list<Overload> entries,
                          Here here = Here::current()) {
    return Overloads(name, nullptr, entries, here);
  }
  ClassBuilder& Overloads(const std::string& name, Doc doc, std::initializer_list<Overload> entries,
                          Here here = Here::current()) {
    auto set = std::make_shared<BoundFunction>();
    set->name = name;
    set->origin = Origin{here.file_name(), here.line()};
    if (doc != nullptr) set->doc = doc;
    bool instance = false;
    for (const auto& e : entries) {
      auto fn = e.make(api_);
      if (!fn) {
        Debug::LogError("Lua API: an overload of '" + info_.name + "." + name + "' belongs to an unregistered class");
        continue;
      }
      fn->name = name;
      fn->origin = set->origin;
      instance = instance || fn->self != nullptr;
      set->overloads.push_back(std::move(fn));
    }
    (instance ? info_.methods : info_.statics).push_back(std::move(set));
    return *this;
  }

  // A data member, read and written as a field. Members of host class type are exposed by
  // reference (obj.config.isLog = true writes into the object); const members are read-only.
  // A member of function type names the function's parameters in `callbackNames`.
  template <class C, class M>
  ClassBuilder& Field(const std::string& name, M C::*member, Doc doc = nullptr, ParamNames callbackNames = {},
                      Here here = Here::current()) {
    static_assert(std::is_base_of_v<C, T>, "Field: member of another class");
    using Access = detail::FieldAccess<T, M>;
    M T::*mp = member;
    auto prop = NewProp(name, doc, here, &detail::ParamTypeName<M>, callbackNames);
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
  template <class G0>
  ClassBuilder& Property(const std::string& name, G0 getter, Doc doc, Here here = Here::current()) {
    return Property(name, std::move(getter), nullptr, doc, here);
  }
  template <class G0, class S0 = std::nullptr_t>
  requires(!std::is_same_v<S0, const char*>) ClassBuilder& Property(const std::string& name, G0 getter0,
                                                                    S0 setter0 = nullptr, Doc doc = nullptr,
                                                                    Here here = Here::current()) {
    auto getter = detail::Erase(std::move(getter0));
    auto setter = detail::Erase(std::move(setter0));
    using G = decltype(getter);
    using S = decltype(setter);
    using Access = detail::PropertyAccess<T, G, S>;
    auto prop = NewProp(name, doc, here, &detail::ParamTypeName<typename detail::CallSig<G>::Ret>);
    prop->holder = detail::HoldCallables(std::move(getter), std::move(setter), &prop->getter, &prop->setter);
    prop->self = &info_;
    prop->get = &Access::Get;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) prop->set = &Access::Set;
    info_.props.push_back(std::move(prop));
    return *this;
  }

  // Class.name from a static getter and optional setter.
  template <class G0>
  ClassBuilder& StaticProperty(const std::string& name, G0 getter, Doc doc, Here here = Here::current()) {
    return StaticProperty(name, std::move(getter), nullptr, doc, here);
  }
  template <class G0, class S0 = std::nullptr_t>
  requires(!std::is_same_v<S0, const char*>) ClassBuilder& StaticProperty(const std::string& name, G0 getter0,
                                                                          S0 setter0 = nullptr, Doc doc = nullptr,
                                                                          Here here = Here::current()) {
    auto getter = detail::Erase(std::move(getter0));
    auto setter = detail::Erase(std::move(setter0));
    using G = decltype(getter);
    using S = decltype(setter);
    using Access = detail::StaticPropertyAccess<G, S>;
    auto prop = NewProp(name, doc, here, &detail::ParamTypeName<typename detail::CallSig<G>::Ret>);
    prop->holder = detail::HoldCallables(std::move(getter), std::move(setter), &prop->getter, &prop->setter);
    prop->get = &Access::Get;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) prop->set = &Access::Set;
    info_.staticProps.push_back(std::move(prop));
    return *this;
  }

  // Class.name for a static variable.
  template <class M>
  ClassBuilder& StaticField(const std::string& name, M* variable, Doc doc = nullptr, Here here = Here::current()) {
    using Access = detail::StaticFieldAccess<M>;
    auto prop = NewProp(name, doc, here, &detail::ParamTypeName<M>);
    const void* unused = nullptr;
    prop->holder = detail::HoldCallables(variable, nullptr, &prop->getter, &unused);
    prop->get = &Access::Get;
    if constexpr (!std::is_const_v<M> && std::is_copy_assignable_v<M>) prop->set = &Access::Set;
    info_.staticProps.push_back(std::move(prop));
    return *this;
  }

  // A table of read-only static constants in one call:
  //   .Constants<std::string>("Key text of a bridge operation", {{"METHOD_ON", SdkConst::METHOD_ON}, ...})
  // Each constant without its own description gets the table's, followed by its value.
  template <class V, class In = V>
  ClassBuilder& Constants(Doc doc, std::initializer_list<Constant<In>> values, Here here = Here::current()) {
    for (const auto& c : values) {
      V value = static_cast<V>(c.value);
      std::string line = c.doc != nullptr ? std::string(c.doc) : std::string(doc) + ": " + ValueText(value);
      StaticProperty(
          c.name, [value] { return value; }, nullptr, nullptr, here);
      info_.staticProps.back()->doc = line;
    }
    return *this;
  }

 private:
  template <class V>
  static std::string ValueText(const V& v) {
    if constexpr (std::is_convertible_v<V, std::string>) {
      return "\"" + std::string(v) + "\"";
    } else {
      std::ostringstream s;
      s << v;
      return s.str();
    }
  }
  template <class Bind>
  std::shared_ptr<BoundFunction> NewFunction(const std::string& name, Doc doc, ParamNames names, const Here& here,
                                             Bind&& bind) {
    auto fn = std::make_shared<BoundFunction>();
    fn->name = name;
    fn->origin = Origin{here.file_name(), here.line()};
    if (doc != nullptr) fn->doc = doc;
    bind(*fn);
    detail::NameParams(fn->sig, names);
    return fn;
  }
  std::shared_ptr<PropInfo> NewProp(const std::string& name, Doc doc, const Here& here, TypeNameFn type,
                                    ParamNames callbackNames = {}) {
    auto prop = std::make_shared<PropInfo>();
    prop->name = name;
    prop->origin = Origin{here.file_name(), here.line()};
    if (doc != nullptr) prop->doc = doc;
    for (const char* n : callbackNames) prop->callbackNames.emplace_back(n);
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
  ClassBuilder<T> Class(const std::string& name, Doc doc = nullptr, Here here = Here::current()) {
    ClassInfo& info = AddClass(typeid(T), name, std::is_base_of_v<Object, T>);
    if (info.origin.line == 0) info.origin = Origin{here.file_name(), here.line()};
    ClassBuilder<T> builder(*this, info);
    builder.Describe(doc);
    return builder;
  }

  // An enumeration as a table of integers ("GameConfig.RunMode"), from the C++ values so that
  // the compiler keeps both in step: Enum<E>("E", "what it is", {{"Ok", E::Ok}, ...}).
  template <class E>
  requires std::is_enum_v<E> Api& Enum(const std::string& name, Doc doc,
                                       std::initializer_list<std::pair<const char*, E>> values,
                                       Here here = Here::current()) {
    std::vector<std::pair<const char*, int64_t>> ints;
    for (const auto& [k, v] : values) ints.emplace_back(k, static_cast<int64_t>(v));
    AddEnum(typeid(E), name, doc, ints, Origin{here.file_name(), here.line()});
    return *this;
  }
  template <class E>
  Api& Enum(const std::string& name, std::initializer_list<std::pair<const char*, int64_t>> values,
            Here here = Here::current()) {
    AddEnum(typeid(E), name, nullptr, std::vector<std::pair<const char*, int64_t>>(values),
            Origin{here.file_name(), here.line()});
    return *this;
  }

  // A free function at a dotted path ("sdk.Sdk.GetHost").
  template <class F>
  Api& Function(const std::string& path, F f, ParamNames names = {}, Here here = Here::current()) {
    return Function(path, std::move(f), nullptr, names, here);
  }
  template <class F>
  Api& Function(const std::string& path, F f, Doc doc, ParamNames names = {}, Here here = Here::current()) {
    auto fn = std::make_shared<BoundFunction>();
    if (doc != nullptr) fn->doc = doc;
    fn->origin = Origin{here.file_name(), here.line()};
    detail::BindCallable<void>(*fn, detail::Erase(std::move(f)));
    detail::NameParams(fn->sig, names);
    AddFunction(path, std::move(fn));
    return *this;
  }

  // Creates the `host` tables and the class metatables in a state.
  void Install(State& state);
  void Install(lua_State* L);

  // The whole API as Lua language-server annotations.
  void WriteAnnotations(std::ostream& out);
  // The reference as Markdown: index.md and one page per namespace, into an existing folder.
  // Returns the pages written (file names).
  std::vector<std::string> WriteReference(const std::string& dir);
  // What the reference lacks: one line per public function, parameter, class, member or
  // enumeration without a description or a name, saying what to add where.
  std::vector<std::string> MissingDocs();

  const ClassInfo* FindClass(const std::type_info& type) const;
  const ClassInfo* FindClass(std::type_index type) const;
  const ClassInfo* FindClass(std::string_view name) const;
  std::string EnumName(const std::type_info& type) const;
  uint64_t serial() const { return serial_; }

 private:
  struct EnumInfo {
    std::string name;
    std::string doc;
    Origin origin;
    std::type_index type;
    std::vector<std::pair<std::string, int64_t>> values;
  };
  struct FunctionInfo {
    std::string path;
    std::shared_ptr<BoundFunction> fn;
  };

  ClassInfo& AddClass(std::type_index type, const std::string& name, bool isObject);
  void AddEnum(std::type_index type, const std::string& name, Doc doc,
               const std::vector<std::pair<const char*, int64_t>>& values, Origin origin);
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

template <class Self, class F>
Overload method_overload(F f, ParamNames names) {
  std::vector<std::string> named(names.begin(), names.end());
  return Overload{[f, named](Api& api) -> std::shared_ptr<BoundFunction> {
    auto fn = std::make_shared<BoundFunction>();
    fn->self = api.FindClass(typeid(Self));
    if (fn->self == nullptr) return nullptr;
    detail::BindCallable<Self>(*fn, f);
    detail::NameParams(fn->sig, named);
    return fn;
  }};
}

template <class F>
Overload overload(F f, ParamNames names) {
  std::vector<std::string> named(names.begin(), names.end());
  return Overload{[f, named](Api& api) -> std::shared_ptr<BoundFunction> {
    auto fn = std::make_shared<BoundFunction>();
    if constexpr (detail::CallSig<F>::kMember) {
      using C = typename detail::CallSig<F>::Class;
      fn->self = api.FindClass(typeid(C));
      if (fn->self == nullptr) return nullptr;
      detail::BindCallable<C>(*fn, f);
    } else {
      detail::BindCallable<void>(*fn, detail::Erase(f));
    }
    detail::NameParams(fn->sig, named);
    return fn;
  }};
}

}  // namespace engine::lua
