#include "lua/ScriptApi.h"

#include "content/ContentLua.h"
#include "content/LoadManagerLua.h"
#include "engine/lua/Lua.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/FrameworkLua.h"
#include "host/HostLua.h"
#include "lua/LuaBehaviour.h"
#include "lua/LuaManager.h"

void RegisterLuaHostLua(engine::lua::Api& api) {
  using engine::PlayerPrefs;
  api.Class<PlayerPrefs>("engine.PlayerPrefs", "The engine's key-value preferences store (strings, 32-bit ints, floats).")
      .StaticMethod("SetString", &PlayerPrefs::SetString, "Sets the string.", {"key", "value"})
      .StaticMethod("GetString", [](const std::string& k, std::optional<std::string> d) { return PlayerPrefs::GetString(k, d.value_or("")); }, "Returns the string.",
                    {"key", "defaultValue"})
      .StaticMethod("SetInt", &PlayerPrefs::SetInt, "Sets the int.", {"key", "value"})
      .StaticMethod("GetInt", [](const std::string& k, std::optional<int32_t> d) { return PlayerPrefs::GetInt(k, d.value_or(0)); }, "Returns the int.",
                    {"key", "defaultValue"})
      .StaticMethod("SetFloat", &PlayerPrefs::SetFloat, "Sets the float.", {"key", "value"})
      .StaticMethod("GetFloat", [](const std::string& k, std::optional<float> d) { return PlayerPrefs::GetFloat(k, d.value_or(0.0f)); }, "Returns the float.",
                    {"key", "defaultValue"})
      .StaticMethod("HasKey", &PlayerPrefs::HasKey, "A key holds one type; a Get of another type returns the default.", {"key"})
      .StaticMethod("DeleteKey", &PlayerPrefs::DeleteKey, "Deletes key.", {"key"})
      .StaticMethod("DeleteAll", &PlayerPrefs::DeleteAll, "Deletes all.")
      .StaticMethod("Save", &PlayerPrefs::Save, "Saves.");

  using engine::PointerEventData;
  api.Class<PointerEventData>("engine.PointerEventData", "Data of one pointer (touch or mouse) event as the UI event system delivers it.")
      .StaticMethod("New", [] { return PointerEventData{}; }, "New.")
      .Field("position", &PointerEventData::position, "The position: screen position now")
      .Field("pressPosition", &PointerEventData::pressPosition, "The press position: where the press began")
      .Field("delta", &PointerEventData::delta, "The delta: movement since the last event")
      .Field("pointerId", &PointerEventData::pointerId, "The pointer id.")
      .Field("button", &PointerEventData::button, "The button: 0 left, 1 right, 2 middle")
      .Field("clickCount", &PointerEventData::clickCount, "The click count.")
      .Field("dragging", &PointerEventData::dragging, "The dragging.")
      .Property("pointerPress", [](const PointerEventData& d) { return d.pointerPress.get(); }, "The object that received the press")
      .Property("pointerDrag", [](const PointerEventData& d) { return d.pointerDrag.get(); }, "The object being dragged");

  using LM = LuaManager;
  using LuaRef = engine::lua::LuaRef;
  api.Class<LM>("LuaManager", "The one Lua world: the module loader for the three run states, chunk environment tables, running strings and files, the hot-update Lua bundle queue,...")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &LM::Instance, "The instance.")
      .Property("State", &LM::State, "The state.")
      .Property("loadTaskCount", &LM::loadTaskCount, "The load task count.")
      .Method("DoString", [](LM& m, const std::string& s, std::optional<std::string> c, std::optional<LuaRef> env) {
        return engine::lua::MultiValue{m.DoString(s, c.value_or("chunk"), env.value_or(LuaRef()))};
      }, "Does string.", {"str", "chunkName", "env"})
      .Method("DoFile", [](LM& m, const std::string& f, std::optional<std::string> c, std::optional<LuaRef> env) {
        return engine::lua::MultiValue{m.DoFile(f, c.value_or("chunk"), env.value_or(LuaRef()))};
      }, "Does file.", {"filename", "chunkName", "env"})
      .Method("GlobalDoFile", [](LM& m, const std::string& f) { return engine::lua::MultiValue{m.GlobalDoFile(f)}; }, "Global do file.", {"file"})
      .Method("RequireLua", [](LM& m, const std::string& p, std::optional<std::string> c, std::optional<std::string> t) {
        return m.RequireLua(p, c.value_or("chunk"), t.value_or("table"));
      }, "Require lua.", {"path", "chunkName", "tableName"})
      .Method("CreateNewTabel", [](LM& m, std::optional<std::string> c) { return m.CreateNewTabel(c.value_or("chunk")); }, "Creates new tabel.", {"chunkName"})
      .Method("GetChunkTab", &LM::GetChunkTab, "Returns the chunk tab.", {"chunkName"})
      .Method("DelChunk", &LM::DelChunk, "Del chunk.", {"chunkName"})
      .Method("TableDispose", [](LM& m, std::optional<LuaRef> t) { if (t) m.TableDispose(*t); }, "Table dispose.", {"tab"})
      .Method("GetLuaTable", &LM::GetLuaTable, "Returns the lua table.", {"path"})
      .Method("GetFileData", [](LM& m, std::string f) { return m.GetFileData(f); }, "The module loader: the source of a module, or none.", {"filename"})
      .Method("GlobalDispose", &LM::GlobalDispose, "Global dispose.")
      .Method("AddLoadTask", &LM::AddLoadTask, "Adds load task.", {"luaBundleName"})
      .Method("AddLoadFinishCallback", &LM::AddLoadFinishCallback, "Adds load finish callback.", {"key", "callback"})
      .Method("RemoveLoadFinishCallback", &LM::RemoveLoadFinishCallback, "Removes load finish callback.", {"key"})
      .Method("UnloadLuaAB", &LM::UnloadLuaAB, "Unload lua ab.", {"luaBundleName"})
      .Method("UnloadAllLuaAB", &LM::UnloadAllLuaAB, "Unload all lua ab.")
      .StaticMethod("AssetBundleNameToABKey", &LM::AssetBundleNameToABKey, "Asset bundle name to ab key.", {"luaBundleName"})
      .Method("SavePrefString", &LM::SavePrefString, "Saves pref string.", {"key", "value"})
      .Method("LoadPrefString", &LM::LoadPrefString, "Loads pref string.", {"key"});

  api.Class<BaseBehaviour>("BaseBehaviour", "Scene component that releases the graphics assets its object lists when it is destroyed.").Base<engine::Behaviour>();
  api.Class<LuaBehaviour>("LuaBehaviour", "A scene object that gets its behaviour from a Lua script: the script's table is bound by fixed function names and receives the object's lifecycle and input...")
      .Base<BaseBehaviour>()
      .Field("editorSettting", &LuaBehaviour::editorSettting, "The editor settting.")
      .Field("path", &LuaBehaviour::path, "The path.")
      .Field("chunkName", &LuaBehaviour::chunkName, "The chunk name.")
      .Field("tableName", &LuaBehaviour::tableName, "The table name.")
      .Field("objs", &LuaBehaviour::objs, "The objs.")
      .Field("table", &LuaBehaviour::table, "The table.")
      .Field("loadDoneEvent", &LuaBehaviour::loadDoneEvent, "Called once the script table is bound and loaded.", {"behaviour"})
      .Field("luaStart", &LuaBehaviour::luaStart, "The lua start.")
      .Field("luaUpdate", &LuaBehaviour::luaUpdate, "The lua update.")
      .Field("luaFixedUpdate", &LuaBehaviour::luaFixedUpdate, "The lua fixed update.")
      .Field("luaOnDestroy", &LuaBehaviour::luaOnDestroy, "The lua on destroy.")
      .Field("luaPause", &LuaBehaviour::luaPause, "Called when the app is paused or resumed.", {"paused"})
      .Field("touchDown", &LuaBehaviour::touchDown, "Called when a pointer is pressed on the object.", {"eventData"})
      .Field("touchUp", &LuaBehaviour::touchUp, "Called when a pointer is released on the object.", {"eventData"})
      .Field("touckClick", &LuaBehaviour::touckClick, "Called when the object is clicked.", {"eventData"})
      .Field("touchDrag", &LuaBehaviour::touchDrag, "Called while a pointer drags the object.", {"eventData"})
      .Field("touchDrop", &LuaBehaviour::touchDrop, "Called when something is dropped on the object.", {"eventData"})
      .Field("touchBeginDrag", &LuaBehaviour::touchBeginDrag, "Called when a drag of the object begins.", {"eventData"})
      .Field("touchEndDrag", &LuaBehaviour::touchEndDrag, "Called when a drag of the object ends.", {"eventData"})
      .Field("EventCallBack", &LuaBehaviour::EventCallBack, "Called with the name of an event sent to the object.", {"eventName"})
      .Method("TouchDown", &LuaBehaviour::TouchDown, "Touch down.", {"data"})
      .Method("TouchUp", &LuaBehaviour::TouchUp, "Touch up.", {"data"})
      .Method("TouchClick", &LuaBehaviour::TouchClick, "Touch click.", {"data"})
      .Method("TouchDrag", &LuaBehaviour::TouchDrag, "Touch drag.", {"data"})
      .Method("TouchDrop", &LuaBehaviour::TouchDrop, "Touch drop.", {"data"})
      .Method("TouchBeginDrag", &LuaBehaviour::TouchBeginDrag, "Touch begin drag.", {"data"})
      .Method("TouchEndDrag", &LuaBehaviour::TouchEndDrag, "Touch end drag.", {"data"})
      .Method("LuaEvent", &LuaBehaviour::LuaEvent, "Lua event.", {"msg"})
      .StaticMethod("AddTo", [](engine::GameObject* go) { return go->AddComponent<LuaBehaviour>(); }, "Adds to.", {"gameObject"});
}

void AddScriptApiRegistrars() {
  using engine::lua::Api;
  Api::AddRegistrar("host", &RegisterHostLua);
  Api::AddRegistrar("content", &RegisterContentLua);
  Api::AddRegistrar("content.loader", &RegisterLoadManagerLua);
  Api::AddRegistrar("framework", &RegisterFrameworkLua);
  Api::AddRegistrar("lua", &RegisterLuaHostLua);
}
