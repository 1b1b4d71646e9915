#pragma once
// Calling bound C++ functions from Lua: signatures, argument reading, result pushing, overload
// scores and field/property accessors. Every function here runs inside the binding's trampoline,
// which turns C++ exceptions into Lua errors once all C++ objects of the call are gone.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lua/Stack.h"

namespace engine::lua {
namespace detail {

template <class... T>
struct TypeList {
  static constexpr size_t size = sizeof...(T);
};

template <class R, class... P>
struct PlainSig {
  using Ret = R;
  using Params = TypeList<P...>;
};

template <class M>
struct LambdaSig;
template <class C, class R, class... P>
struct LambdaSig<R (C::*)(P...)> : PlainSig<R, P...> {};
template <class C, class R, class... P>
struct LambdaSig<R (C::*)(P...) const> : PlainSig<R, P...> {};
template <class C, class R, class... P>
struct LambdaSig<R (C::*)(P...) noexcept> : PlainSig<R, P...> {};
template <class C, class R, class... P>
struct LambdaSig<R (C::*)(P...) const noexcept> : PlainSig<R, P...> {};

// Ret, Params, kMember and Class of a function pointer, member function pointer or functor.
template <class F, class = void>
struct CallSig;
template <class R, class... P>
struct CallSig<R (*)(P...), void> : PlainSig<R, P...> {
  static constexpr bool kMember = false;
};
template <class R, class... P>
struct CallSig<R (*)(P...) noexcept, void> : PlainSig<R, P...> {
  static constexpr bool kMember = false;
};
#define REEL_LUA_MEMBER_SIG(QUAL)                                 \
  template <class R, class C, class... P>                         \
  struct CallSig<R (C::*)(P...) QUAL, void> : PlainSig<R, P...> { \
    static constexpr bool kMember = true;                         \
    using Class = C;                                              \
  };
REEL_LUA_MEMBER_SIG()
REEL_LUA_MEMBER_SIG(const)
REEL_LUA_MEMBER_SIG(noexcept)
REEL_LUA_MEMBER_SIG(const noexcept)
#undef REEL_LUA_MEMBER_SIG
template <class F>
struct CallSig<F, std::void_t<decltype(&F::operator())>> : LambdaSig<decltype(&F::operator())> {
  static constexpr bool kMember = false;
};

template <class L>
struct Head {
  using type = void;
  using Tail = TypeList<>;
};
template <class P0, class... P>
struct Head<TypeList<P0, P...>> {
  using type = P0;
  using Tail = TypeList<P...>;
};

// How one parameter is read: host classes by reference or pointer stay in their userdata,
// everything else is converted into a value.
template <class P, class = void>
struct Arg {
  using V = std::remove_cvref_t<P>;
  static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                "non-const reference parameters are only supported for host classes");
  using Store = V;
  static Store Get(lua_State* L, int idx) { return Stack<V>::Get(L, idx); }
  static decltype(auto) Use(Store& s) {
    if constexpr (std::is_reference_v<P>) {
      return static_cast<const V&>(s);
    } else {
      return std::move(s);
    }
  }
  static int Match(lua_State* L, int idx) { return Stack<V>::Match(L, idx); }
  static constexpr bool kTakesNil = IsOptional<V>::value || IsFunction<V>::value || std::is_same_v<V, LuaRef> ||
                                    IsSharedPtr<V>::value || IsWeakRef<V>::value || IsRest<V>::value;
};
template <class P>
struct Arg<P, std::enable_if_t<kHostClass<std::remove_cvref_t<P>>>> {
  using V = std::remove_cvref_t<P>;
  using Store = V*;
  static Store Get(lua_State* L, int idx) { return GetPointer<V>(L, idx, false); }
  static V& Use(Store s) { return *s; }
  static int Match(lua_State* L, int idx) { return MatchClass<V>(L, idx, false); }
  static constexpr bool kTakesNil = false;
};
template <class P>
struct Arg<P, std::enable_if_t<std::is_pointer_v<std::remove_cvref_t<P>> &&
                               kHostClass<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>>>> {
  using T = std::remove_pointer_t<std::remove_cvref_t<P>>;
  using Store = T*;
  static Store Get(lua_State* L, int idx) { return GetPointer<T>(L, idx, true); }
  static Store Use(Store s) { return s; }
  static int Match(lua_State* L, int idx) { return MatchClass<T>(L, idx, true); }
  static constexpr bool kTakesNil = true;
};

template <class P>
typename Arg<P>::Store ReadArg(lua_State* L, int idx, int pos) {
  if constexpr (IsRest<std::remove_cvref_t<P>>::value) {
    return Stack<std::remove_cvref_t<P>>::Read(L, idx, pos);
  } else {
    try {
      return Arg<P>::Get(L, idx);
    } catch (const ConversionError& e) { throw ArgError(pos, e.what()); }
  }
}

template <class R>
int PushResult(lua_State* L, R&& r, const Box* owner);

template <class Tuple, size_t... I>
int PushTuple(lua_State* L, Tuple&& t, const Box* owner, std::index_sequence<I...>) {
  (PushResult<std::tuple_element_t<I, std::remove_cvref_t<Tuple>>>(L, std::get<I>(std::forward<Tuple>(t)), owner), ...);
  return int(sizeof...(I));
}

// Pushes a function's result; returns the number of Lua values. Host classes returned by
// reference or pointer are shared (tied to `owner` unless they are engine objects).
template <class R>
int PushResult(lua_State* L, R&& r, const Box* owner) {
  using V = std::remove_cvref_t<R>;
  if constexpr (kHostClass<V> && std::is_lvalue_reference_v<R>) {
    PushPointer(L, &r, owner);
    return 1;
  } else if constexpr (std::is_pointer_v<V> && kHostClass<std::remove_cv_t<std::remove_pointer_t<V>>>) {
    PushPointer(L, r, owner);
    return 1;
  } else if constexpr (IsTuple<V>::value) {
    return PushTuple(L, std::forward<R>(r), owner, std::make_index_sequence<std::tuple_size_v<V>>{});
  } else if constexpr (std::is_same_v<V, MultiValue>) {
    for (const auto& v : r.values) v.Push(L);
    return int(r.values.size());
  } else {
    Stack<V>::Push(L, std::forward<R>(r));
    return 1;
  }
}

template <class P>
std::string ParamTypeName(const Api& api) {
  using V = std::remove_cvref_t<P>;
  if constexpr (std::is_pointer_v<V> && kHostClass<std::remove_cv_t<std::remove_pointer_t<V>>>) {
    return ClassLuaName(api, typeid(std::remove_cv_t<std::remove_pointer_t<V>>)) + "?";
  } else {
    return Stack<V>::Name(api);
  }
}

template <class R>
std::string ResultTypeNames(const Api& api) {
  using V = std::remove_cvref_t<R>;
  if constexpr (std::is_void_v<R>) {
    return "";
  } else if constexpr (IsTuple<V>::value) {
    std::string out;
    [&]<size_t... I>(std::index_sequence<I...>) {
      ((out += (I == 0 ? "" : ", ") + ParamTypeName<std::tuple_element_t<I, V>>(api)), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<V>>{});
    return out;
  } else if constexpr (std::is_same_v<V, MultiValue>) {
    return "any...";
  } else {
    return ParamTypeName<R>(api);
  }
}

template <class R>
void AddResults(Signature& sig) {
  using V = std::remove_cvref_t<R>;
  if constexpr (std::is_void_v<R>) {
  } else if constexpr (IsTuple<V>::value) {
    [&]<size_t... I>(std::index_sequence<I...>) {
      (sig.results.push_back(&ParamTypeName<std::tuple_element_t<I, V>>), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<V>>{});
  } else if constexpr (std::is_same_v<V, MultiValue>) {
    sig.variadicResults = true;
  } else {
    sig.results.push_back(&ParamTypeName<R>);
  }
}

template <class R, class... P>
Signature MakeSignature(TypeList<P...>) {
  Signature sig;
  (sig.params.push_back(ParamInfo{"", &ParamTypeName<P>}), ...);
  AddResults<R>(sig);
  return sig;
}

// `self` of a method call: the host object at index 1 as an instance of fn.self.
void* SelfPointer(lua_State* L, const BoundFunction& fn, const Box** box);
int MatchSelf(lua_State* L, const BoundFunction& fn);

template <class... P, size_t... I>
int MatchArgs([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, int nargs, TypeList<P...>,
              std::index_sequence<I...>) {
  constexpr int n = int(sizeof...(P));
  constexpr bool takesNil[] = {Arg<P>::kTakesNil..., true};
  constexpr bool restLast[] = {false, IsRest<std::remove_cvref_t<P>>::value...};
  int required = n;
  while (required > 0 && takesNil[required - 1]) --required;
  if (nargs < required || (nargs > n && !restLast[n])) return 0;
  int total = 1;
  bool ok = true;
  ((ok = ok && (int(I) >= nargs ||
                [&] {
                  int s = Arg<P>::Match(L, first + int(I));
                  total += s;
                  return s > 0;
                }())),
   ...);
  return ok ? total : 0;
}

// Static functions: arguments from index 1.
template <class F, class R, class... P, size_t... I>
int InvokeStaticImpl(lua_State* L, const BoundFunction& fn, TypeList<P...>, std::index_sequence<I...>) {
  const F& f = *static_cast<const F*>(fn.callable);
  [[maybe_unused]] std::tuple<typename Arg<P>::Store...> args{ReadArg<P>(L, int(I) + 1, int(I) + 1)...};
  if constexpr (std::is_void_v<R>) {
    std::invoke(f, Arg<P>::Use(std::get<I>(args))...);
    return 0;
  } else {
    return PushResult<R>(L, std::invoke(f, Arg<P>::Use(std::get<I>(args))...), nullptr);
  }
}
template <class F>
int InvokeStatic(lua_State* L, const BoundFunction& fn) {
  using S = CallSig<F>;
  return InvokeStaticImpl<F, typename S::Ret>(L, fn, typename S::Params{}, std::make_index_sequence<S::Params::size>{});
}
template <class F>
int MatchStatic(lua_State* L, const BoundFunction&, int nargs) {
  using S = CallSig<F>;
  return MatchArgs(L, 1, nargs, typename S::Params{}, std::make_index_sequence<S::Params::size>{});
}

// Methods: `self` at index 1, arguments from index 2 (numbered from 1 in errors).
// Member function pointers are called on Self; other callables get Self as first parameter.
template <class Self, class F, class R, class... P, size_t... I>
int InvokeMethodImpl(lua_State* L, const BoundFunction& fn, TypeList<P...>, std::index_sequence<I...>) {
  const Box* box = nullptr;
  Self* self = static_cast<Self*>(SelfPointer(L, fn, &box));
  const F& f = *static_cast<const F*>(fn.callable);
  [[maybe_unused]] std::tuple<typename Arg<P>::Store...> args{ReadArg<P>(L, int(I) + 2, int(I) + 1)...};
  auto call = [&]() -> decltype(auto) {
    using S = CallSig<F>;
    if constexpr (S::kMember) {
      return std::invoke(f, *self, Arg<P>::Use(std::get<I>(args))...);
    } else if constexpr (std::is_pointer_v<std::remove_cvref_t<typename Head<typename S::Params>::type>>) {
      return std::invoke(f, self, Arg<P>::Use(std::get<I>(args))...);
    } else {
      return std::invoke(f, *self, Arg<P>::Use(std::get<I>(args))...);
    }
  };
  if constexpr (std::is_void_v<R>) {
    call();
    return 0;
  } else {
    return PushResult<R>(L, call(), box);
  }
}

// Parameters a method takes from Lua (without `self`).
template <class F>
using MethodParams = std::conditional_t<CallSig<F>::kMember, typename CallSig<F>::Params,
                                        typename Head<typename CallSig<F>::Params>::Tail>;

template <class Self, class F>
int InvokeMethod(lua_State* L, const BoundFunction& fn) {
  using Params = MethodParams<F>;
  return InvokeMethodImpl<Self, F, typename CallSig<F>::Ret>(L, fn, Params{}, std::make_index_sequence<Params::size>{});
}
template <class F>
int MatchMethod(lua_State* L, const BoundFunction& fn, int nargs) {
  using Params = MethodParams<F>;
  // The arguments first: an overload of another arity is ruled out without looking at self.
  int a = MatchArgs(L, 2, nargs - 1, Params{}, std::make_index_sequence<Params::size>{});
  if (a == 0) return 0;
  int s = MatchSelf(L, fn);
  return s == 0 ? 0 : a + s;
}

// The class an extension callable takes as its first parameter.
template <class F>
using ExtensionSelf =
    std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<typename Head<typename CallSig<F>::Params>::type>>>;

// A captureless, non-generic lambda as a plain function pointer: the call wrappers and accessors
// are then made once per signature instead of once per lambda, which is most of the registrars'
// compile time. Anything else passes through unchanged.
template <class F>
auto Erase(F f) {
  if constexpr (std::is_class_v<F> && std::is_empty_v<F> && requires(F g) { +g; }) {
    return +f;
  } else {
    return f;
  }
}

// Storage of bound callables and member pointers. Plain ones (function and member pointers,
// captureless lambdas) are copied into one shared block type, so that no shared-pointer control
// block is made per callable type; others get their own.
struct PlainCallables {
  alignas(16) unsigned char first[32];
  alignas(16) unsigned char second[32];
};
template <class T>
inline constexpr bool kPlainCallable = std::is_trivially_copyable_v<T> && sizeof(T) <= 32 && alignof(T) <= 16;

// Holds a and b; *pa and *pb point at the copies.
template <class A, class B>
std::shared_ptr<void> HoldCallables(A a, B b, const void** pa, const void** pb) {
  if constexpr (kPlainCallable<A> && kPlainCallable<B>) {
    auto h = std::make_shared<PlainCallables>();
    std::memcpy(h->first, &a, sizeof(A));
    std::memcpy(h->second, &b, sizeof(B));
    *pa = h->first;
    *pb = h->second;
    return h;
  } else {
    auto h = std::make_shared<std::pair<A, B>>(std::move(a), std::move(b));
    *pa = &h->first;
    *pb = &h->second;
    return h;
  }
}

// The arguments MatchArgs lets through: from the last one that does not take nil to all of
// them (any number after a trailing Rest).
template <class... P>
constexpr std::pair<int, int> ArgCounts(TypeList<P...>) {
  constexpr int n = int(sizeof...(P));
  constexpr bool takesNil[] = {Arg<P>::kTakesNil..., true};
  constexpr bool restLast[] = {false, IsRest<std::remove_cvref_t<P>>::value...};
  int required = n;
  while (required > 0 && takesNil[required - 1]) --required;
  return {required, restLast[n] ? -1 : n};
}

// Fills a bound function for a callable. Self is void for static functions.
template <class Self, class F>
void BindCallable(BoundFunction& fn, F f) {
  const void* unused = nullptr;
  fn.holder = HoldCallables(std::move(f), nullptr, &fn.callable, &unused);
  if constexpr (std::is_void_v<Self>) {
    fn.invoke = &InvokeStatic<F>;
    fn.match = &MatchStatic<F>;
    fn.sig = MakeSignature<typename CallSig<F>::Ret>(typename CallSig<F>::Params{});
    constexpr auto counts = ArgCounts(typename CallSig<F>::Params{});
    fn.minArgs = counts.first;
    fn.maxArgs = counts.second;
  } else {
    fn.invoke = &InvokeMethod<Self, F>;
    fn.match = &MatchMethod<F>;
    fn.sig = MakeSignature<typename CallSig<F>::Ret>(MethodParams<F>{});
    constexpr auto counts = ArgCounts(MethodParams<F>{});
    fn.minArgs = counts.first + 1;
    fn.maxArgs = counts.second < 0 ? -1 : counts.second + 1;
  }
}

// Fields and properties.
template <class V>
int PushMember(lua_State* L, V& v, const Box* owner) {
  if constexpr (kHostClass<std::remove_cv_t<V>>) {
    PushPointer(L, &v, owner);
    return 1;
  } else {
    return PushResult<V&>(L, v, owner);
  }
}

template <class T, class M>
struct FieldAccess {
  static int Get(lua_State* L, void* self, const Box* box, const PropInfo& prop) {
    auto mp = *static_cast<M T::*const*>(prop.getter);
    return PushMember(L, static_cast<T*>(self)->*mp, box);
  }
  static void Set(lua_State* L, void* self, const Box*, const PropInfo& prop, int value) {
    auto mp = *static_cast<M T::*const*>(prop.getter);
    auto s = Arg<const M&>::Get(L, value);
    static_cast<T*>(self)->*mp = Arg<const M&>::Use(s);
  }
};

template <class M>
struct StaticFieldAccess {
  static int Get(lua_State* L, void*, const Box*, const PropInfo& prop) {
    return PushMember(L, **static_cast<M* const*>(prop.getter), nullptr);
  }
  static void Set(lua_State* L, void*, const Box*, const PropInfo& prop, int value) {
    auto s = Arg<const M&>::Get(L, value);
    **static_cast<M* const*>(prop.getter) = Arg<const M&>::Use(s);
  }
};

template <class T, class F, class... A>
decltype(auto) InvokeOn(const F& f, T* self, A&&... args) {
  using S = CallSig<F>;
  if constexpr (S::kMember) {
    return std::invoke(f, *self, std::forward<A>(args)...);
  } else if constexpr (std::is_pointer_v<std::remove_cvref_t<typename Head<typename S::Params>::type>>) {
    return std::invoke(f, self, std::forward<A>(args)...);
  } else {
    return std::invoke(f, *self, std::forward<A>(args)...);
  }
}

// The value parameter of a setter: the only parameter of a member function, the second of a
// callable taking the object first.
template <class F>
using SetterValue = typename Head<MethodParams<F>>::type;

template <class T, class G, class S>
struct PropertyAccess {
  static int Get(lua_State* L, void* self, const Box* box, const PropInfo& prop) {
    const G& g = *static_cast<const G*>(prop.getter);
    using R = typename CallSig<G>::Ret;
    return PushResult<R>(L, InvokeOn(g, static_cast<T*>(self)), box);
  }
  static void Set(lua_State* L, void* self, const Box*, const PropInfo& prop, int value) {
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      const S& s = *static_cast<const S*>(prop.setter);
      using P = SetterValue<S>;
      auto v = Arg<P>::Get(L, value);
      InvokeOn(s, static_cast<T*>(self), Arg<P>::Use(v));
    }
  }
};

template <class G, class S>
struct StaticPropertyAccess {
  static int Get(lua_State* L, void*, const Box*, const PropInfo& prop) {
    const G& g = *static_cast<const G*>(prop.getter);
    using R = typename CallSig<G>::Ret;
    return PushResult<R>(L, std::invoke(g), nullptr);
  }
  static void Set(lua_State* L, void*, const Box*, const PropInfo& prop, int value) {
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      const S& s = *static_cast<const S*>(prop.setter);
      using P = typename Head<typename CallSig<S>::Params>::type;
      auto v = Arg<P>::Get(L, value);
      std::invoke(s, Arg<P>::Use(v));
    }
  }
};

// std::function values called from Lua.
template <class R, class... A>
int HostFunctionT<R, A...>::Invoke(lua_State* L, HostFunction* self) {
  const auto& f = static_cast<HostFunctionT*>(self)->fn;
  return [&]<size_t... I>(std::index_sequence<I...>)->int {
    [[maybe_unused]] std::tuple<typename Arg<A>::Store...> args{ReadArg<A>(L, int(I) + 1, int(I) + 1)...};
    if constexpr (std::is_void_v<R>) {
      f(Arg<A>::Use(std::get<I>(args))...);
      return 0;
    } else {
      return PushResult<R>(L, f(Arg<A>::Use(std::get<I>(args))...), nullptr);
    }
  }
  (std::index_sequence_for<A...>{});
}

}  // namespace detail
}  // namespace engine::lua
