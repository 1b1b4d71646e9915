#include "framework/master/SDataManager.h"

#include <chrono>
#include <exception>

#include "engine/base/Clock.h"
#include "engine/base/Debug.h"
#include "engine/core/Time.h"
#include "engine/crypto/Base64.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/util/SUtil.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"

namespace Master {

void ISDataOption::SaveNow() { SDataManager::SaveDataNow(this); }

SDataManager* SDataManager::Instance() {
  static SDataManager manager;
  if (instance == nullptr) instance = &manager;
  return instance;
}

ISDataOption* SDataManager::Find(std::type_index type) {
  for (auto& o : _options)
    if (o->dataType == type) return o.get();
  return nullptr;
}

std::string SDataManager::KeyPrefix() { return SPlayer::IsEmptyPackage() ? PlaceSaveKey : SaveKey; }

void SDataManager::SaveDataNow(ISDataOption* option) {
  if (option == nullptr || !option->isDirty) return;
  option->isDirty = false;
  option->savePassTime = 0;
  SaveData(option);
}

void SDataManager::SaveData(ISDataOption* option) {
  if (option == nullptr) return;
  std::string json;
  try {
    json = option->storeObject();
  } catch (const std::exception& e) {
    // Text that is not valid UTF-8 cannot be written as JSON; the stored value stays as it was.
    engine::Debug::LogError("SDataManager->save failed, " + option->name + ", " + e.what());
    return;
  }
  engine::PlayerPrefs::SetString(option->name, engine::crypto::Base64Encode(json));
  NeedFlushData();
}

void SDataManager::NeedFlushData() { _needFlushData = true; }

std::string SDataManager::BackupBadValue(const std::string& key, const std::string& value) {
  const std::string base = key + ".bak" + std::to_string(engine::Clock::UnixMillis() / 1000);
  std::string backup = base;
  for (int n = 2; engine::PlayerPrefs::HasKey(backup); ++n) backup = base + "_" + std::to_string(n);
  engine::PlayerPrefs::SetString(backup, value);
  engine::PlayerPrefs::DeleteKey(key);
  NeedFlushData();
  return backup;
}

void SDataManager::LoadData(ISDataOption* option) {
  if (option == nullptr) return;
  const std::string stored = engine::PlayerPrefs::GetString(option->name, "");
  if (stored.empty()) {
    option->ResetStoreObject();
    return;
  }
  std::string error;
  if (auto bytes = engine::crypto::Base64Decode(stored)) {
    try {
      option->SetStoreObject(*bytes);
      return;
    } catch (const std::exception& e) {
      error = e.what();
    }
  } else {
    error = "not Base64";
  }
  const std::string backup = BackupBadValue(option->name, stored);
  engine::Debug::LogError("SDataManager->load failed, " + option->name + ", " + error + ", kept as " + backup);
  option->ResetStoreObject();
}

void SDataManager::LoadAllData() {
  for (auto& o : _options) LoadData(o.get());
}

void SDataManager::SaveAllDataNow() {
  for (auto& o : _options) SaveDataNow(o.get());
}

void SDataManager::SaveAllDataOnFrame() {
  for (auto& o : _options)
    if (o->isDirty) o->savePassTime = o->saveInterval;
}

void SDataManager::Update() {
  const float dt = static_cast<float>(engine::Time::unscaledDeltaTime());
  for (size_t i = 0; i < _options.size(); ++i) {
    ISDataOption* o = _options[i].get();
    if (!o->isDirty) continue;
    o->savePassTime += dt;
    if (o->savePassTime < o->saveInterval) continue;
    o->savePassTime = 0;
    o->isDirty = false;
    if (SUtil::IsLog) {
      const auto start = std::chrono::steady_clock::now();
      SaveData(o);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      engine::Debug::Log(Util::ToLogMessage("save", o->name, ms));
    } else {
      SaveData(o);
    }
  }
  if (_needFlushData) {
    _needFlushData = false;
    engine::PlayerPrefs::Save();
  }
}

void SDataManager::Reset() {
  _options.clear();
  _needFlushData = false;
}

}  // namespace Master
