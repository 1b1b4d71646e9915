#include "lua/ScriptApi.h"

#include "content/ContentLua.h"
#include "content/LoadManagerLua.h"
#include "engine/lua/Lua.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/util/FrameworkLua.h"
#include "host/HostLua.h"
#include "lua/LuaBehaviour.h"
#include "lua/LuaManager.h"

void RegisterLuaHostLua(engine::lua::Api& api) {
  using engine::PlayerPrefs;
  api.Class<PlayerPrefs>("engine.PlayerPrefs")
      .StaticMethod("SetString", &PlayerPrefs::SetString, {"key", "value"})
      .StaticMethod("GetString", [](const std::string& k, std::optional<std::string> d) { return PlayerPrefs::GetString(k, d.value_or("")); },
                    {"key", "defaultValue"})
      .StaticMethod("SetInt", &PlayerPrefs::SetInt, {"key", "value"})
      .StaticMethod("GetInt", [](const std::string& k, std::optional<int32_t> d) { return PlayerPrefs::GetInt(k, d.value_or(0)); },
                    {"key", "defaultValue"})
      .StaticMethod("SetFloat", &PlayerPrefs::SetFloat, {"key", "value"})
      .StaticMethod("GetFloat", [](const std::string& k, std::optional<float> d) { return PlayerPrefs::GetFloat(k, d.value_or(0.0f)); },
                    {"key", "defaultValue"})
      .StaticMethod("HasKey", &PlayerPrefs::HasKey, {"key"})
      .StaticMethod("DeleteKey", &PlayerPrefs::DeleteKey, {"key"})
      .StaticMethod("DeleteAll", &PlayerPrefs::DeleteAll)
      .StaticMethod("Save", &PlayerPrefs::Save);

  using engine::PointerEventData;
  api.Class<PointerEventData>("engine.PointerEventData")
      .StaticMethod("New", [] { return PointerEventData{}; })
      .Field("position", &PointerEventData::position)
      .Field("pressPosition", &PointerEventData::pressPosition)
      .Field("delta", &PointerEventData::delta)
      .Field("pointerId", &PointerEventData::pointerId)
      .Field("button", &PointerEventData::button)
      .Field("clickCount", &PointerEventData::clickCount)
      .Field("dragging", &PointerEventData::dragging)
      .Property("pointerPress", [](const PointerEventData& d) { return d.pointerPress.get(); })
      .Property("pointerDrag", [](const PointerEventData& d) { return d.pointerDrag.get(); });

  using LM = LuaManager;
  using LuaRef = engine::lua::LuaRef;
  api.Class<LM>("LuaManager")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &LM::Instance)
      .Property("State", &LM::State)
      .Property("loadTaskCount", &LM::loadTaskCount)
      .Method("DoString", [](LM& m, const std::string& s, std::optional<std::string> c, std::optional<LuaRef> env) {
        return engine::lua::MultiValue{m.DoString(s, c.value_or("chunk"), env.value_or(LuaRef()))};
      }, {"str", "chunkName", "env"})
      .Method("DoFile", [](LM& m, const std::string& f, std::optional<std::string> c, std::optional<LuaRef> env) {
        return engine::lua::MultiValue{m.DoFile(f, c.value_or("chunk"), env.value_or(LuaRef()))};
      }, {"filename", "chunkName", "env"})
      .Method("GlobalDoFile", [](LM& m, const std::string& f) { return engine::lua::MultiValue{m.GlobalDoFile(f)}; }, {"file"})
      .Method("RequireLua", [](LM& m, const std::string& p, std::optional<std::string> c, std::optional<std::string> t) {
        return m.RequireLua(p, c.value_or("chunk"), t.value_or("table"));
      }, {"path", "chunkName", "tableName"})
      .Method("CreateNewTabel", [](LM& m, std::optional<std::string> c) { return m.CreateNewTabel(c.value_or("chunk")); }, {"chunkName"})
      .Method("GetChunkTab", &LM::GetChunkTab, {"chunkName"})
      .Method("DelChunk", &LM::DelChunk, {"chunkName"})
      .Method("TableDispose", [](LM& m, std::optional<LuaRef> t) { if (t) m.TableDispose(*t); }, {"tab"})
      .Method("GetLuaTable", &LM::GetLuaTable, {"path"})
      .Method("GetFileData", [](LM& m, std::string f) { return m.GetFileData(f); }, {"filename"})
      .Method("GlobalDispose", &LM::GlobalDispose)
      .Method("AddLoadTask", &LM::AddLoadTask, {"luaBundleName"})
      .Method("AddLoadFinishCallback", &LM::AddLoadFinishCallback, {"key", "callback"})
      .Method("RemoveLoadFinishCallback", &LM::RemoveLoadFinishCallback, {"key"})
      .Method("UnloadLuaAB", &LM::UnloadLuaAB, {"luaBundleName"})
      .Method("IsLuaABLoaded", &LM::IsLuaABLoaded, {"luaBundleName"})
      .Method("UnloadAllLuaAB", &LM::UnloadAllLuaAB)
      .StaticMethod("AssetBundleNameToABKey", &LM::AssetBundleNameToABKey, {"luaBundleName"})
      .Method("SavePrefString", &LM::SavePrefString, {"key", "value"})
      .Method("LoadPrefString", &LM::LoadPrefString, {"key"});

  api.Class<BaseBehaviour>("BaseBehaviour").Base<engine::Behaviour>();
  api.Class<LuaBehaviour>("LuaBehaviour")
      .Base<BaseBehaviour>()
      .Field("editorSettting", &LuaBehaviour::editorSettting)
      .Field("path", &LuaBehaviour::path)
      .Field("chunkName", &LuaBehaviour::chunkName)
      .Field("tableName", &LuaBehaviour::tableName)
      .Field("objs", &LuaBehaviour::objs)
      .Field("table", &LuaBehaviour::table)
      .Field("loadDoneEvent", &LuaBehaviour::loadDoneEvent)
      .Field("luaStart", &LuaBehaviour::luaStart)
      .Field("luaUpdate", &LuaBehaviour::luaUpdate)
      .Field("luaFixedUpdate", &LuaBehaviour::luaFixedUpdate)
      .Field("luaOnDestroy", &LuaBehaviour::luaOnDestroy)
      .Field("luaPause", &LuaBehaviour::luaPause)
      .Field("touchDown", &LuaBehaviour::touchDown)
      .Field("touchUp", &LuaBehaviour::touchUp)
      .Field("touckClick", &LuaBehaviour::touckClick)
      .Field("touchDrag", &LuaBehaviour::touchDrag)
      .Field("touchDrop", &LuaBehaviour::touchDrop)
      .Field("touchBeginDrag", &LuaBehaviour::touchBeginDrag)
      .Field("touchEndDrag", &LuaBehaviour::touchEndDrag)
      .Field("EventCallBack", &LuaBehaviour::EventCallBack)
      .Method("TouchDown", &LuaBehaviour::TouchDown, {"data"})
      .Method("TouchUp", &LuaBehaviour::TouchUp, {"data"})
      .Method("TouchClick", &LuaBehaviour::TouchClick, {"data"})
      .Method("TouchDrag", &LuaBehaviour::TouchDrag, {"data"})
      .Method("TouchDrop", &LuaBehaviour::TouchDrop, {"data"})
      .Method("TouchBeginDrag", &LuaBehaviour::TouchBeginDrag, {"data"})
      .Method("TouchEndDrag", &LuaBehaviour::TouchEndDrag, {"data"})
      .Method("LuaEvent", &LuaBehaviour::LuaEvent, {"msg"})
      .StaticMethod("AddTo", [](engine::GameObject* go) { return go->AddComponent<LuaBehaviour>(); }, {"gameObject"});
}

void AddScriptApiRegistrars() {
  using engine::lua::Api;
  Api::AddRegistrar("host", &RegisterHostLua);
  Api::AddRegistrar("content", &RegisterContentLua);
  Api::AddRegistrar("content.loader", &RegisterLoadManagerLua);
  Api::AddRegistrar("framework", &RegisterFrameworkLua);
  Api::AddRegistrar("lua", &RegisterLuaHostLua);
}
