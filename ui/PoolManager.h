#pragma once
// Object pools: loaded templates cached per pool and item name, copies handed out and
// remembered so that a whole pool can be destroyed at once. A pool's name is the resource
// group its templates load from (LoadManager), so destroying a pool also releases the group.
// Batches of items load over frames and report a loading-screen phase named after the pool.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Resources.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "ui/NewSpawnPool.h"

// What a spawn hands out: a copy of a scene-object template (object), or an asset (the template
// itself, or a copy of a non-scene asset). Both empty: nothing.
struct Spawned {
  std::shared_ptr<engine::GameObject> object;
  std::shared_ptr<engine::Asset> asset;
  explicit operator bool() const { return object != nullptr || asset != nullptr; }
};

// A built-in resource path (Resources/), for the spawn and cache forms that take one.
struct BuiltInPath {
  std::string path;
};

class PoolManager : public engine::Behaviour {
 public:
  using AssetCallback = std::function<void(std::shared_ptr<engine::Asset>)>;
  using SpawnCallback = std::function<void(const Spawned&)>;

  PoolManager();
  ~PoolManager() override;
  static PoolManager* Instance();

  // pool name -> item name -> cached item
  std::map<std::string, std::map<std::string, std::shared_ptr<NewSpawnPool>>> pool;

  // A copy of the item (isInstantiate), or its template; nothing when the template is missing.
  Spawned Spawn(const std::string& itemName, const std::string& poolName, const BuiltInPath& path,
                const std::string& type = "", bool isInstantiate = true);
  Spawned Spawn(const std::string& itemName, const std::string& poolName, const std::string& type = "",
                bool isInstantiate = true);
  // The assets of a whole-resource load.
  std::vector<std::shared_ptr<engine::Asset>> SpawnAll(const std::string& itemName, const std::string& poolName,
                                                       const std::string& type = "");
  // Loads over frames; callBack gets a copy under this node (isInstantiate) or the template, and
  // nothing when the load fails. Without callBack nothing is copied.
  void SpawnAsync(const std::string& itemName, const std::string& poolName, const std::string& type = "",
                  bool isInstantiate = true, SpawnCallback callBack = nullptr);
  // Loads tab[0 .. count-1] one a frame and reports the phase poolName; each arrival is hidden
  // at once, or after delayHide from each activation, or destroyed after delayDestroy. callBack
  // runs once, after the count-th arrival (a failed or missing item counts as one).
  void SpawnTableObjs(const std::vector<std::string>& tab, int count, const std::string& poolName,
                      const std::string& type = "", bool isInstantiate = true, float delayDestroy = 0,
                      float delayHide = 0, std::function<void()> callBack = nullptr);

  void AddPrefab(const std::string& itemName, const std::string& poolName, const BuiltInPath& path,
                 const std::string& type = "");
  void AddPrefab(const std::string& itemName, const std::string& poolName, const std::string& type = "");
  void AddAllPrefab(const std::string& itemName, const std::string& poolName, const std::string& type = "");
  // endCallBack gets the template, or null when the load fails; a load that lands after its
  // pool was destroyed is dropped.
  void AddPrefabAsync(const std::string& itemName, const std::string& poolName, const std::string& type = "",
                      AssetCallback endCallBack = nullptr);

  void CreatePool(const std::string& poolName);
  void DestroyPool(const std::string& poolName);
  void DestroyAllPool();

  // The cached item, or null.
  NewSpawnPool* item(const std::string& itemName, const std::string& poolName) const;
  // Loads and batches still running.
  int pendingCount() const { return pending_; }

  void OnDestroy() override;

 private:
  template <class Load>
  void Fill(const std::string& itemName, const std::string& poolName, Load load);
  std::map<std::string, std::shared_ptr<NewSpawnPool>>& PoolOf(const std::string& poolName);
  Spawned Copy(NewSpawnPool& item, const std::string& itemName, engine::GameObject* parent);
  engine::Routine LoadRoutine(std::string itemName, std::string poolName, std::string type, uint64_t generation,
                              AssetCallback endCallBack);
  engine::Routine BatchRoutine(std::vector<std::string> tab, int count, std::string poolName, std::string type,
                               bool isInstantiate, float delayDestroy, float delayHide, std::function<void()> callBack);

  static PoolManager* instance;
  std::map<std::string, uint64_t> generations_;  // pool name -> generation of the live pool
  uint64_t nextGeneration_ = 1;
  int pending_ = 0;
};
