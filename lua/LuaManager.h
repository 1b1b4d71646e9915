#pragma once
// The one Lua world: the module loader for the three run states, chunk environment tables,
// running strings and files, the hot-update Lua bundle queue, housekeeping once a second and
// Lua values kept in the preferences store.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/lua/Lua.h"
#include "host/ActionContainer.h"
#include "host/GameConfig.h"
#include "host/ScriptRuntime.h"
#include "lua/LuaBundleSource.h"

class LuaManager : public engine::Behaviour, public IScriptRuntime {
 public:
  using LuaTable = engine::lua::LuaRef;
  using Results = std::vector<engine::lua::LuaRef>;

  LuaManager();
  ~LuaManager() override;
  static LuaManager* Instance();

  std::shared_ptr<engine::lua::State> luaEnv;
  std::map<std::string, std::shared_ptr<ILuaBundle>> luaABs;
  std::map<std::string, LuaTable> tabEnvs;
  static inline float lastGCTime = 0;
  static constexpr float GCInterval = 1.0f;

  GameConfig::LuaState State() const;
  int loadTaskCount() const { return static_cast<int>(_loadTaskList.size()); }

  Results DoString(const std::string& str, const std::string& chunkName = "chunk", const LuaTable& env = {});
  Results DoFile(const std::string& filename, const std::string& chunkName = "chunk", const LuaTable& env = {});
  Results GlobalDoFile(const std::string& file);
  LuaTable RequireLua(const std::string& path, const std::string& chunkName = "chunk",
                      const std::string& tableName = "table");
  LuaTable CreateNewTabel(const std::string& chunkName = "chunk");
  LuaTable GetChunkTab(const std::string& chunkName);
  void DelChunk(const std::string& chunkName);
  void TableDispose(LuaTable tab);
  LuaTable GetLuaTable(const std::string& path);
  // The module loader: the source of a module, or none.
  std::optional<std::string> GetFileData(std::string& filename);
  void GlobalDispose();

  void AddLoadTask(const std::string& luaBundleName);
  void AddLoadFinishCallback(const std::string& key, std::function<void()> callback);
  void RemoveLoadFinishCallback(const std::string& key);
  void UnloadLuaAB(const std::string& luaBundleName);
  // True when the Lua bundle was loaded and opened (a failed load counts as present but not open).
  bool IsLuaABLoaded(const std::string& luaBundleName) const;
  void UnloadAllLuaAB();
  static std::string AssetBundleNameToABKey(const std::string& luaBundleName);
  bool isLoading() const { return _loadCoroutine.IsValid() && !_loadCoroutine.IsDone(); }

  void SavePrefString(const std::string& key, const std::string& value);
  LuaTable LoadPrefString(const std::string& key);

  // The project's data folder read in the Editor run state (setting lua.project_dir).
  static std::string ProjectDataPath();

  void RunStartupScript(const std::string& code, const std::string& chunkName) override;
  void Update() override;
  void OnDestroy() override;

 private:
  // A module's source and the chunk name that points at where it came from ("@path").
  struct Source {
    std::string bytes;
    std::string chunkName;
  };
  std::optional<Source> FindSource(const std::string& filename);
  void CreateState();
  engine::Routine LoadRoutine();
  engine::Routine LoadOne(std::string name);

  static LuaManager* instance;
  // States replaced by GlobalDispose: kept open for the callbacks that still point into them,
  // closed with the manager, or, when an in-app restart disposed them, once the restart's next
  // start-up script has run (the new world has filed its own callbacks).
  std::vector<std::shared_ptr<engine::lua::State>> _disposedStates;
  bool _closeDisposedAfterStartup = false;
  std::deque<std::string> _loadTaskList;
  bool _isLocked = false;
  ActionContainer<std::function<void()>> _loadActions;
  engine::Coroutine _loadCoroutine;
};
