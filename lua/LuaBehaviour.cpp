/*
 * Connects a scene object to a Lua table. Start loads the script, puts the listed objects into its
 * table and binds the handlers once; after that the lifecycle and input methods just forward to
 * whatever was bound. If loading fails, the handlers stay empty and the forwarding calls do
 * nothing. OnDestroy gives the script a last call and then lets go of the Lua references.
 */
#include "lua/LuaBehaviour.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "lua/LuaManager.h"

using engine::Debug;
using engine::lua::LuaRef;

namespace {
// A missing field or one that is not a function gives an empty std::function, which the forwarders
// test for, so a script defines only the handlers it needs.
template <class F>
F Bind(const LuaRef& t, const char* name) {
  LuaRef f = t.Get(name);
  return f.IsFunction() ? f.As<F>() : F{};
}
}  // namespace

void LuaBehaviour::Start() {
  std::replace(path.begin(), path.end(), '\\', '/');
  LuaManager* lm = LuaManager::Instance();
  if (lm == nullptr) {
    Debug::LogError("LuaBehaviour->no Lua runtime for " + path);
    return;
  }
  LuaRef env = lm->RequireLua(path, chunkName, tableName);
  LuaRef found = env.GetPath(tableName);
  if (!found.IsTable()) {
    Debug::LogError(path);
    Debug::LogError(tableName);
    return;
  }
  table = found;
  // Objects go in before the script's Start so that it can use them. They are keyed by name: of
  // two with the same name the later one wins, and one named like a handler, say Update, takes
  // that handler's place before it is bound.
  for (auto& ref : objs)
    if (engine::GameObject* go = ref.get()) table.Set(go->name(), go);
  luaStart = Bind<std::function<void()>>(table, "Start");
  luaUpdate = Bind<std::function<void()>>(table, "Update");
  luaFixedUpdate = Bind<std::function<void()>>(table, "FixedUpdate");
  luaOnDestroy = Bind<std::function<void()>>(table, "OnDestroy");
  luaPause = Bind<std::function<void(bool)>>(table, "OnApplicationPause");
  touchDown = Bind<GetEventCallBack>(table, "TouchDown");
  touchUp = Bind<GetEventCallBack>(table, "TouchUp");
  touckClick = Bind<GetEventCallBack>(table, "TouchClick");
  touchDrag = Bind<GetEventCallBack>(table, "TouchDrag");
  touchDrop = Bind<GetEventCallBack>(table, "TouchDrop");
  touchBeginDrag = Bind<GetEventCallBack>(table, "TouchBeginDrag");
  touchEndDrag = Bind<GetEventCallBack>(table, "TouchEndDrag");
  EventCallBack = Bind<std::function<void(const std::string&)>>(table, "EventCallBack");
  if (luaStart) luaStart();
  // Runs after the script's own Start, and not at all when one of the early returns above was
  // taken.
  if (loadDoneEvent) loadDoneEvent(this);
}

void LuaBehaviour::Update() {
  if (luaUpdate) luaUpdate();
}

void LuaBehaviour::FixedUpdate() {
  if (luaFixedUpdate) luaFixedUpdate();
}

void LuaBehaviour::OnApplicationPause(bool pauseStatus) {
  if (luaPause) luaPause(pauseStatus);
}

void LuaBehaviour::OnDestroy() {
  // The asset bytes are already gone when the script's OnDestroy runs.
  ReleaseAssets();
  // The references go even when the script's OnDestroy fails.
  struct Drop {
    LuaBehaviour& b;
    ~Drop() {
      // The table is handed to the manager before the reference to it is reset below. The manager
      // may be gone already at shutdown, hence the check.
      if (LuaManager::Instance() != nullptr) LuaManager::Instance()->TableDispose(b.table);
      b.table = LuaRef();
      b.luaStart = b.luaUpdate = b.luaFixedUpdate = b.luaOnDestroy = nullptr;
      b.luaPause = nullptr;
      b.touchDown = b.touchUp = b.touckClick = b.touchDrag = b.touchDrop = b.touchBeginDrag = b.touchEndDrag = nullptr;
      b.EventCallBack = nullptr;
    }
  } drop{*this};
  if (luaOnDestroy && !table.IsReleased()) luaOnDestroy();  // not once the Lua world has ended
}

void LuaBehaviour::TouchDown(const engine::PointerEventData& d) {
  if (touchDown) touchDown(d);
}
void LuaBehaviour::TouchUp(const engine::PointerEventData& d) {
  if (touchUp) touchUp(d);
}
void LuaBehaviour::TouchClick(const engine::PointerEventData& d) {
  if (touckClick) touckClick(d);
}
void LuaBehaviour::TouchDrag(const engine::PointerEventData& d) {
  if (touchDrag) touchDrag(d);
}
void LuaBehaviour::TouchDrop(const engine::PointerEventData& d) {
  if (touchDrop) touchDrop(d);
}
void LuaBehaviour::TouchBeginDrag(const engine::PointerEventData& d) {
  if (touchBeginDrag) touchBeginDrag(d);
}
void LuaBehaviour::TouchEndDrag(const engine::PointerEventData& d) {
  if (touchEndDrag) touchEndDrag(d);
}
void LuaBehaviour::LuaEvent(const std::string& msg) {
  if (EventCallBack) EventCallBack(msg);
}

void LuaBehaviour::RegisterTemplateComponent() {}
