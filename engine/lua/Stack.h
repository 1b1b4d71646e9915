/*
 * Converts values between C++ and the Lua stack by specializing one template per kind of C++ type,
 * then builds LuaRef's typed operations (making, reading, indexing, calling) on those conversions.
 * Types with a value conversion are listed in kBuiltin; other class types travel as userdata boxes
 * tagged with a ClassInfo, and containers recurse into the conversions of their elements. A failed
 * read starts as a ConversionError, gains its position on the way up and leaves the LuaRef
 * operations as a LuaError. Calls into Lua take a scalar route when the result and argument types
 * allow it, otherwise one that pushes, calls protected and reads back.
 */
#pragma once
// Stack<T>: how a C++ type crosses into and out of Lua.
//   Push(L, value)      pushes one value
//   Get(L, idx)         reads a slot; throws detail::ConversionError when it does not fit
//   Match(L, idx)       overload score: 0 no, 1 convertible, 2 exact
//   Name(api)           the Lua type in annotations
// Integers: an integral float (3.0) is accepted, 3.5, strings and nil are errors, and values out of
// the C++ type's range are errors. Strings keep their bytes (embedded NULs included). Host classes
// travel as userdata (see ClassInfo.h); by value they are copied, by pointer or reference shared.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SmallPool.h"
#include "engine/lua/ClassInfo.h"
#include "engine/lua/LuaRef.h"

namespace engine::lua {

namespace detail {

// Declared ahead because Stack<std::optional<T>> names it with a qualified call before the
// definition further down, which itself needs PushPointer and the Stack specializations.
template <class A>
void PushArgument(lua_State* L, A&& a);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsFunction : std::false_type {};
template <class S>
struct IsFunction<std::function<S>> : std::true_type {};
}  // namespace detail

// A Lua function kept for one later call without arguments. It is taken from Lua like a
// std::function<void()> parameter (nil gives an empty one, anything else but a function is an
// error, the same name in the reference), without the std::function's allocation.
struct LuaCallbackRef {
  // Stack<LuaCallbackRef>::Get fills this struct with braces as {reference, true}, so the order of
  // these two fields matters.
  LuaRef fn;
  bool set = false;
  explicit operator bool() const { return set; }
  void operator()() const;
  // The function of the callback running on this thread (a callback that passes itself on, as
  // one re-armed every frame does, shares its reference instead of making another).
  static inline thread_local const LuaRef* running = nullptr;
};

namespace detail {
// Counts as a function type so that kBuiltin keeps this class out of the userdata conversions and
// NilValue can return an empty one.
template <>
struct IsFunction<LuaCallbackRef> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsWeakRef : std::false_type {};
template <class T>
struct IsWeakRef<Ref<T>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};
template <class T>
struct IsRest : std::false_type {};
template <class T>
struct IsRest<Rest<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

// A class type with its own Stack conversion has to be listed here, otherwise kHostClass claims it
// too and it would also qualify for the userdata specialization.
template <class T>
inline constexpr bool kBuiltin =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*> || std::is_same_v<T, char*> ||
    std::is_same_v<T, std::nullptr_t> || std::is_same_v<T, LuaRef> || std::is_same_v<T, MultiValue> ||
    IsOptional<T>::value || IsVector<T>::value || IsFunction<T>::value || IsSharedPtr<T>::value ||
    IsWeakRef<T>::value || IsTuple<T>::value || IsMap<T>::value || IsRest<T>::value;

// Classes exposed as userdata: every class type the binding has no value conversion for.
template <class T>
inline constexpr bool kHostClass = std::is_class_v<T> && !kBuiltin<T>;

// One cache per C++ type, shared by whichever states and threads ask for that type.
template <class T>
inline ClassCache kClassCache;

// Callers strip const from T first; a const T would get a second cache of its own for the same
// typeid.
template <class T>
const ClassInfo* ClassFor(lua_State* L) {
  return ClassOf(L, typeid(T), kClassCache<T>);
}

std::string ClassLuaName(const Api& api, const std::type_info& type);
std::string EnumLuaName(const Api& api, const std::type_info& type);

// Pushes a host object by pointer. Engine objects are held through their shared owner; other
// classes are tied to `owner` (the object they were reached through) when there is one.
template <class T>
void PushPointer(lua_State* L, T* p, const Box* owner) {
  using U = std::remove_const_t<T>;
  if (p == nullptr) {
    PushNil(L);
    return;
  }
  // The class of the static type is looked up first and stays in use when the dynamic type turns
  // out to have no class of its own.
  const ClassInfo* cls = ClassFor<U>(L);
  void* ptr = const_cast<U*>(p);
  // A base pointer is pushed as the object's real class when DynamicClass finds one. The address
  // must change with the class: dynamic_cast to void gives the start of the whole object. If a
  // base part sits 16 bytes into a derived object at 0x1000, the pointer 0x1010 is pushed as the
  // derived class at 0x1000, so both pointers lead to the same userdata.
  if constexpr (std::is_polymorphic_v<U>) {
    const std::type_info& dyn = typeid(*p);
    if (dyn != typeid(U)) {
      if (const ClassInfo* d = DynamicClass(L, dyn, cls)) {
        cls = d;
        ptr = const_cast<void*>(dynamic_cast<const void*>(p));
      }
    }
  }
  // True when nothing would keep the object alive: no owner box, or an owner that itself has
  // neither a life object nor a shared pointer. Engine objects leave it false because they bring
  // their own shared owner.
  bool unowned = false;
  if constexpr (!std::is_base_of_v<Object, U>)
    unowned = owner == nullptr || (owner->life == nullptr && owner->keep.use_count() == 0);
  // An object already known to Lua gets its existing userdata back. If that box holds no owner
  // yet, it is given one now, so a later push with better ownership upgrades the userdata made by
  // an earlier one.
  if (Cached c = PushCached(L, ptr, cls, unowned); c != Cached::None) {
    if (c == Cached::HoldsNothing) {
      if constexpr (std::is_base_of_v<Object, U>) {
        if (std::shared_ptr<const Object> sp = p->weak_from_this().lock())
          AdoptOwner(L, static_cast<const Object*>(p), std::const_pointer_cast<Object>(sp));
      } else {
        // Reads owner without a test, so this relies on PushCached not reporting HoldsNothing when
        // unowned was passed as true, which covers a null owner.
        AdoptOwner(L, owner->life, owner->keep);
      }
    }
    return;
  }
  // An engine object must already be managed by a shared_ptr. weak_from_this() is empty for one on
  // the stack or still in its constructor, and the push then throws instead of making a box
  // without an owner.
  if constexpr (std::is_base_of_v<Object, U>) {
    std::shared_ptr<const Object> sp = p->weak_from_this().lock();
    if (!sp) throw HostError("host object '" + p->name() + "' is not held by a shared_ptr");
    PushNewBox(L, ptr, cls, static_cast<const Object*>(p), std::const_pointer_cast<Object>(sp), true);
  } else if (owner != nullptr) {
    PushNewBox(L, ptr, cls, owner->life, owner->keep, true);
  } else {
    // With no owner the box keeps nothing alive, so the C++ side has to keep the object for as
    // long as Lua may use it.
    PushNewBox(L, ptr, cls, nullptr, nullptr, true);
  }
}

// Pushes a host object that Lua shares ownership of. The shared pointer is copied (or moved)
// only when a new userdata is made.
template <class SP>
void PushShared(lua_State* L, SP&& sp, bool cache) {
  using T = typename std::remove_cvref_t<SP>::element_type;
  using U = std::remove_const_t<T>;
  if (!sp) {
    PushNil(L);
    return;
  }
  // The raw pointer is taken before sp is forwarded, because a moved shared pointer is null
  // afterwards.
  T* p = sp.get();
  const ClassInfo* cls = ClassFor<U>(L);
  void* ptr = const_cast<U*>(p);
  if constexpr (std::is_polymorphic_v<U>) {
    const std::type_info& dyn = typeid(*p);
    if (dyn != typeid(U)) {
      if (const ClassInfo* d = DynamicClass(L, dyn, cls)) {
        cls = d;
        ptr = const_cast<void*>(dynamic_cast<const void*>(p));
      }
    }
  }
  // Only engine objects have a life object; other classes are held by the shared pointer alone.
  const Object* life = nullptr;
  if constexpr (std::is_base_of_v<Object, U>) life = p;
  // Values copied for Lua pass false: their storage is fresh, so there is no earlier userdata to
  // find. Forwarding sp in two places is fine because the first use returns straight after.
  if (cache) {
    if (Cached c = PushCached(L, ptr, cls, false); c != Cached::None) {
      if (c == Cached::HoldsNothing) AdoptOwner(L, life, std::const_pointer_cast<U>(std::forward<SP>(sp)));
      return;
    }
  }
  PushNewBox(L, ptr, cls, life, std::const_pointer_cast<U>(std::forward<SP>(sp)), cache);
}

// The host object at idx as T*; nil gives null when allowed. Destroyed objects are errors.
template <class T>
T* GetPointer(lua_State* L, int idx, bool allowNil, const Box** boxOut = nullptr) {
  using U = std::remove_const_t<T>;
  Box* b = ToBox(L, idx);
  if (b == nullptr) {
    // The comparison with <= also takes in the type below Nil, which is how Lua reports an absent
    // argument, so a missing trailing argument reads as null too. In that case boxOut is left
    // untouched.
    if (allowNil && TypeOf(L, idx) <= Type::Nil) return nullptr;
    ThrowExpectedClass(L, idx, ClassFor<U>(L));
  }
  // Checked before the pointer is taken or cast, since a dead box no longer refers to a usable
  // object.
  if (b->IsDead()) ThrowDestroyed(b);
  const ClassInfo* want = ClassFor<U>(L);
  // An exact class match skips the cast. Otherwise CastBox returns the address already adjusted to
  // the wanted class, or null for an unrelated one, which is why the plain static_cast from void*
  // below is right.
  void* p = b->cls == want ? b->ptr() : CastBox(b, want);
  if (p == nullptr) ThrowExpectedClass(L, idx, want);
  if (boxOut != nullptr) *boxOut = b;
  return static_cast<T*>(p);
}

// An exact class scores 2 and a castable one 1, so for a derived object an overload taking the
// derived class beats one taking its base. Nil scores 1 where it is allowed. Destroyed objects are
// not tested for here; GetPointer reports them once the overload is chosen.
template <class T>
int MatchClass(lua_State* L, int idx, bool allowNil) {
  Box* b = ToBox(L, idx);
  if (b == nullptr) return allowNil && TypeOf(L, idx) <= Type::Nil ? 1 : 0;
  const ClassInfo* want = ClassFor<std::remove_const_t<T>>(L);
  if (b->cls == want) return 2;
  return CastBox(b, want) != nullptr ? 1 : 0;
}

template <class T>
std::string TypeName(const Api& api) {
  return Stack<std::remove_cvref_t<T>>::Name(api);
}

}  // namespace detail

template <>
struct Stack<bool> {
  static void Push(lua_State* L, bool v) { detail::PushBool(L, v); }
  static bool Get(lua_State* L, int idx) { return detail::CheckBool(L, idx); }
  // Only a real boolean matches, unlike the result of a Lua function read through Results<bool>,
  // where any value will do.
  static int Match(lua_State* L, int idx) { return detail::TypeOf(L, idx) == Type::Boolean ? 2 : 0; }
  static std::string Name(const Api&) { return "boolean"; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Push(lua_State* L, T v) {
    // Lua integers are signed 64-bit, so an unsigned value above 9223372036854775807 would come
    // out negative after the cast. It throws instead; narrower types always fit and skip the test.
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
      if (v > static_cast<T>(std::numeric_limits<int64_t>::max()))
        throw detail::HostError("integer " + std::to_string(v) + " does not fit a Lua integer");
    }
    detail::PushInteger(L, static_cast<int64_t>(v));
  }
  static T Get(lua_State* L, int idx) {
    // The range passed down is that of T: uint8_t gives 0 to 255, so 300 is an error and not 44.
    // For uint64_t the upper bound is capped at the int64_t maximum, the largest integer Lua can
    // hold.
    constexpr int64_t lo = std::is_signed_v<T> ? static_cast<int64_t>(std::numeric_limits<T>::min()) : 0;
    constexpr int64_t hi = sizeof(T) >= sizeof(int64_t) ? std::numeric_limits<int64_t>::max()
                                                        : static_cast<int64_t>(std::numeric_limits<T>::max());
    return static_cast<T>(detail::CheckInteger(L, idx, lo, hi));
  }
  static int Match(lua_State* L, int idx) { return detail::MatchInteger(L, idx); }
  static std::string Name(const Api&) { return "integer"; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Push(lua_State* L, T v) { detail::PushNumber(L, static_cast<double>(v)); }
  // Reading a float narrows the Lua double, so 0.1 arrives as the nearest float and does not
  // compare equal to the double 0.1.
  static T Get(lua_State* L, int idx) { return static_cast<T>(detail::CheckNumber(L, idx)); }
  static int Match(lua_State* L, int idx) { return detail::MatchNumber(L, idx); }
  static std::string Name(const Api&) { return "number"; }
};

// Enums travel as their underlying integer and are range checked as such: an enum over uint8_t
// accepts any value from 0 to 255, whether or not an enumerator has it.
template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Push(lua_State* L, T v) { Stack<U>::Push(L, static_cast<U>(v)); }
  static T Get(lua_State* L, int idx) { return static_cast<T>(Stack<U>::Get(L, idx)); }
  static int Match(lua_State* L, int idx) { return detail::MatchInteger(L, idx); }
  static std::string Name(const Api& api) { return detail::EnumLuaName(api, typeid(T)); }
};

template <>
struct Stack<std::string> {
  static void Push(lua_State* L, const std::string& s) { detail::PushString(L, s.data(), s.size()); }
  static std::string Get(lua_State* L, int idx) { return std::string(detail::CheckString(L, idx)); }
  static int Match(lua_State* L, int idx) { return detail::TypeOf(L, idx) == Type::String ? 2 : 0; }
  static std::string Name(const Api&) { return "string"; }
};

// A view into the Lua string; valid while the value stays on the stack (a call's arguments).
template <>
struct Stack<std::string_view> {
  static void Push(lua_State* L, std::string_view s) { detail::PushString(L, s.data(), s.size()); }
  static std::string_view Get(lua_State* L, int idx) { return detail::CheckString(L, idx); }
  static int Match(lua_State* L, int idx) { return detail::TypeOf(L, idx) == Type::String ? 2 : 0; }
  static std::string Name(const Api&) { return "string"; }
};

template <>
struct Stack<const char*> {
  static void Push(lua_State* L, const char* s) {
    if (s == nullptr) {
      detail::PushNil(L);
    } else {
      // The length is counted up to the first NUL, so text with embedded NULs has to be pushed as
      // std::string or std::string_view.
      detail::PushString(L, s, std::char_traits<char>::length(s));
    }
  }
  // Points into the Lua string itself, so it has the same lifetime limit as the std::string_view
  // conversion.
  static const char* Get(lua_State* L, int idx) { return detail::CheckString(L, idx).data(); }
  static int Match(lua_State* L, int idx) { return detail::TypeOf(L, idx) == Type::String ? 2 : 0; }
  static std::string Name(const Api&) { return "string"; }
};
template <>
struct Stack<char*> : Stack<const char*> {};

// Only pushing and naming are provided, so nullptr_t cannot be used as a type to read from Lua.
template <>
struct Stack<std::nullptr_t> {
  static void Push(lua_State* L, std::nullptr_t) { detail::PushNil(L); }
  static std::string Name(const Api&) { return "nil"; }
};

template <>
struct Stack<LuaRef> {
  static void Push(lua_State* L, const LuaRef& r) { r.Push(L); }
  static LuaRef Get(lua_State* L, int idx) { return LuaRef::FromStack(L, idx); }
  // Any value is accepted, nil included, but only at score 1, so an overload that matches the type
  // exactly wins.
  static int Match(lua_State*, int) { return 1; }
  static std::string Name(const Api&) { return "any"; }
};

template <class T>
struct Stack<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) {
      detail::PushArgument(L, *v);
    } else {
      detail::PushNil(L);
    }
  }
  static std::optional<T> Get(lua_State* L, int idx) {
    // Only nil or an absent argument gives an empty optional. A value of the wrong type still
    // fails in Stack<T>::Get and is not treated as missing.
    if (detail::TypeOf(L, idx) <= Type::Nil) return std::nullopt;
    return Stack<T>::Get(L, idx);
  }
  static int Match(lua_State* L, int idx) { return detail::TypeOf(L, idx) <= Type::Nil ? 1 : Stack<T>::Match(L, idx); }
  static std::string Name(const Api& api) { return Stack<T>::Name(api) + "?"; }
};

template <class T, class A>
struct Stack<std::vector<T, A>> {
  static void Push(lua_State* L, const std::vector<T, A>& v) {
    detail::NewTable(L, static_cast<int>(v.size()), 0);
    int64_t i = 0;
    for (const auto& e : v) {
      // The new table sits at -2 once the element is pushed. ++i runs before the store, so the
      // first element lands at index 1 as Lua expects.
      Stack<T>::Push(L, e);
      detail::RawSetIndex(L, -2, ++i);
    }
  }
  static std::vector<T, A> Get(lua_State* L, int idx) {
    // Made absolute because the loop pushes elements: a relative index such as -1 would then mean
    // the element and not the table.
    idx = detail::AbsIndex(L, idx);
    detail::CheckTable(L, idx, "table");
    // Only positions 1 to n are read; other keys in the table are ignored.
    size_t n = detail::RawLength(L, idx);
    std::vector<T, A> out;
    out.reserve(n);
    for (size_t i = 1; i <= n; ++i) {
      detail::RawGetIndex(L, idx, static_cast<int64_t>(i));
      try {
        out.push_back(Stack<T>::Get(L, -1));
      } catch (const detail::ConversionError& e) {
        throw detail::ConversionError("element #" + std::to_string(i) + ": " + e.what());
      }
      detail::SetTop(L, detail::Top(L) - 1);
    }
    return out;
  }
  static int Match(lua_State* L, int idx) { return detail::TypeOf(L, idx) == Type::Table ? 2 : 0; }
  static std::string Name(const Api& api) { return Stack<T>::Name(api) + "[]"; }
};

// Shared by the ordered and unordered maps, whose Stack specializations only inherit from it.
template <class M>
struct MapStack {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static void Push(lua_State* L, const M& m) {
    detail::NewTable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
      Stack<K>::Push(L, k);
      Stack<V>::Push(L, v);
      // Takes the key at -2 and the value at -1 off the stack and leaves the table on top for the
      // next entry.
      detail::RawSetField(L, -3);
    }
  }
  static M Get(lua_State* L, int idx) {
    idx = detail::AbsIndex(L, idx);
    detail::CheckTable(L, idx, "table");
    M out;
    // A nil key starts the traversal. Each Next takes the previous key and pushes the next key and
    // value, so the loop below removes only the value and must leave the key as it is.
    detail::PushNil(L);
    while (detail::Next(L, idx)) {
      try {
        // emplace keeps the entry already there, so when two Lua keys convert to the same K the
        // first one met stays. With float keys, 1.0 and 1.00000000001 both become 1.0f, and Lua
        // does not define which comes first.
        out.emplace(Stack<K>::Get(L, -2), Stack<V>::Get(L, -1));
      } catch (const detail::ConversionError& e) {
        throw detail::ConversionError(std::string("table entry: ") + e.what());
      }
      detail::SetTop(L, detail::Top(L) - 1);
    }
    return out;
  }
  static int Match(lua_State* L, int idx) { return detail::TypeOf(L, idx) == Type::Table ? 2 : 0; }
  static std::string Name(const Api& api) { return "table<" + Stack<K>::Name(api) + ", " + Stack<V>::Name(api) + ">"; }
};
template <class K, class V, class C, class A>
struct Stack<std::map<K, V, C, A>> : MapStack<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Stack<std::unordered_map<K, V, H, E, A>> : MapStack<std::unordered_map<K, V, H, E, A>> {};

// A Lua function held inside a std::function; Lua errors reach the C++ caller as LuaError.
template <class S>
struct LuaCallback;
template <class R, class... A>
struct LuaCallback<R(A...)> {
  // Keeping the reference in a named type, not a lambda, lets Stack<std::function>::Push recognise
  // the wrapper and hand back the original function.
  LuaRef fn;
  R operator()(A... args) const { return fn.template Call<R>(std::forward<A>(args)...); }
};

namespace detail {
// The opposite direction: a C++ function stored in memory obtained from Lua. The base carries
// plain pointers to Invoke and Destroy, so code that does not know the signature can run and
// destroy it. Destroy ends the object's lifetime but does not free the block.
template <class R, class... A>
struct HostFunctionT : HostFunction {
  std::function<R(A...)> fn;
  explicit HostFunctionT(std::function<R(A...)> f) : HostFunction{&Invoke, &Destroy}, fn(std::move(f)) {}
  static int Invoke(lua_State* L, HostFunction* self);
  static void Destroy(HostFunction* self) { static_cast<HostFunctionT*>(self)->~HostFunctionT(); }
};
template <class R>
std::string ResultTypeNames(const Api& api);
}  // namespace detail

template <class R, class... A>
struct Stack<std::function<R(A...)>> {
  using F = std::function<R(A...)>;
  static void Push(lua_State* L, const F& f) {
    if (!f) {
      detail::PushNil(L);
      return;
    }
    // A function that came from Lua goes back as the same Lua function, without another wrapper.
    // target() compares exact types, so this works only while the signature stays the same; one
    // converted to another std::function type is wrapped.
    if (const auto* cb = f.template target<LuaCallback<R(A...)>>()) {
      cb->fn.Push(L);
      return;
    }
    // The block is raw memory until the placement new builds the object in it, which has to happen
    // before PushHostFunction makes it callable from Lua.
    void* mem = detail::NewHostFunction(L, sizeof(detail::HostFunctionT<R, A...>));
    new (mem) detail::HostFunctionT<R, A...>(f);
    detail::PushHostFunction(L);
  }
  static F Get(lua_State* L, int idx) {
    Type t = detail::TypeOf(L, idx);
    if (t <= Type::Nil) return F();
    if (t != Type::Function) detail::ThrowExpected(L, idx, "function");
    return F(LuaCallback<R(A...)>{LuaRef::FromStack(L, idx)});
  }
  static int Match(lua_State* L, int idx) {
    Type t = detail::TypeOf(L, idx);
    return t == Type::Function ? 2 : (t <= Type::Nil ? 1 : 0);
  }
  static std::string Name(const Api& api) {
    // Parameters have no names in C++, so they are numbered: a bool and a std::string give
    // "fun(p1: boolean, p2: string)". The result part is added only when there is one.
    std::string out = "fun(";
    int i = 0;
    ((out += (i == 0 ? "p" : ", p") + std::to_string(i + 1) + ": " + detail::TypeName<A>(api), ++i), ...);
    out += ")";
    std::string r = detail::ResultTypeNames<R>(api);
    if (!r.empty()) out += ": " + r;
    return out;
  }
};

template <>
struct Stack<LuaCallbackRef> {
  static void Push(lua_State* L, const LuaCallbackRef& f) {
    if (f.set) {
      f.fn.Push(L);
    } else {
      detail::PushNil(L);
    }
  }
  static LuaCallbackRef Get(lua_State* L, int idx) {
    Type t = detail::TypeOf(L, idx);
    if (t <= Type::Nil) return {};
    if (t != Type::Function) detail::ThrowExpected(L, idx, "function");
    // running is null outside a callback, and then there is no reference to share.
    return {LuaRef::FromStackOrShare(L, idx, LuaCallbackRef::running), true};
  }
  static int Match(lua_State* L, int idx) { return Stack<std::function<void()>>::Match(L, idx); }
  static std::string Name(const Api& api) { return Stack<std::function<void()>>::Name(api); }
};

namespace detail {
// Host classes whose values live inside their userdata (see PushInlineValue).
template <class T>
inline constexpr bool kInlineValue = false;
// A type listed here must pass the static_assert in the by-value Push.
template <>
inline constexpr bool kInlineValue<Coroutine> = true;
}  // namespace detail

// Host classes by value: copied into a new userdata, and copied out of one.
template <class T>
struct Stack<T, std::enable_if_t<detail::kHostClass<T>>> {
  static void Push(lua_State* L, const T& v) {
    if constexpr (detail::kInlineValue<T>) {
      // The value is handed over as an address and a size, so it must survive a bytewise copy,
      // need no destructor, fit the inline space and need no stricter alignment than a pointer.
      static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> &&
                    sizeof(T) <= detail::kInlineBytes && alignof(T) <= alignof(void*));
      detail::PushInlineValue(L, &v, sizeof(T), detail::ClassFor<T>(L));
    } else if constexpr (std::is_copy_constructible_v<T>) {
      // Each push by value makes a userdata of its own, so pushing the same C++ value twice gives
      // Lua two separate objects.
      detail::PushShared(L, std::allocate_shared<T>(pool::Allocator<T>(), v), false);
    } else {
      // The condition is false whenever this branch is compiled; it is there to give a readable
      // message in place of a template error.
      static_assert(std::is_copy_constructible_v<T>, "pass host objects that cannot be copied by pointer");
    }
  }
  static void Push(lua_State* L, T&& v) {
    if constexpr (detail::kInlineValue<T>) {
      Push(L, static_cast<const T&>(v));
    } else if constexpr (std::is_move_constructible_v<T>) {
      detail::PushShared(L, std::allocate_shared<T>(pool::Allocator<T>(), std::move(v)), false);
    } else {
      Push(L, static_cast<const T&>(v));
    }
  }
  // Nil is an error here, as there is no object to copy. A userdata of a derived class gives a
  // copy of its T part only.
  static T Get(lua_State* L, int idx) { return *detail::GetPointer<T>(L, idx, false); }
  static int Match(lua_State* L, int idx) { return detail::MatchClass<T>(L, idx, false); }
  static std::string Name(const Api& api) { return detail::ClassLuaName(api, typeid(T)); }
};

template <class T>
struct Stack<T*, std::enable_if_t<detail::kHostClass<std::remove_const_t<T>>>> {
  // No owner is passed, so for classes outside Object the userdata does not extend the object's
  // life.
  static void Push(lua_State* L, T* p) { detail::PushPointer(L, p, nullptr); }
  static T* Get(lua_State* L, int idx) { return detail::GetPointer<T>(L, idx, true); }
  static int Match(lua_State* L, int idx) { return detail::MatchClass<T>(L, idx, true); }
  static std::string Name(const Api& api) { return detail::ClassLuaName(api, typeid(std::remove_const_t<T>)); }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
  static void Push(lua_State* L, const std::shared_ptr<T>& p) { detail::PushShared(L, p, true); }
  static void Push(lua_State* L, std::shared_ptr<T>&& p) { detail::PushShared(L, std::move(p), true); }
  static std::shared_ptr<T> Get(lua_State* L, int idx) {
    const Box* box = nullptr;
    T* p = detail::GetPointer<T>(L, idx, true, &box);
    if (p == nullptr) return nullptr;
    if constexpr (detail::kInlineValue<std::remove_const_t<T>>) {
      return std::make_shared<T>(*p);  // the userdata owns its bytes: hand out a copy
    } else {
      // Shares ownership with the box while pointing at p, which may be a base part or a member of
      // what keep owns. If keep is empty the result still points at p but owns nothing.
      return std::shared_ptr<T>(box->keep, p);
    }
  }
  static int Match(lua_State* L, int idx) { return detail::MatchClass<T>(L, idx, true); }
  static std::string Name(const Api& api) { return detail::ClassLuaName(api, typeid(std::remove_const_t<T>)); }
};

// Arguments from idx to the top; pos numbers the first of them in errors.
template <class T>
struct Stack<Rest<T>> {
  // Example: with idx 3 and pos 2, a bad value in slot 5 is reported as argument 2 + (5 - 3) = 4.
  // When idx is already past the top, the list comes back empty.
  static Rest<T> Read(lua_State* L, int idx, int pos) {
    Rest<T> out;
    const int top = detail::Top(L);
    for (int i = idx; i <= top; ++i) {
      try {
        // Stack<std::shared_ptr<T>>::Get turns nil into a null pointer, so this stricter read goes
        // first just to throw on nil; its result is not used.
        if constexpr (detail::IsSharedPtr<T>::value) {
          // A nil argument is not an object.
          detail::GetPointer<typename T::element_type>(L, i, false);
        }
        out.values.push_back(Stack<T>::Get(L, i));
      } catch (const detail::ConversionError& e) { throw detail::ArgError(pos + (i - idx), e.what()); }
    }
    return out;
  }
  static int Match(lua_State*, int) { return 1; }
  static std::string Name(const Api& api) { return Stack<T>::Name(api); }
};

// lock() makes a temporary owner for the push, and a null result reaches Lua as nil. Reading goes
// through the shared_ptr conversion, whose temporary owner is gone when Get returns.
template <class T>
struct Stack<Ref<T>> {
  static void Push(lua_State* L, const Ref<T>& r) { detail::PushShared(L, r.lock(), true); }
  static Ref<T> Get(lua_State* L, int idx) { return Ref<T>(Stack<std::shared_ptr<T>>::Get(L, idx)); }
  static int Match(lua_State* L, int idx) { return detail::MatchClass<T>(L, idx, true); }
  static std::string Name(const Api& api) { return detail::ClassLuaName(api, typeid(T)); }
};

}  // namespace engine::lua

namespace engine::lua {

namespace detail {

// count is how many results the call asks Lua for, and Read takes them starting at slot first. A
// conversion failure becomes a LuaError here because the fault lies in what the Lua function
// returned, not in an argument.
template <class R>
struct Results {
  static constexpr int count = 1;
  static R Read(lua_State* L, int first) {
    try {
      return Stack<std::remove_cvref_t<R>>::Get(L, first);
    } catch (const ConversionError& e) { throw LuaError(std::string("bad result #1 (") + e.what() + ")"); }
  }
};
// A boolean result of a Lua function follows Lua's truthiness (predicates return nil for false).
template <>
struct Results<bool> {
  static constexpr int count = 1;
  // Cannot fail: nil and false give false, and everything else, 0 and the empty string included,
  // gives true.
  static bool Read(lua_State* L, int first) { return ToBoolean(L, first); }
};
template <>
struct Results<void> {
  static constexpr int count = 0;
  static void Read(lua_State*, int) {}
};
template <class... T>
struct Results<std::tuple<T...>> {
  static constexpr int count = sizeof...(T);
  template <size_t... I>
  static std::tuple<T...> ReadAll(lua_State* L, int first, std::index_sequence<I...>) {
    // Example: a tuple of two read from first = 5 takes slot 5 as result #1 and slot 6 as result
    // #2. The braces fix the evaluation order from left to right, so the first bad result is the
    // one reported.
    return std::tuple<T...>{ReadOne<T>(L, first + int(I), int(I) + 1)...};
  }
  template <class U>
  static U ReadOne(lua_State* L, int idx, int n) {
    try {
      return Stack<std::remove_cvref_t<U>>::Get(L, idx);
    } catch (const ConversionError& e) { throw LuaError("bad result #" + std::to_string(n) + " (" + e.what() + ")"); }
  }
  static std::tuple<T...> Read(lua_State* L, int first) { return ReadAll(L, first, std::index_sequence_for<T...>{}); }
};
template <>
struct Results<MultiValue> {
  static constexpr int count = -1;  // all results
  static MultiValue Read(lua_State* L, int first) {
    MultiValue out;
    // With a variable number of results the top of the stack marks the end, so nothing else may
    // lie above them when this runs.
    for (int i = first, top = Top(L); i <= top; ++i) out.values.push_back(LuaRef::FromStack(L, i));
    return out;
  }
};

// The C++ value of a missing Lua value (an empty reference reads nil).
template <class T>
T NilValue() {
  // These types have an empty state of their own to stand for nil. Others, bool and numbers among
  // them, throw instead of inventing a default.
  if constexpr (std::is_same_v<T, LuaRef> || IsOptional<T>::value || IsFunction<T>::value || std::is_pointer_v<T>) {
    return T{};
  } else {
    throw LuaError("bad value (got nil)");
  }
}

// Pushes a C++ argument of a call into Lua. Engine objects passed as lvalues are passed by
// reference; other host classes by value.
template <class A>
void PushArgument(lua_State* L, A&& a) {
  using V = std::decay_t<A>;
  // Taken by address whether a is an lvalue or a temporary, so the object must already be held by
  // a shared_ptr or PushPointer throws.
  if constexpr (kHostClass<V> && std::is_base_of_v<Object, V>) {
    PushPointer(L, &a, nullptr);
  } else {
    // V is the decayed type, so a string literal goes through the const char* conversion and not
    // as an array.
    Stack<V>::Push(L, std::forward<A>(a));
  }
}

}  // namespace detail

template <class T>
LuaRef LuaRef::Make(lua_State* L, T&& value) {
  // Puts the stack back on every way out, including a throwing conversion; the reference taken
  // below keeps the value.
  detail::StackGuard guard(L);
  detail::PushArgument(L, std::forward<T>(value));
  return FromStack(L, -1);
}

template <class T>
T LuaRef::As() const {
  // A reference with no slot, or whose slot no longer has a state, reads as nil without touching
  // Lua.
  if (slot_ == nullptr || slot_->L == nullptr) return detail::NilValue<std::remove_cvref_t<T>>();
  lua_State* L = slot_->L;
  detail::StackGuard guard(L);
  Push(L);
  try {
    return Stack<std::remove_cvref_t<T>>::Get(L, -1);
  } catch (const detail::ConversionError& e) { throw LuaError(std::string("bad value (") + e.what() + ")"); }
}

template <class T, class K>
T LuaRef::Get(const K& key) const {
  lua_State* L = Prepare("index");
  detail::StackGuard guard(L);
  Push(L);
  detail::PushArgument(L, key);
  // Replaces the key on top with the value found, so the result is read from -1.
  detail::GetTable(L, -2);
  try {
    return Stack<std::remove_cvref_t<T>>::Get(L, -1);
  } catch (const detail::ConversionError& e) { throw LuaError(std::string("bad value in table (") + e.what() + ")"); }
}

template <class K, class V>
void LuaRef::Set(const K& key, V&& value) const {
  lua_State* L = Prepare("index");
  detail::StackGuard guard(L);
  Push(L);
  detail::PushArgument(L, key);
  detail::PushArgument(L, std::forward<V>(value));
  // The table is at -3, below key and value. Storing a value that pushes as nil, such as an empty
  // optional, removes the key, as usual in Lua.
  detail::SetTable(L, -3);
}

// "video.mode.width" looks up three string keys in turn, and an empty path gives the value itself.
// Meeting something other than a table on the way counts as nil: types with an empty state return
// it, others throw. Keys are always strings, so "items.1" looks for "1" and not for the integer 1.
template <class T>
T LuaRef::GetPath(std::string_view path) const {
  LuaRef cur = *this;
  while (!path.empty()) {
    if (!cur.IsTable()) return LuaRef().As<T>();
    size_t dot = path.find('.');
    cur = cur.Get<LuaRef>(std::string(path.substr(0, dot)));
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return cur.As<T>();
}

// A key holding false counts as present; only nil counts as absent. Anything but a table gives
// false without an attempt to index it.
template <class K>
bool LuaRef::Has(const K& key) const {
  if (!IsTable()) return false;
  return !Get<LuaRef>(key).IsNil();
}

namespace detail {

// Arguments and results that CallWithScalars carries.
template <class T>
struct FitsInt64 : std::bool_constant<std::is_signed_v<T> || sizeof(T) < sizeof(int64_t)> {};
// conjunction_v stops at the first false member, so FitsInt64 and its sizeof are not instantiated
// for void and other non-integral types.
template <class T>
inline constexpr bool kIntegerScalar = std::conjunction_v<std::is_integral<T>, FitsInt64<T>>;
template <class A>
inline constexpr bool kScalarArg = std::is_same_v<A, bool> || std::is_floating_point_v<A> ||
                                   std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view> ||
                                   std::is_same_v<A, const char*> || std::is_same_v<A, char*> || kIntegerScalar<A>;
// bool is integral in C++ but is left out here, because it would reach Lua as 1 or 0, and 0 is
// true in Lua.
template <class A>
inline constexpr bool kIntegerArg = kIntegerScalar<A> && !std::is_same_v<A, bool>;
template <class R>
inline constexpr bool kScalarResult =
    std::is_void_v<R> || std::is_same_v<R, bool> || std::is_floating_point_v<R> || kIntegerScalar<R>;

// String scalars only point at the caller's text, which has to stay alive until the call is over.
// bool is tested before the integral types because it is one of them.
template <class A>
Scalar ToScalar(const A& a) {
  Scalar v;
  if constexpr (std::is_same_v<A, bool>) {
    v.kind = Scalar::Kind::Bool;
    v.b = a;
  } else if constexpr (std::is_integral_v<A>) {
    v.kind = Scalar::Kind::Integer;
    v.i = static_cast<int64_t>(a);
  } else if constexpr (std::is_floating_point_v<A>) {
    v.kind = Scalar::Kind::Number;
    v.d = static_cast<double>(a);
  } else {
    std::string_view text;
    if constexpr (std::is_pointer_v<A>) {
      if (a == nullptr) {
        v.s = nullptr;
        return v;  // nil
      }
      text = a;
    } else {
      text = a;
    }
    v.kind = Scalar::Kind::String;
    v.s = text.data();
    v.n = text.size();
  }
  return v;
}

template <class R>
ScalarResult WantScalar() {
  ScalarResult w;
  if constexpr (std::is_same_v<R, bool>) {
    w.kind = ScalarResult::Kind::Bool;
  } else if constexpr (std::is_integral_v<R>) {
    w.kind = ScalarResult::Kind::Integer;
    // The accepted range goes along with the request, so a result outside it can be refused before
    // the cast to R: for uint8_t it is 0 to 255.
    w.min = static_cast<int64_t>(std::numeric_limits<R>::min());
    w.max = static_cast<int64_t>(std::numeric_limits<R>::max());
  } else if constexpr (std::is_floating_point_v<R>) {
    w.kind = ScalarResult::Kind::Number;
  }
  return w;
}

}  // namespace detail

template <class R, class... A>
R LuaRef::Call(A&&... args) const {
  lua_State* L = Prepare("call");
  // With no arguments the fold is true, so a plain Call<void>() takes the scalar route as well.
  if constexpr (detail::kScalarResult<R> && (detail::kScalarArg<std::decay_t<A>> && ...)) {
    detail::Scalar out;
    // The size test comes first because the fold is also true for an empty pack, and an array of
    // zero integers is not valid C++.
    if constexpr (sizeof...(A) > 0 && (detail::kIntegerArg<std::decay_t<A>> && ...)) {
      const int64_t in[sizeof...(A)] = {static_cast<int64_t>(args)...};
      if constexpr (std::is_integral_v<R> && !std::is_same_v<R, bool>) {
        return static_cast<R>(detail::CallIntegersForInteger(L, slot_->ref, in, int(sizeof...(A)),
                                                             static_cast<int64_t>(std::numeric_limits<R>::min()),
                                                             static_cast<int64_t>(std::numeric_limits<R>::max())));
      } else {
        out = detail::CallWithIntegers(L, slot_->ref, in, int(sizeof...(A)), detail::WantScalar<R>());
      }
    } else {
      // The extra Scalar at the end keeps the array from being empty when there are no arguments;
      // the count passed on leaves it out.
      const detail::Scalar in[sizeof...(A) + 1] = {detail::ToScalar<std::decay_t<A>>(args)..., detail::Scalar()};
      out = detail::CallWithScalars(L, slot_->ref, in, int(sizeof...(A)), detail::WantScalar<R>());
    }
    // For a void result none of these branches applies and the function simply ends.
    if constexpr (std::is_same_v<R, bool>) {
      return out.b;
    } else if constexpr (std::is_integral_v<R>) {
      return static_cast<R>(out.i);
    } else if constexpr (std::is_floating_point_v<R>) {
      return static_cast<R>(out.d);
    }
  } else {
    return CallGeneric<R>(L, std::forward<A>(args)...);
  }
}

// BeginCall gives the slot of the error handler, and the function sits just above it. With handler
// = 4 the function is in 5 and two arguments go to 6 and 7; the call replaces them with results
// starting at 5, which is handler + 1.
template <class R, class... A>
R LuaRef::CallGeneric(lua_State* L, A&&... args) const {
  int handler = detail::BeginCall(L, slot_->ref, int(sizeof...(A)));
  // Set up before any argument is pushed, so a conversion that throws halfway also leaves the
  // stack as it was. The result is read before this runs and drops the handler with everything
  // above it.
  detail::TopRestorer restore(L, handler - 1);
  (detail::PushArgument(L, std::forward<A>(args)), ...);
  detail::ProtectedCall(L, int(sizeof...(A)), detail::Results<R>::count, handler);
  return detail::Results<R>::Read(L, handler + 1);
}

// Works like obj:name(...) in Lua: the function is looked up in this value, which is then passed
// as the first argument. The nil test comes first so that the error can name the method.
template <class R, class... A>
R LuaRef::CallMethod(std::string_view name, A&&... args) const {
  LuaRef fn = Get<LuaRef>(name);
  if (fn.IsNil()) throw LuaError("attempt to call a nil value (method '" + std::string(name) + "')");
  return fn.Call<R>(*this, std::forward<A>(args)...);
}

inline void LuaCallbackRef::operator()() const {
  // Saves the previous value and restores it in the destructor, so nested callbacks unwind in
  // order and an error thrown by the call does not leave running set. This LuaCallbackRef must
  // outlive the call, since running points at its fn.
  struct Running {
    const LuaRef* before;
    explicit Running(const LuaRef* now) : before(running) { running = now; }
    ~Running() { running = before; }
  } mark(&fn);
  fn.Call<void>();
}

}  // namespace engine::lua

// Calls into bound C++ functions.
#include "engine/lua/Invoke.h"
