/*
 * Owns the Lua state that scripts run in and everything that feeds it. CreateState builds the
 * state and points its module loader at FindSource, which reads Lua text from loaded bundles,
 * built-in resources or a project folder, depending on State(). In the HotFix state a module's
 * bundle must already be in luaABs, where LoadRoutine files what AddLoadTask queued. The
 * environments in tabEnvs hold references into the current state, so they are released before that
 * state is replaced or closed.
 */
#include "lua/LuaManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Ascii.h"
#include "engine/base/Clock.h"
#include "engine/base/Debug.h"
#include "engine/base/Paths.h"
#include "engine/base/Resources.h"
#include "engine/base/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/util/SUtil.h"
#include "host/GameMaster.h"
#include "lua/HotUpdateScript.h"
#include "lua/ScriptApi.h"

using engine::Debug;
using engine::lua::LuaError;
using engine::lua::LuaRef;

LuaManager* LuaManager::instance = nullptr;

namespace {

std::string Replace(std::string s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

// Everything that reads the device clock from Lua goes through the engine clock, and print
// goes to the engine log.
constexpr const char* kPrelude = R"(
local clockNow, realtime, log, quit = ...
local osTime, osDate = os.time, os.date
os.time = function(t) if t == nil then return clockNow() end return osTime(t) end
os.date = function(fmt, t) return osDate(fmt, t or clockNow()) end
os.clock = realtime
print = function(...)
  local n = select("#", ...)
  local parts = {}
  for i = 1, n do parts[i] = tostring((select(i, ...))) end
  log(table.concat(parts, "\t"))
end
os.exit = function(code)
  if code == true or code == nil then code = 0 elseif code == false then code = 1 end
  quit(math.tointeger(code) or 1)
end
)";

}  // namespace

LuaManager::LuaManager() {
  instance = this;
  CreateState();
  // Published last, when the state it will run scripts in already exists.
  ScriptRuntime::Set(this);
}

LuaManager::~LuaManager() {
  // Both globals are cleared only if they still point here, since a later manager may have taken
  // them over.
  if (instance == this) instance = nullptr;
  if (ScriptRuntime::Get() == this) ScriptRuntime::Set(nullptr);
}

LuaManager* LuaManager::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

void LuaManager::OnDestroy() {
  if (ScriptRuntime::Get() == this) ScriptRuntime::Set(nullptr);
  // The Lua world ends with its manager: host values owned by Lua may hold Lua values, so only
  // an explicit close frees them.
  for (auto& table : tabEnvs) table.second.Release();
  tabEnvs.clear();
  luaABs.clear();
  for (auto& old : _disposedStates) old->Close();
  _disposedStates.clear();
  if (luaEnv) luaEnv->Close();
}

GameConfig::LuaState LuaManager::State() const {
  GameMaster* gm = GameMaster::Instance();
  return gm != nullptr ? gm->gameConfig.luaState : GameConfig::LuaState::HotFix;
}

std::string LuaManager::ProjectDataPath() {
  return engine::Settings::GetString("lua.project_dir", engine::Paths::StreamingAssetsPath());
}

void LuaManager::CreateState() {
  AddScriptApiRegistrars();
  luaEnv = std::make_shared<engine::lua::State>();
  engine::lua::Api::Get().Install(*luaEnv);
  // chunkOrError carries the chunk name when a source is found and the error text when it is not.
  luaEnv->SetModuleLoader(
      [this](const std::string& moduleName, std::string& chunkOrError) -> std::optional<std::string> {
        auto source = FindSource(moduleName);
        if (!source) {
          chunkOrError = "no host file for '" + moduleName + "'";
          return std::nullopt;
        }
        chunkOrError = source->chunkName;
        return std::move(source->bytes);
      });
  auto prelude = luaEnv->LoadChunk(kPrelude, "=prelude");
  // The arguments become clockNow, realtime, log and quit in the prelude, in that order. Integer
  // division makes os.time() whole seconds: 1999 ms gives 1.
  prelude.Call(
      std::function<int64_t()>([] { return engine::Clock::UnixMillis() / 1000; }),
      std::function<double()>([] { return engine::Clock::Realtime(); }),
      std::function<void(const std::string&)>([](const std::string& s) { Debug::Log(s); }),
      // os.exit ends the run through the host's own shutdown after this frame.
      std::function<void(int64_t)>([](int64_t code) { engine::Application::Instance().Quit(static_cast<int>(code)); }));
  luaEnv->DoString(kHotUpdateScript, "=HotUpdate");
}

void LuaManager::RunStartupScript(const std::string& code, const std::string& chunkName) {
  if (!_closeDisposedAfterStartup) {
    DoString(code, chunkName);
    return;
  }
  // A restart's new world has started: the worlds it replaced are over. Closing them releases
  // what their objects still hold of each other (listeners of destroyed buttons, timers).
  _closeDisposedAfterStartup = false;
  struct CloseDisposed {
    std::vector<std::shared_ptr<engine::lua::State>>& states;
    // A destructor closes the old states even when the script throws. The list is moved out first,
    // so a state disposed during a Close goes into an emptied list and does not disturb the loop.
    ~CloseDisposed() {
      auto old = std::move(states);
      states.clear();
      for (auto& s : old) s->Close();
    }
  } closeDisposed{_disposedStates};
  DoString(code, chunkName);
}

LuaManager::Results LuaManager::DoString(const std::string& str, const std::string& chunkName, const LuaTable& env) {
  return luaEnv->DoString(str, chunkName, env);
}

LuaManager::Results LuaManager::DoFile(const std::string& filename, const std::string& chunkName, const LuaTable& env) {
  auto source = FindSource(filename);
  if (!source) throw LuaError("cannot open Lua file '" + filename + "'");
  // Named by the file it came from, so that errors and tracebacks read path:line.
  (void)chunkName;
  return luaEnv->DoString(source->bytes, source->chunkName, env);
}

// Going through require means Lua's package.loaded keeps a module that has loaded once from
// running again.
LuaManager::Results LuaManager::GlobalDoFile(const std::string& file) {
  return DoString("require '" + file + "'", "chunk");
}

// Runs the file on every call, unlike require; a repeated chunkName reuses its environment, so
// globals set by earlier runs are still there. The result is that environment, not what the file
// returns.
LuaManager::LuaTable LuaManager::RequireLua(const std::string& path, const std::string& chunkName,
                                            const std::string& tableName) {
  std::string name = tableName == "table" ? path : tableName;
  auto it = tabEnvs.find(chunkName);
  if (it != tabEnvs.end()) {
    DoFile(path, name, it->second);
  } else {
    LuaTable t = CreateNewTabel(chunkName);
    DoFile(path, name, t);
    tabEnvs[chunkName] = t;
  }
  return tabEnvs[chunkName];
}

// Returns the environment already filed under chunkName, if there is one. In a new one, reads of
// missing names fall through __index to the globals while writes stay local: x = 1 in the chunk
// leaves the global x alone.
LuaManager::LuaTable LuaManager::CreateNewTabel(const std::string& chunkName) {
  auto it = tabEnvs.find(chunkName);
  if (it != tabEnvs.end()) return it->second;
  LuaTable t = luaEnv->NewTable();
  LuaTable meta = luaEnv->NewTable();
  meta.Set("__index", luaEnv->Globals());
  t.SetMetatable(meta);
  meta.Release();  // lives on through the table
  tabEnvs[chunkName] = t;
  return t;
}

LuaManager::LuaTable LuaManager::GetChunkTab(const std::string& chunkName) {
  // Indexing the map would file an empty reference, which CreateNewTabel would then return as an
  // existing environment.
  auto it = tabEnvs.find(chunkName);
  return it == tabEnvs.end() ? LuaTable() : it->second;
}

void LuaManager::DelChunk(const std::string& chunkName) {
  auto it = tabEnvs.find(chunkName);
  if (it == tabEnvs.end()) return;
  it->second.Release();
  tabEnvs.erase(it);
}

void LuaManager::TableDispose(LuaTable tab) { tab.Release(); }

LuaManager::LuaTable LuaManager::GetLuaTable(const std::string& path) { return luaEnv->Globals().GetPath(path); }

std::optional<std::string> LuaManager::GetFileData(std::string& filename) {
  auto source = FindSource(filename);
  if (!source) return std::nullopt;
  return std::move(source->bytes);
}

// Takes module names with dots and no extension: ui.Login becomes ui/Login, but Login.lua would
// become Login/lua. A miss logs the place searched and returns none.
std::optional<LuaManager::Source> LuaManager::FindSource(const std::string& filename) {
  std::string path = Replace(filename, '.', '/');
  std::string searched;
  switch (State()) {
    case GameConfig::LuaState::HotFix: {
      // The first path segment picks the bundle: UI.Login gives the key UI_lua and the asset
      // assets/hostlua/lua/ui/login.lua. Only the asset path is lowercased, so the key must match
      // the bundle name's case.
      std::string key = path.substr(0, path.find('/')) + "_lua";
      std::string asset = "assets/hostlua/lua/" + engine::AsciiToLower(path) + ".lua";
      searched = "the asset " + asset + " of the Lua bundle " + key;
      auto it = luaABs.find(key);
      if (it == luaABs.end()) {
        Debug::LogError("没有ab：" + key);
        searched += " (not loaded)";
        break;
      }
      if (it->second) {
        if (auto bytes = it->second->LoadText(asset)) return Source{std::move(*bytes), "@" + asset};
      } else {
        searched += " (failed to load)";
      }
      Debug::LogError("空:" + filename);
      break;
    }
    case GameConfig::LuaState::Resource: {
      std::string name = "Lua/" + path + ".lua.txt";
      searched = (std::filesystem::path(engine::Paths::ResourcesPath()) / name).string();
      auto asset = engine::Resources::Load(name);
      if (asset && (asset->type == "text" || asset->type == "bytes"))
        return Source{std::move(asset->bytes), "@" + asset->path};
      Debug::LogError("LuaManager->no built-in Lua resource " + name);
      break;
    }
    case GameConfig::LuaState::Editor: {
      std::string full = ProjectDataPath() + "/HostLua/Lua/" + path + ".lua";
      searched = full;
      std::error_code ec;
      // With an error_code, a file system error counts as a missing file and does not throw.
      if (!std::filesystem::is_regular_file(full, ec)) {
        Debug::LogError(full);
        break;
      }
      std::ifstream in(full, std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      return Source{ss.str(), "@" + full};
    }
  }
  Debug::LogError("LuaManager->'" + filename + "' not found, searched: " + searched);
  return std::nullopt;
}

bool LuaManager::IsLuaABLoaded(const std::string& luaBundleName) const {
  auto it = luaABs.find(AssetBundleNameToABKey(luaBundleName));
  return it != luaABs.end() && it->second != nullptr;
}

// Environment references go before the state changes. luaABs is kept, so the new state reads
// modules from the bundles already loaded. Only a disposal during a restart makes the next
// RunStartupScript close the old states.
void LuaManager::GlobalDispose() {
  for (auto& [name, table] : tabEnvs) table.Release();
  tabEnvs.clear();
  if (luaEnv) _disposedStates.push_back(luaEnv);
  if (GameMaster* gm = GameMaster::Instance(); gm != nullptr && gm->restarting()) _closeDisposedAfterStartup = true;
  CreateState();
}

void LuaManager::Update() {
  float now = static_cast<float>(engine::Time::realtimeSinceStartup());
  if (luaEnv && now - lastGCTime > GCInterval) {
    luaEnv->Collect();
    lastGCTime = now;
  }
}

// Turns ui/lua.abpack into ui_lua, the form in which FindSource builds its key. Lookups in luaABs
// by bundle name need this step first.
std::string LuaManager::AssetBundleNameToABKey(const std::string& luaBundleName) {
  std::string key = luaBundleName;
  const std::string ext = ".abpack";
  for (size_t pos; (pos = key.find(ext)) != std::string::npos;) key.erase(pos, ext.size());
  return Replace(key, '/', '_');
}

// A failed load also has an entry, so it is not tried again until UnloadLuaAB or UnloadAllLuaAB
// removes it. A name queued twice before loading passes this check, so LoadRoutine looks again
// before it loads.
void LuaManager::AddLoadTask(const std::string& luaBundleName) {
  if (luaABs.count(AssetBundleNameToABKey(luaBundleName)) > 0) return;
  _loadTaskList.push_back(luaBundleName);
  if (!isLoading()) _loadCoroutine = StartCoroutine(LoadRoutine());
}

// The front entry stays in the list while it loads, so loadTaskCount counts it and
// AddLoadFinishCallback waits.
engine::Routine LuaManager::LoadRoutine() {
  while (!_loadTaskList.empty()) {
    std::string name = _loadTaskList.front();
    if (luaABs.count(AssetBundleNameToABKey(name)) == 0) co_await LoadOne(name);
    if (!_loadTaskList.empty()) _loadTaskList.pop_front();
    struct Lock {
      bool& flag;
      explicit Lock(bool& f) : flag(f) { flag = true; }
      ~Lock() { flag = false; }
    } lock(_isLocked);
    // Runs after each entry, even one skipped as already loaded. Callbacks may queue more tasks,
    // because the loop tests the list again.
    _loadActions.Invoke();
  }
}

// The name is taken by value because the coroutine needs its own copy after it suspends.
engine::Routine LuaManager::LoadOne(std::string name) {
  std::string key = AssetBundleNameToABKey(name);
  if (luaABs.count(key) > 0) co_return;
  GameMaster* gm = GameMaster::Instance();
  if (gm != nullptr && gm->gameConfig.runMode == GameConfig::RunMode::EditorMode) {
    co_await engine::NextFrame{};
    co_return;
  }
  std::shared_ptr<ILuaBundle> bundle;
  if (const auto& loader = LuaBundleSource::Get()) co_await loader(name, bundle);
  // Null is filed on failure too, so IsLuaABLoaded gives false and FindSource reports a failed
  // load rather than a missing one.
  luaABs[key] = bundle;
  if (bundle) {
    Debug::Log("加载成功:" + key);
  } else {
    Debug::LogError("加载失败:" + key);
  }
}

// With nothing queued the callback runs at once, before this returns, and is not stored.
void LuaManager::AddLoadFinishCallback(const std::string& key, std::function<void()> callback) {
  if (_loadTaskList.empty()) {
    if (callback) callback();
    return;
  }
  _loadActions.Add(key, std::move(callback));
}

void LuaManager::RemoveLoadFinishCallback(const std::string& key) { _loadActions.Remove(key); }

void LuaManager::UnloadLuaAB(const std::string& luaBundleName) {
  auto it = luaABs.find(AssetBundleNameToABKey(luaBundleName));
  if (it == luaABs.end()) return;
  if (it->second) it->second->Unload();
  luaABs.erase(it);
}

void LuaManager::UnloadAllLuaAB() {
  for (auto& [key, bundle] : luaABs)
    if (bundle) bundle->Unload();
  luaABs.clear();
  // Stopping the routine keeps a load in progress from filing its bundle into the cleared map.
  if (isLoading()) StopCoroutine(_loadCoroutine);
  _loadCoroutine = engine::Coroutine();
}

// Base64 lets the text hold arbitrary bytes. The value should be Lua source, since LoadPrefString
// runs it: return {gold = 5} comes back as a table with gold 5.
void LuaManager::SavePrefString(const std::string& key, const std::string& value) {
  engine::PlayerPrefs::SetString(key, SUtil::ToBase64String(value));
  engine::PlayerPrefs::Save();
}

// Decodes the stored text and runs it as a chunk. No result or nil gives an empty reference; a
// first result of another type throws, as does text that is not Base64.
LuaManager::LuaTable LuaManager::LoadPrefString(const std::string& key) {
  std::string stored = engine::PlayerPrefs::GetString(key, "");
  std::string code;
  if (!stored.empty()) {
    auto bytes = SUtil::FromBase64String(stored);
    if (!bytes) throw LuaError("LoadPrefString: the stored value of '" + key + "' is not Base64");
    code = *bytes;
  }
  auto results = luaEnv->LoadChunk(code, key).Call<engine::lua::MultiValue>();
  if (results.values.empty() || results.values[0].IsNil()) return LuaTable();
  if (!results.values[0].IsTable())
    throw LuaError("LoadPrefString: the chunk of '" + key + "' returned a " + results.values[0].ToString() +
                   ", not a table");
  return results.values[0];
}
