/*
 * Collects descriptions of C++ classes, enumerations and functions, then builds the matching Lua
 * tables in a state. Registration fills the lists in an Api; installing runs the outstanding
 * registrars, links classes to their bases and then walks the lists, in that order, since
 * flattened member lists depend on resolved bases. The Lua side holds bare pointers to the
 * registered entries, which Dispatch and the index functions receive as upvalues or table values.
 * Each class also gets a registry reference to its metatable, stored at the class's index.
 */
#include "engine/lua/Api.h"

#include <algorithm>
#include <atomic>
#include <lua.hpp>
#include <map>
#include <ostream>
#include <set>

#include "engine/base/Debug.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/Internal.h"
#include "engine/lua/State.h"

namespace engine::lua {

// Always returns at least one part, so back() is valid even for an empty path; "sdk.Sdk.GetHost"
// gives "sdk", "Sdk" and "GetHost", and two adjacent dots give an empty part.
std::vector<std::string> detail::SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

namespace {
using detail::SplitPath;

std::atomic<uint64_t> g_nextSerial{1};

// t[key] as a table, created when absent; leaves it on the stack.
void EnsureTable(lua_State* L, int parent, const std::string& key) {
  // The pushes below would shift a relative index, so it is made absolute first.
  parent = lua_absindex(L, parent);
  lua_pushlstring(L, key.data(), key.size());
  // Any other value under the key is popped and replaced by a new table. Raw access keeps the
  // class tables' own metamethods from running when a nested path passes through them.
  if (lua_rawget(L, parent) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushlstring(L, key.data(), key.size());
  lua_pushvalue(L, -2);
  lua_rawset(L, parent);
}

// The table for every segment of parts[0..count) under the table at `root`; leaves the last.
void EnsurePath(lua_State* L, int root, const std::vector<std::string>& parts, size_t count) {
  lua_pushvalue(L, root);
  for (size_t i = 0; i < count; ++i) {
    EnsureTable(L, -1, parts[i]);
    // Dropping the parent keeps the net effect at one pushed value; with a count of zero that is a
    // copy of the root.
    lua_remove(L, -2);
  }
}

void PushFunction(lua_State* L, const BoundFunction* fn) {
  lua_pushlightuserdata(L, const_cast<BoundFunction*>(fn));
  lua_pushcclosure(L, &detail::Dispatch, 1);
}

void SetField(lua_State* L, int table, const std::string& key) {  // t[key] = top, pops
  table = lua_absindex(L, table);
  lua_pushlstring(L, key.data(), key.size());
  lua_insert(L, -2);
  lua_rawset(L, table);
}

struct Flat {
  std::vector<const BoundFunction*> methods;
  std::vector<const PropInfo*> props;
};

// Depth first, with a class's own members before those of its bases, so the first holder of a name
// wins and a derived member hides an inherited one. Methods and properties share the set: a
// property named like a method already seen is left out.
void Flatten(const ClassInfo* c, Flat& out, std::set<std::string>& seen) {
  for (const auto& m : c->methods)
    if (seen.insert(m->name).second) out.methods.push_back(m.get());
  for (const auto& p : c->props)
    if (seen.insert(p->name).second) out.props.push_back(p.get());
  for (const auto& b : c->bases)
    if (b.cls != nullptr) Flatten(b.cls, out, seen);
}
}  // namespace

bool ClassInfo::DerivesFrom(const ClassInfo* other) const {
  if (this == other) return true;
  for (const auto& b : bases)
    if (b.cls != nullptr && b.cls->DerivesFrom(other)) return true;
  return false;
}

namespace detail {
std::string ClassLuaName(const Api& api, const std::type_info& type) {
  const ClassInfo* c = api.FindClass(type);
  return c != nullptr ? c->luaName : "userdata";
}
std::string EnumLuaName(const Api& api, const std::type_info& type) { return api.EnumName(type); }

// "callback(code, message)" sets the name to "callback" and the inner names to "code" and
// "message", with spaces skipped. Names beyond the parameter count are dropped.
void NameParams(Signature& sig, const std::vector<std::string>& names) {
  size_t i = 0;
  for (const std::string& n : names) {
    if (i >= sig.params.size()) break;
    size_t open = n.find('(');
    if (open == std::string::npos) {
      sig.params[i++].name = n;
      continue;
    }
    sig.params[i].name = n.substr(0, open);
    std::vector<std::string> inner;
    std::string cur;
    for (size_t k = open + 1; k < n.size() && n[k] != ')'; ++k) {
      if (n[k] == ',') {
        inner.push_back(cur);
        cur.clear();
      } else if (n[k] != ' ') {
        cur += n[k];
      }
    }
    if (!cur.empty()) inner.push_back(cur);
    // Grown on demand so that callbackNames shares its index with params; positions skipped over
    // hold empty lists.
    if (sig.callbackNames.size() <= i) sig.callbackNames.resize(i + 1);
    sig.callbackNames[i++] = std::move(inner);
  }
}
}  // namespace detail

Api::Api() : serial_(g_nextSerial++) {}
Api::~Api() = default;

Api& Api::Get() {
  static Api* api = [] {
    auto* a = new Api();  // never freed: states may outlive static destruction order
    a->AddPendingRegistrar("engine", &RegisterEngineLua);
    return a;
  }();
  return *api;
}

void Api::AddRegistrar(const char* subsystem, Registrar registrar) { Get().AddPendingRegistrar(subsystem, registrar); }

void Api::AddPendingRegistrar(const char* subsystem, Registrar registrar) {
  for (const auto& [name, r] : registrars_)
    if (name == subsystem) return;
  registrars_.emplace_back(subsystem, registrar);
}

void Api::RunRegistrars() {
  for (size_t i = 0; i < registrars_.size(); ++i) {  // a registrar may add others
    // The name is copied and the loop uses an index because the call below may grow the vector and
    // invalidate references.
    const std::string name = registrars_[i].first;
    if (std::find(registered_.begin(), registered_.end(), name) != registered_.end()) continue;
    // Marked before the call, so a registrar that runs the registrars again does not re-enter
    // itself.
    registered_.push_back(name);
    registrars_[i].second(*this);
  }
}

ClassInfo& Api::AddClass(std::type_index type, const std::string& name, bool isObject) {
  if (auto it = byType_.find(type); it != byType_.end()) {
    if (it->second->name != name)
      Debug::LogError("Lua API: class '" + it->second->name + "' registered again as '" + name + "'");
    return *it->second;
  }
  auto info = std::make_unique<ClassInfo>(type);
  info->name = name;
  info->luaName = "host." + name;
  info->index = classes_.size();
  info->isObject = isObject;
  ClassInfo& ref = *info;
  byType_.emplace(type, info.get());
  classes_.push_back(std::move(info));
  return ref;
}

void Api::AddEnum(std::type_index type, const std::string& name, Doc doc,
                  const std::vector<std::pair<const char*, int64_t>>& values, Origin origin) {
  EnumInfo e{name, doc != nullptr ? doc : "", origin, type, {}};
  for (const auto& [k, v] : values) e.values.emplace_back(k, v);
  for (auto& existing : enums_)
    if (existing.type == type) {
      existing = std::move(e);
      return;
    }
  enums_.push_back(std::move(e));
}

void Api::AddFunction(const std::string& path, std::shared_ptr<BoundFunction> fn) {
  auto parts = SplitPath(path);
  fn->name = parts.back();
  functions_.push_back(FunctionInfo{path, std::move(fn)});
}

const ClassInfo* Api::FindClass(const std::type_info& type) const { return FindClass(std::type_index(type)); }

const ClassInfo* Api::FindClass(std::type_index type) const {
  auto it = byType_.find(type);
  return it != byType_.end() ? it->second : nullptr;
}

const ClassInfo* Api::FindClass(std::string_view name) const {
  for (const auto& c : classes_)
    if (c->name == name) return c.get();
  return nullptr;
}

std::string Api::EnumName(const std::type_info& type) const {
  for (const auto& e : enums_)
    if (e.type == std::type_index(type)) return "host." + e.name;
  return "integer";
}

// Links are looked up by type here rather than at registration, so a base may be registered after
// its derived class. An unresolved link stays null and is tried again at the next install.
void Api::ResolveBases() {
  for (auto& c : classes_) {
    for (auto& b : c->bases) {
      if (b.cls != nullptr) continue;
      b.cls = FindClass(b.type);
      if (b.cls == nullptr)
        Debug::LogError("Lua API: base class '" + detail::DemangledName(b.type.name()) + "' of '" + c->name +
                        "' is not registered");
    }
  }
}

void Api::Install(State& state) { Install(state.RawState()); }

void Api::Install(lua_State* L) {
  RunRegistrars();
  ResolveBases();
  detail::StateCore* core = detail::RawCore(L);
  detail::StackGuard guard(L);
  // Installing again into the same state first releases the earlier metatable references;
  // LUA_NOREF marks slots not yet filled.
  for (int ref : core->metatables) luaL_unref(L, LUA_REGISTRYINDEX, ref);
  core->metatables.assign(classes_.size(), LUA_NOREF);
  core->api = this;
  core->apiSerial = serial_;

  lua_pushglobaltable(L);
  EnsureTable(L, -1, "host");
  int host = lua_gettop(L);

  for (const auto& c : classes_) {
    Flat flat;
    std::set<std::string> seen;
    Flatten(c.get(), flat, seen);

    // Instance metatable.
    lua_createtable(L, 0, 8);
    int mt = lua_gettop(L);
    lua_createtable(L, 0, int(flat.methods.size()));
    for (const BoundFunction* m : flat.methods) {
      PushFunction(L, m);
      SetField(L, -2, m->name);
    }
    int methods = lua_gettop(L);
    lua_createtable(L, 0, int(flat.props.size()));
    for (const PropInfo* p : flat.props) {
      lua_pushlightuserdata(L, const_cast<PropInfo*>(p));
      SetField(L, -2, p->name);
    }
    int props = lua_gettop(L);
    if (flat.props.empty()) {
      lua_pushvalue(L, methods);  // plain table lookup when there is nothing to compute
    } else {
      lua_pushvalue(L, methods);
      lua_pushvalue(L, props);
      lua_pushcclosure(L, &detail::InstanceIndex, 2);
    }
    lua_setfield(L, mt, "__index");
    lua_pushvalue(L, props);
    lua_pushlightuserdata(L, c.get());
    lua_pushcclosure(L, &detail::InstanceNewIndex, 2);
    lua_setfield(L, mt, "__newindex");
    lua_pushcfunction(L, &detail::BoxGc);
    lua_setfield(L, mt, "__gc");
    lua_pushcfunction(L, &detail::BoxEq);
    lua_setfield(L, mt, "__eq");
    lua_pushcfunction(L, &detail::BoxToString);
    lua_setfield(L, mt, "__tostring");
    lua_pushstring(L, c->luaName.c_str());
    lua_setfield(L, mt, "__name");
    // With __metatable set, getmetatable in a script returns this name and setmetatable raises an
    // error.
    lua_pushstring(L, c->luaName.c_str());
    lua_setfield(L, mt, "__metatable");
    // Cuts methods and props off the stack so that the metatable is on top for luaL_ref, which
    // pops it.
    lua_settop(L, mt);
    core->metatables[c->index] = luaL_ref(L, LUA_REGISTRYINDEX);

    // Class table: static members, and instance methods for explicit calls (Class.Method(obj)).
    auto parts = SplitPath(c->name);
    EnsurePath(L, host, parts, parts.size());
    int ct = lua_gettop(L);
    for (const BoundFunction* m : flat.methods) {
      PushFunction(L, m);
      SetField(L, ct, m->name);
    }
    // Written after the instance methods, so a static function of the same name replaces one.
    // These come from the class alone, not its bases.
    for (const auto& s : c->statics) {
      PushFunction(L, s.get());
      SetField(L, ct, s->name);
    }
    lua_createtable(L, 0, 3);
    lua_createtable(L, 0, int(c->staticProps.size()));
    for (const auto& p : c->staticProps) {
      lua_pushlightuserdata(L, p.get());
      SetField(L, -2, p->name);
    }
    int sprops = lua_gettop(L);
    // The metatable sits below sprops, so once a closure is pushed it is at -3; popping sprops
    // then leaves it on top for lua_setmetatable.
    lua_pushvalue(L, sprops);
    lua_pushcclosure(L, &detail::StaticIndex, 1);
    lua_setfield(L, -3, "__index");
    lua_pushvalue(L, sprops);
    lua_pushlightuserdata(L, c.get());
    lua_pushcclosure(L, &detail::StaticNewIndex, 2);
    lua_setfield(L, -3, "__newindex");
    lua_pop(L, 1);
    lua_setmetatable(L, ct);
    lua_settop(L, host);
  }

  for (const auto& e : enums_) {
    auto parts = SplitPath(e.name);
    // An enumeration named "GameConfig.RunMode" lands inside the GameConfig table, which is reused
    // when a class made it.
    EnsurePath(L, host, parts, parts.size());
    for (const auto& [k, v] : e.values) {
      lua_pushinteger(L, v);
      SetField(L, -2, k);
    }
    lua_settop(L, host);
  }

  for (const auto& f : functions_) {
    auto parts = SplitPath(f.path);
    // The last segment is the field name, so "sdk.Sdk.GetHost" makes or reuses host.sdk.Sdk and
    // sets GetHost there. A path without dots goes straight into host.
    EnsurePath(L, host, parts, parts.size() - 1);
    PushFunction(L, f.fn.get());
    SetField(L, -2, parts.back());
    lua_settop(L, host);
  }
}

}  // namespace engine::lua
