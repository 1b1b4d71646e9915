/*
 * Caches loaded templates by pool and item name, makes copies from them and remembers the scene
 * objects so that DestroyPool can remove them together. Synchronous spawns fill the cache through
 * Fill and then copy; asynchronous ones run LoadRoutine, which stores the template and then calls
 * back into the copying step. BatchRoutine starts one such spawn a frame and counts arrivals for
 * the loading screen. Each pool carries a generation number, which lets a late load notice that
 * its pool was destroyed in the meantime.
 */
#include "ui/PoolManager.h"

#include <exception>

#include "content/LoadManager.h"
#include "engine/base/Debug.h"
#include "engine/bundle/ObjectTemplate.h"
#include "ui/LoadingProgress.h"
#include "ui/TimedObjects.h"

using engine::Debug;
using engine::GameObject;

// A plain pointer that owns nothing. Instance checks that it is alive before handing it out.
PoolManager* PoolManager::instance = nullptr;

namespace {
// Asset types that hold scene-object templates (what ObjectTemplate instantiates).
bool IsSceneObject(const engine::Asset& a) { return a.type == "template" || a.type == "json"; }

// Counts a load or batch as running for as long as its routine frame lives.
class PendingGuard {
 public:
  // The guard takes a weak reference to the manager because a routine's frame can be torn down
  // after the manager itself has gone.
  PendingGuard(int& counter, std::weak_ptr<engine::Object> owner) : counter_(counter), owner_(std::move(owner)) {
    ++counter_;
  }
  ~PendingGuard() {
    // counter_ refers to a member of the owner, so once the owner has expired the decrement would
    // write to freed memory.
    if (!owner_.expired()) --counter_;
  }
  // A copied guard would decrement the counter twice for one increment.
  PendingGuard(const PendingGuard&) = delete;
  PendingGuard& operator=(const PendingGuard&) = delete;

 private:
  int& counter_;
  std::weak_ptr<engine::Object> owner_;
};

// The phase carries the pool's name. With no loading screen present the report is simply skipped.
void ReportPhase(const std::string& poolName, float fraction) {
  if (ILoadingProgress* screen = ILoadingProgress::Get()) screen->SetProgress(poolName, fraction);
}
}  // namespace

// The first living manager keeps the role; a second one takes it only when the current one is no
// longer alive.
PoolManager::PoolManager() {
  if (!engine::Object::IsAlive(instance)) instance = this;
}

// Clears the pointer only if it is this object, so that destroying a spare manager leaves the
// active one in place. OnDestroy follows the same rule.
PoolManager::~PoolManager() {
  if (instance == this) instance = nullptr;
}

PoolManager* PoolManager::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

void PoolManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Finds or creates a pool and makes sure it has a generation. Numbers come from a counter that
// only rises: a pool created as 1, destroyed and created again might get 2, and a load that
// started under 1 no longer matches.
std::map<std::string, std::shared_ptr<NewSpawnPool>>& PoolManager::PoolOf(const std::string& poolName) {
  auto it = pool.find(poolName);
  if (it == pool.end()) it = pool.emplace(poolName, std::map<std::string, std::shared_ptr<NewSpawnPool>>{}).first;
  // Tested apart from the pool itself because the pool map is public, so a pool can exist there
  // without having come through this method.
  if (generations_.count(poolName) == 0) generations_[poolName] = nextGeneration_++;
  return it->second;
}

void PoolManager::CreatePool(const std::string& poolName) { PoolOf(poolName); }

// Looks up without creating anything. The map owns the result, so the pointer holds only until the
// pool is destroyed or LoadRoutine replaces the entry; do not keep it across frames.
NewSpawnPool* PoolManager::item(const std::string& itemName, const std::string& poolName) const {
  auto p = pool.find(poolName);
  if (p == pool.end()) return nullptr;
  auto it = p->second.find(itemName);
  return it == p->second.end() ? nullptr : it->second.get();
}

// Shared by both AddPrefab forms, which differ only in the load function they pass. That function
// runs only when the item has no entry yet.
template <class Load>
void PoolManager::Fill(const std::string& itemName, const std::string& poolName, Load load) {
  auto& items = PoolOf(poolName);
  // An entry counts as cached even when its prefab is null, so a failed load is not repeated here.
  // Destroying the pool clears it.
  if (items.count(itemName) > 0) return;
  auto item = std::make_shared<NewSpawnPool>();
  items[itemName] = item;
  item->prefab = load();
  if (!item->prefab) Debug::LogError("PoolManager: cannot load " + itemName + " of pool " + poolName);
}

// With a LoadManager the path goes through it; otherwise the built-in resources are read directly,
// and an asset of the wrong type is treated as missing. An empty type accepts whatever is found.
void PoolManager::AddPrefab(const std::string& itemName, const std::string& poolName, const BuiltInPath& path,
                            const std::string& type) {
  Fill(itemName, poolName, [&]() -> std::shared_ptr<engine::Asset> {
    if (LoadManager* lm = LoadManager::Instance()) return lm->LoadFromPath(path.path, type);
    auto asset = engine::Resources::Load(path.path);
    return asset && (type.empty() || asset->type == type) ? asset : nullptr;
  });
}

// Resource groups are known only to LoadManager, so unlike the path form this one has no fallback
// and caches a null template without it.
void PoolManager::AddPrefab(const std::string& itemName, const std::string& poolName, const std::string& type) {
  Fill(itemName, poolName, [&]() -> std::shared_ptr<engine::Asset> {
    LoadManager* lm = LoadManager::Instance();
    if (lm == nullptr) {
      Debug::LogError("PoolManager: no LoadManager to load " + itemName + " from group " + poolName);
      return nullptr;
    }
    return lm->Load(itemName, poolName, type);
  });
}

void PoolManager::AddAllPrefab(const std::string& itemName, const std::string& poolName, const std::string& type) {
  auto& items = PoolOf(poolName);
  auto& item = items[itemName];
  if (!item) item = std::make_shared<NewSpawnPool>();
  // A separate flag is needed because the entry may already exist from a single-asset load. It is
  // set before loading, so an empty or failed result is not requested again.
  if (item->hasPrefabs) return;
  item->hasPrefabs = true;
  if (LoadManager* lm = LoadManager::Instance()) item->prefabs = lm->LoadAll(itemName, poolName, type);
  else Debug::LogError("PoolManager: no LoadManager to load " + itemName + " from group " + poolName);
}

// Expects item.prefab to be non-null, which the callers check first. A null parent leaves the copy
// without one.
Spawned PoolManager::Copy(NewSpawnPool& item, const std::string& itemName, GameObject* parent) {
  // Other assets are duplicated as plain values, so the receiver gets its own Asset object rather
  // than the cached one. These duplicates are not remembered by the pool.
  if (!IsSceneObject(*item.prefab)) return {nullptr, std::make_shared<engine::Asset>(*item.prefab)};
  auto copy = engine::ObjectTemplate::Instantiate(*item.prefab, parent);
  if (!copy) {
    Debug::LogError("PoolManager: " + itemName + " is not a valid template; nothing spawned");
    return {};
  }
  copy->SetName(itemName);
  // Puts the copy on the list that DestroyPool walks; without this it would outlive its pool.
  item.Remember(copy);
  return {copy, nullptr};
}

Spawned PoolManager::Spawn(const std::string& itemName, const std::string& poolName, const BuiltInPath& path,
                           const std::string& type, bool isInstantiate) {
  // Does nothing if the item is already cached, so path and type matter only for the first load of
  // a name within a pool.
  AddPrefab(itemName, poolName, path, type);
  NewSpawnPool* item = this->item(itemName, poolName);
  if (item == nullptr || !item->prefab) return {};
  if (!isInstantiate) return {nullptr, item->prefab};
  return Copy(*item, itemName, nullptr);
}

Spawned PoolManager::Spawn(const std::string& itemName, const std::string& poolName, const std::string& type,
                           bool isInstantiate) {
  AddPrefab(itemName, poolName, type);
  NewSpawnPool* item = this->item(itemName, poolName);
  if (item == nullptr || !item->prefab) return {};
  if (!isInstantiate) return {nullptr, item->prefab};
  return Copy(*item, itemName, nullptr);
}

std::vector<std::shared_ptr<engine::Asset>> PoolManager::SpawnAll(const std::string& itemName,
                                                                  const std::string& poolName,
                                                                  const std::string& type) {
  AddAllPrefab(itemName, poolName, type);
  NewSpawnPool* item = this->item(itemName, poolName);
  return item != nullptr ? item->prefabs : std::vector<std::shared_ptr<engine::Asset>>{};
}

void PoolManager::AddPrefabAsync(const std::string& itemName, const std::string& poolName, const std::string& type,
                                 AssetCallback endCallBack) {
  // Creates the pool first, so that it has a generation to hand to the routine below.
  PoolOf(poolName);
  NewSpawnPool* item = this->item(itemName, poolName);
  // The shortcut needs an explicit type equal to the cached one. With an empty type the item is
  // loaded again even when it is cached.
  if (item != nullptr && item->prefab && !type.empty() && item->prefab->type == type) {
    // Here the callback runs before this method returns, so callers must not count on it arriving
    // later.
    if (endCallBack) endCallBack(item->prefab);
    return;
  }
  StartCoroutine(LoadRoutine(itemName, poolName, type, generations_[poolName], std::move(endCallBack)));
}

// The strings are taken by value because the routine's frame outlives the call that started it,
// and references could dangle after the first co_await.
engine::Routine PoolManager::LoadRoutine(std::string itemName, std::string poolName, std::string type,
                                         uint64_t generation, AssetCallback endCallBack) {
  PendingGuard running(pending_, weak_from_this());
  // The slot is shared between this frame and the load's callback, so it stays valid whichever of
  // them goes first.
  auto arrived = std::make_shared<std::shared_ptr<engine::Asset>>();
  if (LoadManager* lm = LoadManager::Instance()) {
    engine::Coroutine load =
        lm->LoadAsync(itemName, poolName, type, [arrived](std::shared_ptr<engine::Asset> a) { *arrived = a; });
    if (!load.IsDone()) co_await load;
  } else {
    Debug::LogError("PoolManager: no LoadManager to load " + itemName + " from group " + poolName);
  }
  // A missing or different generation means the pool was destroyed, and perhaps created again,
  // while the load ran. Storing the asset would revive a pool already given up, so the routine
  // ends without calling endCallBack.
  auto gen = generations_.find(poolName);
  if (gen == generations_.end() || gen->second != generation) {
    Debug::LogWarning("PoolManager: " + itemName + " arrived after pool " + poolName + " was destroyed; dropped");
    co_return;
  }
  std::shared_ptr<engine::Asset> asset = *arrived;
  // A failed load leaves an older cached entry untouched, and endCallBack still runs below with
  // null.
  if (!asset) {
    Debug::LogError("PoolManager: cannot load " + itemName + " of pool " + poolName);
  } else {
    auto fresh = std::make_shared<NewSpawnPool>();
    fresh->prefab = asset;
    auto& items = pool[poolName];
    if (auto old = items.find(itemName); old != items.end() && old->second)
      fresh->haveObjs = old->second->haveObjs;  // earlier copies stay the pool's to destroy
    items[itemName] = fresh;
  }
  if (endCallBack) endCallBack(asset);
}

void PoolManager::SpawnAsync(const std::string& itemName, const std::string& poolName, const std::string& type,
                             bool isInstantiate, SpawnCallback callBack) {
  AddPrefabAsync(itemName, poolName, type,
                 [this, itemName, poolName, isInstantiate, callBack](std::shared_ptr<engine::Asset> asset) {
                   if (!callBack) return;
                   // An exception from the copy or the callback is logged with the item and pool
                   // names here, so it does not escape into the load routine.
                   try {
                     if (!asset) {
                       callBack({});
                     } else if (!isInstantiate) {
                       callBack({nullptr, asset});
                     } else {
                       NewSpawnPool* item = this->item(itemName, poolName);
                       NewSpawnPool scratch;
                       // Makes sure the copy comes from the asset that just arrived, even if the
                       // cache has no entry or holds another asset under that name.
                       if (item == nullptr || item->prefab != asset) {
                         scratch.prefab = asset;
                         item = &scratch;
                       }
                       callBack(Copy(*item, itemName, gameObject()));
                     }
                   } catch (const std::exception& e) {
                     Debug::LogError(itemName);
                     Debug::LogError(poolName);
                     Debug::LogError(e.what());
                   }
                 });
}

void PoolManager::SpawnTableObjs(const std::vector<std::string>& tab, int count, const std::string& poolName,
                                 const std::string& type, bool isInstantiate, float delayDestroy, float delayHide,
                                 std::function<void()> callBack) {
  StartCoroutine(BatchRoutine(tab, count, poolName, type, isInstantiate, delayDestroy, delayHide, std::move(callBack)));
}

engine::Routine PoolManager::BatchRoutine(std::vector<std::string> tab, int count, std::string poolName,
                                          std::string type, bool isInstantiate, float delayDestroy, float delayHide,
                                          std::function<void()> callBack) {
  PendingGuard running(pending_, weak_from_this());
  ReportPhase(poolName, 0);
  // An empty batch has no arrivals to finish it, so completion is reported here at once.
  if (count <= 0) {
    ReportPhase(poolName, 1);
    if (callBack) callBack();
    co_return;
  }
  // Per batch: two batches may run at once.
  auto num = std::make_shared<int>(0);
  auto arrive = [num, count, poolName, isInstantiate, delayDestroy, delayHide, callBack](const Spawned& s) {
    *num += 1;
    // With count 4, the third arrival reports 0.75. Failed items advance the bar too.
    ReportPhase(poolName, static_cast<float>(*num) / static_cast<float>(count));
    if (isInstantiate && s.object) {
      // Destruction takes precedence: with delayDestroy 2 and delayHide 5 only DestroyObj is
      // attached. With both at 0 the copy is hidden straight away.
      if (delayDestroy != 0) {
        s.object->AddComponent<DestroyObj>(engine::Ref<GameObject>(s.object), delayDestroy);
      } else if (delayHide != 0) {
        s.object->AddComponent<HideObj>(engine::Ref<GameObject>(s.object), delayHide);
      } else {
        s.object->SetActive(false);
      }
    }
    // Compares for equality, so the callback runs on the count-th arrival and not on another.
    if (*num == count && callBack) callBack();
  };
  for (int i = 0; i < count; ++i) {
    // tab may be shorter than count; the missing positions become empty names, handled as failures
    // below.
    const std::string name = i < static_cast<int>(tab.size()) ? tab[i] : std::string();
    if (name.empty()) {
      Debug::LogError("PoolManager: batch of pool " + poolName + " has no item " + std::to_string(i + 1));
      arrive({});
    } else {
      SpawnAsync(name, poolName, type, isInstantiate, arrive);
    }
    // Spreads the starts over frames without waiting for the load just started, so several can be
    // in flight together.
    co_await engine::NextFrame{};
  }
}

void PoolManager::DestroyPool(const std::string& poolName) {
  auto it = pool.find(poolName);
  if (it == pool.end()) return;
  // Out of the map first: destroying a copy may run scripts that spawn or destroy pools.
  auto items = std::move(it->second);
  pool.erase(it);
  // Dropping the generation is what makes loads still in flight for this pool discard their
  // result.
  generations_.erase(poolName);
  for (auto& [name, item] : items) {
    if (!item) continue;
    auto copies = item->haveObjs;
    for (auto& ref : copies)
      if (GameObject* copy = ref.get()) engine::Object::Destroy(copy);
  }
  // The group is released last, after the copies made from its templates have been passed to
  // Destroy.
  if (LoadManager* lm = LoadManager::Instance()) lm->UnLoadGroup(poolName);
}

void PoolManager::DestroyAllPool() {
  // The names are collected first because DestroyPool erases from the map, which would invalidate
  // a loop running over it.
  std::vector<std::string> names;
  for (auto& [name, items] : pool) names.push_back(name);
  for (const std::string& name : names) DestroyPool(name);
}
