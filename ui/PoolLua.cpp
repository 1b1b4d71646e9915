/*
 * Publishes the object pools and the timed show, hide and destroy helpers to Lua. The spawn and
 * load methods go through small lambdas that turn script arguments into C++ ones: absent optionals
 * get defaults, Lua functions become std::function callbacks, and a single spawned result goes
 * back through ToLua. Where C++ has two overloads, the lambda picks one from the Lua type or the
 * presence of an argument. The lambdas hold no state of their own; the cache, the remembered
 * copies and the running loads belong to the PoolManager the script calls on.
 */
#include "ui/PoolLua.h"

#include <optional>

#include "engine/lua/Api.h"
#include "ui/ComponentLua.h"
#include "engine/lua/LuaRef.h"
#include "ui/PoolManager.h"
#include "ui/SinglePool.h"
#include "ui/TimedObjects.h"

using engine::GameObject;
using engine::lua::LuaRef;
using Opt = std::optional<std::string>;

namespace {

// A spawn's result as a Lua value: the copy, the asset, or nil.
LuaRef ToLua(lua_State* L, const Spawned& s) {
  // Without a Lua state there is nowhere to make a value, so the result is an empty reference.
  if (L == nullptr) return {};
  // The copy is tested first. PoolManager fills one of the two fields at most, and when both are
  // empty the script sees nil.
  if (s.object) return LuaRef::Make(L, s.object);
  if (s.asset) return LuaRef::Make(L, s.asset);
  return {};
}

// Calls a Lua callback (nil: nothing) with a spawn's result.
PoolManager::SpawnCallback SpawnCallbackOf(const LuaRef& fn) {
  // A null callback matters to SpawnAsync: it then loads and caches the template but makes no
  // copy, because nobody would receive it.
  if (!fn.IsFunction()) return nullptr;
  // The lambda holds its own LuaRef because the load may arrive frames after the binding call has
  // returned. The same reference supplies the Lua state for the result.
  return [fn](const Spawned& s) { fn.Call<void>(ToLua(fn.state(), s)); };
}

}  // namespace

// The braces that close a Method call name the script's arguments in order, leaving out the
// leading object p. Keep them in step with the lambda's parameters.
void RegisterPoolLua(engine::lua::Api& api) {
  using P = PoolManager;
  api.Class<NewSpawnPool>("NewSpawnPool", "One cached pool item: its template and the copies the pool still holds.")
      .Field("prefab", &NewSpawnPool::prefab, "The template; nil when its load failed.")
      .Field("prefabs", &NewSpawnPool::prefabs, "The assets of a whole-resource load.")
      .Field("haveObjs", &NewSpawnPool::haveObjs, "Copies made from the template that the pool destroys with it.");

  // Parameters of type std::optional are the ones a script may leave out. The value_or defaults
  // repeat those in PoolManager.h (empty type, isInstantiate true, delays 0), so change both
  // together.
  api.Class<P>("PoolManager",
               "Object pools: templates cached per pool and item name (the pool name is the resource group), copies "
               "remembered so that a whole pool can be destroyed at once, batches reported to the loading screen.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &P::Instance, "The live PoolManager.")
      .Field("pool", &P::pool, "Pool name to item name to cached item.")
      .Method("Spawn",
              [](P& p, const std::string& itemName, const std::string& poolName, const LuaRef& pathOrIsInstantiate,
                 Opt type, std::optional<bool> isInstantiate) {
                // The lambda receives no lua_State of its own, so it takes the one carried by the
                // third argument.
                lua_State* L = pathOrIsInstantiate.state();
                // The third argument is overloaded by its Lua type. Spawn("a", "p", "ui/a") loads
                // the built-in resource at ui/a, while Spawn("a", "p", false) takes item a from
                // group p and returns its template instead of a copy.
                if (pathOrIsInstantiate.type() == engine::lua::Type::String) {
                  auto path = pathOrIsInstantiate.As<std::string>();
                  // An empty path does not count as a path; it falls through to the resource table
                  // form below.
                  if (!path.empty())
                    return ToLua(L, p.Spawn(itemName, poolName, BuiltInPath{path}, type.value_or(""),
                                            isInstantiate.value_or(true)));
                }
                bool inst = isInstantiate.value_or(true);
                // A boolean in the path's place wins over the fifth argument: with false in third
                // place and true in fifth, the template is returned.
                if (pathOrIsInstantiate.type() == engine::lua::Type::Boolean) inst = pathOrIsInstantiate.As<bool>();
                // The spawn runs whether or not there is a Lua state; only the conversion of its
                // result depends on one.
                Spawned s = p.Spawn(itemName, poolName, type.value_or(""), inst);
                return L != nullptr ? ToLua(L, s) : LuaRef();
              },
              "A copy of the item (or its template when isInstantiate is false); nil when the template is missing. "
              "With a path the template is the built-in resource there; with nil (or a boolean isInstantiate) "
              "in its place it comes from the resource table of group poolName.",
              {"itemName", "poolName", "path", "type", "isInstantiate"})
      .Method("SpawnAll",
              [](P& p, const std::string& itemName, const std::string& poolName, Opt type) {
                return p.SpawnAll(itemName, poolName, type.value_or(""));
              },
              "The assets of the whole resource itemName of group poolName.", {"itemName", "poolName", "type"})
      .Method("SpawnAsync",
              [](P& p, const std::string& itemName, const std::string& poolName, Opt type,
                 std::optional<bool> isInstantiate, const LuaRef& callBack) {
                // Scripts pass the callback last, after both optionals, so a call that has one
                // must fill those places, with nil for the defaults.
                p.SpawnAsync(itemName, poolName, type.value_or(""), isInstantiate.value_or(true),
                             SpawnCallbackOf(callBack));
              },
              "Loads over frames; callBack gets a copy under the manager's node (or the template when isInstantiate "
              "is false), nil when the load fails.",
              {"itemName", "poolName", "type", "isInstantiate", "callBack(obj)"})
      .Method("SpawnTableObjs",
              [](P& p, const LuaRef& tab, int count, const std::string& poolName, Opt type,
                 std::optional<bool> isInstantiate, std::optional<float> delayDestroy, std::optional<float> delayHide,
                 const LuaRef& callBack) {
                std::vector<std::string> names;
                // Lua counts from 1 and the vector from 0, so tab[1] becomes names[0]. If tab is
                // not a table the loop ends at once and names stays empty.
                for (int i = 1; i <= count && tab.IsTable(); ++i) {
                  LuaRef v = tab.Get(i);
                  // An entry that is not a string becomes an empty name rather than being skipped.
                  // That keeps later items in position, and the batch counts the empty name as a
                  // failed arrival.
                  names.push_back(v.type() == engine::lua::Type::String ? v.As<std::string>() : std::string());
                }
                // Stays empty when the script gives no function; the batch tests it before
                // calling.
                std::function<void()> done;
                if (callBack.IsFunction()) done = [callBack] { callBack.Call<void>(); };
                // The original count is passed on, not names.size(), so progress is still measured
                // against what the script asked for. Both delays default to 0, which hides each
                // copy on arrival.
                p.SpawnTableObjs(names, count, poolName, type.value_or(""), isInstantiate.value_or(true),
                                 delayDestroy.value_or(0), delayHide.value_or(0), std::move(done));
              },
              "Loads the items tab[1..count] one a frame, reporting the loading-screen phase poolName; each copy is "
              "hidden at once, or delayHide seconds after each activation, or destroyed after delayDestroy. "
              "callBack runs after the count-th arrival (failed items count).",
              {"tab", "count", "poolName", "type", "isInstantiate", "delayDestroy", "delayHide", "callBack"})
      .Method("AddPrefab",
              [](P& p, const std::string& itemName, const std::string& poolName, Opt path, Opt type) {
                // Wrapping the path in BuiltInPath selects the overload that loads by path. A nil
                // or empty path selects the one that loads from the pool's resource group.
                if (path && !path->empty()) p.AddPrefab(itemName, poolName, BuiltInPath{*path}, type.value_or(""));
                else p.AddPrefab(itemName, poolName, type.value_or(""));
              },
              "Loads the item into the cache: from the built-in resource at path, or (path nil) from the resource "
              "table of group poolName. A failed load caches nil.",
              {"itemName", "poolName", "path", "type"})
      .Method("AddAllPrefab",
              [](P& p, const std::string& itemName, const std::string& poolName, Opt type) {
                p.AddAllPrefab(itemName, poolName, type.value_or(""));
              },
              "Loads every asset of the resource into the cache.", {"itemName", "poolName", "type"})
      .Method("AddPrefabAsync",
              [](P& p, const std::string& itemName, const std::string& poolName, Opt type, const LuaRef& endCallBack) {
                PoolManager::AssetCallback cb;
                // Without a function cb stays empty, and the load only fills the cache.
                if (endCallBack.IsFunction())
                  cb = [endCallBack](std::shared_ptr<engine::Asset> a) {
                    // The bare asset is wrapped in a Spawned so that ToLua can convert it; a null
                    // asset reaches the script as nil.
                    endCallBack.Call<void>(ToLua(endCallBack.state(), Spawned{nullptr, a}));
                  };
                p.AddPrefabAsync(itemName, poolName, type.value_or(""), std::move(cb));
              },
              "Loads the item over frames (at once when cached with that type); endCallBack gets the template, nil "
              "when the load fails.",
              {"itemName", "poolName", "type", "endCallBack(prefab)"})
      .Method("CreatePool", &P::CreatePool, "An empty pool, if missing.", {"poolName"})
      .Method("DestroyPool", &P::DestroyPool,
              "Destroys every copy the pool remembers, forgets the pool and releases its resource group.", {"poolName"})
      .Method("DestroyAllPool", &P::DestroyAllPool, "DestroyPool for every pool.");

  // PoolManager's batches attach DestroyObj and HideObj to the copies they deliver, with obj set
  // to the copy itself. Registering the helpers lets scripts reach the same fields.
  uilua::AddGet<DestroyObj>(
      api.Class<DestroyObj>("DestroyObj", "Destroys obj delay seconds after it starts.").Base<engine::Behaviour>())
      .Field("obj", &DestroyObj::obj, "The node to destroy.")
      .Field("delay", &DestroyObj::delay, "Seconds after start.");
  uilua::AddGet<HideObj>(
      api.Class<HideObj>("HideObj", "Hides obj delay seconds after every activation.").Base<engine::Behaviour>())
      .Field("obj", &HideObj::obj, "The node to hide.")
      .Field("delay", &HideObj::delay, "Seconds after each activation.");
  uilua::AddGet<ShowObj>(
      api.Class<ShowObj>("ShowObj",
                         "delay seconds after it starts, activates its node's children or the nodes in objs.")
          .Base<engine::Behaviour>())
      .Field("delay", &ShowObj::delay, "Seconds after start.")
      .Field("objs", &ShowObj::objs, "The nodes to show when isChildren is false.")
      .Field("isChildren", &ShowObj::isChildren, "Show every child of the node instead of objs.");

  uilua::AddGet<SinglePool>(
      api.Class<SinglePool>(
             "SinglePool",
             "A scene-local pool: copies of the template objects listed on it, by object name, under the "
             "pool's node; objects queued in poolMap are handed out first.")
          .Base<engine::Behaviour>())
      .Field("editorSettting", &SinglePool::editorSettting, "Editor display only.")
      .Field("items", &SinglePool::items, "The template objects, matched by object name.")
      .Method("Spawn", &SinglePool::Spawn,
              "A queued object of that key, else a copy of the item named key; nil "
              "when no item has that name.",
              {"key"})
      .Method("DisSpawn", &SinglePool::DisSpawn, "Destroys the object (it is not queued back).", {"obj"})
      .Method("Queue",
              [](SinglePool& p, const std::string& key, GameObject* obj) {
                // A null object is dropped before poolMap is indexed, so it neither enters a queue
                // nor creates an empty one for the key.
                if (obj != nullptr) p.poolMap[key].emplace_back(obj);
              },
              "Puts a ready object into the queue of key; the next Spawn of key hands it out.", {"key", "obj"});
}
