/*
 * Reads game state out of the scripts' player table and passes listener calls on to it. The
 * getters check the type of each value first and fall back to 0 or false, so they can be called
 * before the scripts have set the table. Init hangs the record store's update on the scripts'
 * OnUpdate, and RemoveAllListener tells the table first and the native hooks after it.
 */
#include "framework/master/SPlayer.h"

#include "engine/base/Debug.h"
#include "framework/master/SDataManager.h"
#include "framework/master/Util.h"

namespace Master {

namespace {
SPlayer& TheInstance() {
  static SPlayer one;
  if (SPlayer::instance == nullptr) SPlayer::instance = &one;
  return *SPlayer::instance;
}
constexpr const char* kInitKey = "SPlayer.instance";
}  // namespace

std::unordered_map<std::type_index, SPlayer::Factory>& SPlayer::Factories() {
  // A function-local static is built on first use, so a registration made during static
  // initialization already finds the map.
  static std::unordered_map<std::type_index, Factory> factories;
  return factories;
}

std::vector<std::pair<std::string, std::function<void(const ObjKey&)>>>& SPlayer::RemoveHooks() {
  static std::vector<std::pair<std::string, std::function<void(const ObjKey&)>>> hooks;
  return hooks;
}

int64_t SPlayer::curTime() {
  if (!player.IsTable()) return 0;
  auto t = player.Get<engine::lua::LuaRef>("time");
  if (t.type() != engine::lua::Type::Number) return 0;
  return static_cast<int64_t>(t.As<double>());
}

bool SPlayer::isTimeOk() {
  if (!player.IsTable()) return false;
  auto date = player.Get<engine::lua::LuaRef>("date");
  if (date.IsNil()) return false;
  auto ok = date.Get<engine::lua::LuaRef>("requestTimeOk");
  if (ok.type() != engine::lua::Type::Boolean || !ok.As<bool>()) return false;
  return curTime() != 0;
}

bool SPlayer::openMoney() {
  if (!player.IsTable()) return false;
  auto v = player.Get<engine::lua::LuaRef>("openMoney");
  // Only a real Lua boolean counts: a missing value or the number 1 gives false.
  return v.type() == engine::lua::Type::Boolean && v.As<bool>();
}

void SPlayer::Init() {
  TheInstance();
  AddListener(kInitKey, "OnUpdate", [] { SDataManager::Instance()->Update(); });
  SDataManager::Instance()->ExpectTick();
  Util::LogDebug("SPlayer", "Init");
}

void SPlayer::AddListener(const ObjKey& key, const std::string& type, Action update) {
  Util::Invoke(player, "AddListener", key, type, std::move(update));
}

void SPlayer::RemoveAllListener(const ObjKey& key) {
  Util::Invoke(player, "RemoveAllListener", key);
  // Copied: a hook may register or drop hooks.
  auto hooks = RemoveHooks();
  for (auto& [name, hook] : hooks)
    if (hook) hook(key);
}

void SPlayer::AddRemoveListenerHook(const std::string& name, std::function<void(const ObjKey&)> hook) {
  for (auto& h : RemoveHooks()) {
    // Names are unique: registering one again replaces its hook in place, so a key is not reported
    // twice to the same owner.
    if (h.first == name) {
      h.second = std::move(hook);
      return;
    }
  }
  RemoveHooks().emplace_back(name, std::move(hook));
}

void SPlayer::Reset() {
  player = {};
  sui = {};
  LanguageConfig = {};
  sg = {};
  isRunning = false;
  RemoveHooks().clear();
}

}  // namespace Master
