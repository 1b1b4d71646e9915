#pragma once
// What the binding knows of a registered class, and the userdata that holds a host object.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/lua/Primitives.h"

namespace engine::lua {

struct BoundFunction;
struct PropInfo;

// The Lua type of a C++ type as written in annotations ("integer", "host.GameMaster").
using TypeNameFn = std::string (*)(const Api& api);

struct ParamInfo {
  std::string name;
  TypeNameFn type = nullptr;
};

struct Signature {
  std::vector<ParamInfo> params;
  std::vector<TypeNameFn> results;
  bool variadicResults = false;
  std::vector<std::vector<std::string>> callbackNames;  // per parameter of function type: its parameters
};

// Where a class or member was registered, for the reference's complaints.
struct Origin {
  const char* file = "";
  unsigned line = 0;
};

// A host object as Lua sees it. `keep` points at an instance of `cls` and holds its memory (it
// owns nothing for objects that live on their own, such as statics); `life` is the engine object
// whose destruction makes the box unusable (the object itself, or the owner of a record field).
struct Box {
  static constexpr uint32_t kMagic = 0x52454C42;  // "RELB"
  uint32_t magic = kMagic;
  const ClassInfo* cls = nullptr;
  const Object* life = nullptr;
  std::shared_ptr<void> keep;

  void* ptr() const { return keep.get(); }
  bool IsDead() const { return life != nullptr && life->IsDestroyed(); }
};

using InvokeFn = int (*)(lua_State* L, const BoundFunction& fn);
using MatchFn = int (*)(lua_State* L, const BoundFunction& fn, int nargs);

// A function, static or instance method, or one overload of them.
struct BoundFunction {
  std::string name;
  std::string doc;  // one line for the reference
  Origin origin;
  const ClassInfo* self = nullptr;  // class of `self` for methods; null for static functions
  const void* callable = nullptr;   // points into holder
  std::shared_ptr<void> holder;
  InvokeFn invoke = nullptr;
  MatchFn match = nullptr;
  // Lua arguments taken, `self` included (maxArgs -1: any number); an overload outside them
  // does not match.
  int minArgs = 0;
  int maxArgs = -1;
  Signature sig;
  std::vector<std::shared_ptr<BoundFunction>> overloads;  // non-empty: resolved per call
};

using PropGetFn = int (*)(lua_State* L, void* self, const Box* box, const PropInfo& prop);
using PropSetFn = void (*)(lua_State* L, void* self, const Box* box, const PropInfo& prop, int value);

// A field or property, instance or static.
struct PropInfo {
  std::string name;
  std::string doc;
  Origin origin;
  const ClassInfo* self = nullptr;  // declaring class; null for static members
  PropGetFn get = nullptr;
  PropSetFn set = nullptr;       // null: read-only
  const void* getter = nullptr;  // member pointer or callable, in holder
  const void* setter = nullptr;
  std::shared_ptr<void> holder;
  TypeNameFn type = nullptr;
  std::vector<std::string> callbackNames;  // a member of function type: its parameters
};

struct ClassInfo {
  struct BaseLink {
    std::type_index type;
    void* (*upcast)(void*);
    const ClassInfo* cls = nullptr;  // resolved when the API is installed
  };
  std::string name;     // "sdk.Sdk"
  std::string luaName;  // "host.sdk.Sdk"
  std::string doc;
  Origin origin;
  std::type_index type;
  size_t index = 0;  // position in the API
  bool isObject = false;
  std::vector<BaseLink> bases;
  std::vector<std::shared_ptr<BoundFunction>> methods;
  std::vector<std::shared_ptr<BoundFunction>> statics;
  std::vector<std::shared_ptr<PropInfo>> props;
  std::vector<std::shared_ptr<PropInfo>> staticProps;

  explicit ClassInfo(std::type_index t) : type(t) {}
  bool DerivesFrom(const ClassInfo* other) const;
};

}  // namespace engine::lua
