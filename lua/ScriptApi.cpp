/*
 * Exposes the Lua host to scripts. AddScriptApiRegistrars hands the binding one registration
 * function per group, and LuaManager calls it ahead of installing the API into each state it
 * creates. RegisterLuaHostLua is the function for this group: it binds preferences, pointer
 * events, the manager and the scene components. Members are bound directly where the C++ signature
 * suits Lua; small lambdas stand in where an argument may be left out, a handle must be unwrapped
 * or several results are returned.
 */
#include "lua/ScriptApi.h"

#include "content/ContentLua.h"
#include "content/LoadManagerLua.h"
#include "engine/lua/Lua.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/util/FrameworkLua.h"
#include "host/HostLua.h"
#include "lua/LuaBehaviour.h"
#include "lua/LuaManager.h"

// Each Class call opens one script class and the chained calls add its members, so a binding
// belongs to the nearest Class above it. The first string is the name scripts use: changing it
// breaks existing scripts, while a renamed C++ member only needs its pointer changed here. The
// names in braces follow the order of the parameters.
void RegisterLuaHostLua(engine::lua::Api& api) {
  using engine::PlayerPrefs;
  // The getters go through lambdas because a function pointer carries no default arguments, so a
  // missing default is filled in here. With nothing stored, GetInt("gold") passes 0 and gives 0,
  // while GetInt("gold", 5) gives 5. The setters and the rest go straight to PlayerPrefs.
  api.Class<PlayerPrefs>("engine.PlayerPrefs",
                         "The engine's key-value preferences store (strings, 32-bit ints, floats).")
      .StaticMethod("SetString", &PlayerPrefs::SetString, "Stores a text under key.", {"key", "value"})
      .StaticMethod(
          "GetString",
          [](const std::string& k, std::optional<std::string> d) { return PlayerPrefs::GetString(k, d.value_or("")); },
          "The text under key, or defaultValue.", {"key", "defaultValue"})
      .StaticMethod("SetInt", &PlayerPrefs::SetInt, "Stores a 32-bit integer under key.", {"key", "value"})
      .StaticMethod(
          "GetInt",
          [](const std::string& k, std::optional<int32_t> d) { return PlayerPrefs::GetInt(k, d.value_or(0)); },
          "The integer under key, or defaultValue.", {"key", "defaultValue"})
      .StaticMethod("SetFloat", &PlayerPrefs::SetFloat, "Stores a float under key.", {"key", "value"})
      .StaticMethod(
          "GetFloat",
          [](const std::string& k, std::optional<float> d) { return PlayerPrefs::GetFloat(k, d.value_or(0.0f)); },
          "The float under key, or defaultValue.", {"key", "defaultValue"})
      .StaticMethod("HasKey", &PlayerPrefs::HasKey,
                    "Whether key holds a value (a key holds one type; a Get of another type returns the default).",
                    {"key"})
      .StaticMethod("DeleteKey", &PlayerPrefs::DeleteKey, "Removes key and its value.", {"key"})
      .StaticMethod("DeleteAll", &PlayerPrefs::DeleteAll, "Removes every key.")
      .StaticMethod("Save", &PlayerPrefs::Save, "Writes the preferences to disk now.");

  using engine::PointerEventData;
  // New returns a value-initialized event, so a script can make one without a real touch. Plain
  // data is bound by member pointer; pointerPress and pointerDrag are handles, so a getter calls
  // get() on them, and no setter is given for these two.
  api.Class<PointerEventData>("engine.PointerEventData",
                              "Data of one pointer (touch or mouse) event as the UI event system delivers it.")
      .StaticMethod(
          "New", [] { return PointerEventData{}; }, "A new, empty pointer event.")
      .Field("position", &PointerEventData::position, "The pointer's screen position now.")
      .Field("pressPosition", &PointerEventData::pressPosition, "Where the press began.")
      .Field("delta", &PointerEventData::delta, "Movement since the last event.")
      .Field("pointerId", &PointerEventData::pointerId, "The id of the pointer (touch or mouse).")
      .Field("button", &PointerEventData::button, "The button: 0 left, 1 right, 2 middle.")
      .Field("clickCount", &PointerEventData::clickCount, "Clicks in a row so far.")
      .Field("dragging", &PointerEventData::dragging, "Whether the pointer is dragging.")
      .Property(
          "pointerPress", [](const PointerEventData& d) { return d.pointerPress.get(); },
          "The object that received the press.")
      .Property(
          "pointerDrag", [](const PointerEventData& d) { return d.pointerDrag.get(); }, "The object being dragged.");

  using LM = LuaManager;
  using LuaRef = engine::lua::LuaRef;
  // Lambdas replace member pointers where trailing arguments are optional. They pass each argument
  // explicitly, so the defaults declared in LuaManager.h do not apply to these calls; the fallback
  // texts chunk and table are repeated here and must change together with the header.
  api.Class<LM>("LuaManager",
                "The one Lua world: the module loader, chunk environments, running strings and files, and the scripts' "
                "preferences.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &LM::Instance, "The live LuaManager.")
      .Property("State", &LM::State, "The Lua state of the world.")
      .Property("loadTaskCount", &LM::loadTaskCount, "Load tasks still running.")
      .Method("DoString",
              [](LM& m, const std::string& s, std::optional<std::string> c, std::optional<LuaRef> env) {
                // DoString gives a vector of results and MultiValue carries them as separate
                // values, the type LoadPrefString also uses to receive what a chunk returns:
                // return 1, 2 yields two results. An omitted env becomes an empty LuaRef, the same
                // as the header's default.
                return engine::lua::MultiValue{m.DoString(s, c.value_or("chunk"), env.value_or(LuaRef()))};
              },
              "Runs a Lua chunk from text and returns its results.", {"str", "chunkName", "env"})
      .Method("DoFile",
              [](LM& m, const std::string& f, std::optional<std::string> c, std::optional<LuaRef> env) {
                // The chunkName is accepted, but DoFile names the chunk after the file it found,
                // so errors show that path whatever is passed. A missing file raises LuaError
                // rather than giving an empty result.
                return engine::lua::MultiValue{m.DoFile(f, c.value_or("chunk"), env.value_or(LuaRef()))};
              },
              "Runs a Lua file through the module loader and returns its results.", {"filename", "chunkName", "env"})
      .Method("GlobalDoFile", [](LM& m, const std::string& f) { return engine::lua::MultiValue{m.GlobalDoFile(f)}; },
              "Runs a Lua file in the global environment.", {"file"})
      .Method("RequireLua",
              [](LM& m, const std::string& p, std::optional<std::string> c, std::optional<std::string> t) {
                // Calls that leave out chunkName share the environment named chunk.
                // RequireLua("ui.A") followed by RequireLua("ui.B") runs both files in one table
                // and returns that same table twice, so B sees the globals A set. A distinct
                // chunkName keeps them apart.
                return m.RequireLua(p, c.value_or("chunk"), t.value_or("table"));
              },
              "Loads a module as require does and returns it.", {"path", "chunkName", "tableName"})
      .Method("CreateNewTabel",
              [](LM& m, std::optional<std::string> c) { return m.CreateNewTabel(c.value_or("chunk")); },
              "A new environment table for a chunk, reading globals through it.", {"chunkName"})
      .Method("GetChunkTab", &LM::GetChunkTab, "The environment table of a loaded chunk.", {"chunkName"})
      .Method("DelChunk", &LM::DelChunk, "Forgets a loaded chunk and its environment.", {"chunkName"})
      .Method("TableDispose",
              [](LM& m, std::optional<LuaRef> t) {
                // An absent table is ignored; otherwise TableDispose gets its own copy of the
                // reference and releases that.
                if (t) m.TableDispose(*t);
              },
              "Releases a table held by the host.", {"tab"})
      .Method("GetLuaTable", &LM::GetLuaTable, "The table at a dotted global path, or nil.", {"path"})
      .Method("GetFileData", [](LM& m, std::string f) { return m.GetFileData(f); },
              "The module loader: the source of a module, or none.", {"filename"})
      .Method("GlobalDispose", &LM::GlobalDispose, "Releases every chunk and table held by the host.")
      .Method("AddLoadTask", &LM::AddLoadTask, "Counts one more running load task.", {"luaBundleName"})
      .Method("AddLoadFinishCallback", &LM::AddLoadFinishCallback, "Runs callback once every load task has finished.",
              {"key", "callback"})
      .Method("RemoveLoadFinishCallback", &LM::RemoveLoadFinishCallback, "Removes a load-finish callback.", {"key"})
      .Method("UnloadLuaAB", &LM::UnloadLuaAB, "Unloads one hot-update Lua bundle.", {"luaBundleName"})
      .Method("IsLuaABLoaded", &LM::IsLuaABLoaded, "Whether a hot-update Lua bundle of that name is loaded.",
              {"luaBundleName"})
      .Method("UnloadAllLuaAB", &LM::UnloadAllLuaAB, "Unloads every hot-update Lua bundle.")
      .StaticMethod("AssetBundleNameToABKey", &LM::AssetBundleNameToABKey,
                    "The key under which a Lua bundle of that name is kept.", {"luaBundleName"})
      .Method("SavePrefString", &LM::SavePrefString, "Stores a text in the scripts' preferences under key.",
              {"key", "value"})
      .Method("LoadPrefString", &LM::LoadPrefString, "The text stored under key in the scripts' preferences.", {"key"});

  // Binds no members of its own. It is registered so that LuaBehaviour below can name it as its
  // base, which links that class on to engine::Behaviour.
  api.Class<BaseBehaviour>("BaseBehaviour",
                           "Scene component that releases the graphics assets its object lists when it is destroyed.")
      .Base<engine::Behaviour>();
  // Fields such as touchDown are callbacks the component holds, and the parameter names after them
  // tell what the callback receives; methods such as TouchDown deliver an event. Case therefore
  // matters in scripts: touchDown is the slot, TouchDown the call. The spellings editorSettting
  // and touckClick match the C++ members and are the names scripts must use.
  api.Class<LuaBehaviour>("LuaBehaviour",
                          "A scene object whose behaviour comes from a Lua script table, called by fixed function "
                          "names with the object's events.")
      .Base<BaseBehaviour>()
      .Field("editorSettting", &LuaBehaviour::editorSettting, "Editor-only settings of the behaviour.")
      .Field("path", &LuaBehaviour::path, "Path of the behaviour's script.")
      .Field("chunkName", &LuaBehaviour::chunkName, "Chunk name of the behaviour's script.")
      .Field("tableName", &LuaBehaviour::tableName, "Name of the script table bound to the object.")
      .Field("objs", &LuaBehaviour::objs, "Objects handed to the script.")
      .Field("table", &LuaBehaviour::table, "The script table bound to the object.")
      .Field("loadDoneEvent", &LuaBehaviour::loadDoneEvent, "Called once the script table is bound and loaded.",
             {"behaviour"})
      .Field("luaStart", &LuaBehaviour::luaStart, "The script's Start function.")
      .Field("luaUpdate", &LuaBehaviour::luaUpdate, "The script's Update function, called every frame.")
      .Field("luaFixedUpdate", &LuaBehaviour::luaFixedUpdate,
             "The script's FixedUpdate function, called every fixed step.")
      .Field("luaOnDestroy", &LuaBehaviour::luaOnDestroy, "The script's OnDestroy function.")
      .Field("luaPause", &LuaBehaviour::luaPause, "Called when the app is paused or resumed.", {"paused"})
      .Field("touchDown", &LuaBehaviour::touchDown, "Called when a pointer is pressed on the object.", {"eventData"})
      .Field("touchUp", &LuaBehaviour::touchUp, "Called when a pointer is released on the object.", {"eventData"})
      .Field("touckClick", &LuaBehaviour::touckClick, "Called when the object is clicked.", {"eventData"})
      .Field("touchDrag", &LuaBehaviour::touchDrag, "Called while a pointer drags the object.", {"eventData"})
      .Field("touchDrop", &LuaBehaviour::touchDrop, "Called when something is dropped on the object.", {"eventData"})
      .Field("touchBeginDrag", &LuaBehaviour::touchBeginDrag, "Called when a drag of the object begins.", {"eventData"})
      .Field("touchEndDrag", &LuaBehaviour::touchEndDrag, "Called when a drag of the object ends.", {"eventData"})
      .Field("EventCallBack", &LuaBehaviour::EventCallBack, "Called with the name of an event sent to the object.",
             {"eventName"})
      .Method("TouchDown", &LuaBehaviour::TouchDown, "Delivers a pointer press to the script.", {"data"})
      .Method("TouchUp", &LuaBehaviour::TouchUp, "Delivers a pointer release to the script.", {"data"})
      .Method("TouchClick", &LuaBehaviour::TouchClick, "Delivers a click to the script.", {"data"})
      .Method("TouchDrag", &LuaBehaviour::TouchDrag, "Delivers a drag step to the script.", {"data"})
      .Method("TouchDrop", &LuaBehaviour::TouchDrop, "Delivers a drop to the script.", {"data"})
      .Method("TouchBeginDrag", &LuaBehaviour::TouchBeginDrag, "Delivers the start of a drag to the script.", {"data"})
      .Method("TouchEndDrag", &LuaBehaviour::TouchEndDrag, "Delivers the end of a drag to the script.", {"data"})
      .Method("LuaEvent", &LuaBehaviour::LuaEvent, "Sends a named event to the script's EventCallBack.", {"msg"})
      .StaticMethod("AddTo", [](engine::GameObject* go) { return go->AddComponent<LuaBehaviour>(); },
                    "Adds a LuaBehaviour bound to a script table to a game object.", {"gameObject"});
}

// Must run before Api::Install, as in CreateState, for the classes to reach the new state. It runs
// again for each state created, so the same names are passed more than once when GlobalDispose
// replaces the state. A new group needs one more line here.
void AddScriptApiRegistrars() {
  using engine::lua::Api;
  Api::AddRegistrar("host", &RegisterHostLua);
  Api::AddRegistrar("content", &RegisterContentLua);
  Api::AddRegistrar("content.loader", &RegisterLoadManagerLua);
  Api::AddRegistrar("framework", &RegisterFrameworkLua);
  Api::AddRegistrar("lua", &RegisterLuaHostLua);
}
