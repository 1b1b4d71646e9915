/*
 * Holds the records in static members and moves them between memory and the preferences. Changed
 * records are written by Cycle once due, either from the scripts' tick or, if no cycle ran in that
 * frame, from the end-of-frame hook. Writes go to the writer thread, so loading and the calls that
 * promise a finished write wait for it. Creating a record also installs the hook, because
 * GetOption goes through Instance.
 */
#include "framework/master/SDataManager.h"

#include <chrono>
#include <exception>

#include "engine/base/Clock.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/crypto/Base64.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/util/SUtil.h"
#include "framework/master/SDataWriter.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"

namespace Master {

void ISDataOption::SaveNow() { SDataManager::SaveDataNow(this); }

SDataManager* SDataManager::Instance() {
  static SDataManager manager;
  if (instance == nullptr) instance = &manager;
  // The static initialiser adds the hook once, however often Instance is called. The hook calls
  // Instance itself, so AddSaveHook must not run it before this initialiser has finished.
  static const bool hooked = [] {
    engine::Application::Instance().AddSaveHook([](engine::SaveMoment moment) {
      if (moment == engine::SaveMoment::EndOfFrame) SDataManager::Instance()->EndOfFrame();
      else SDataManager::Instance()->Flush();
    });
    return true;
  }();
  (void)hooked;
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
  Write(option);
  WaitForWrites();  // after the writes handed over before it, so that this one is the last
}

void SDataManager::Write(ISDataOption* option) {
  SDataWriter::Instance().Write(option->name, option->Snapshot());
  NeedFlushData();
}

void SDataManager::WaitForWrites() { SDataWriter::Instance().Wait(); }

void SDataManager::NeedFlushData() { _needFlushData = true; }

std::string SDataManager::BackupBadValue(const std::string& key, const std::string& value) {
  const std::string base = key + ".bak" + std::to_string(engine::Clock::UnixMillis() / 1000);
  std::string backup = base;
  // Keeps earlier backups: a second one in the same second gets "_2", the next "_3".
  for (int n = 2; engine::PlayerPrefs::HasKey(backup); ++n) backup = base + "_" + std::to_string(n);
  engine::PlayerPrefs::SetString(backup, value);
  engine::PlayerPrefs::DeleteKey(key);
  NeedFlushData();
  return backup;
}

void SDataManager::LoadData(ISDataOption* option) {
  if (option == nullptr) return;
  // A value still queued for the writer would otherwise be missed and an older one loaded.
  WaitForWrites();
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
    } catch (const std::exception& e) { error = e.what(); }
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

void SDataManager::Update() { Cycle(); }

void SDataManager::ExpectTick() { _tickFrame = engine::Time::frameCount(); }

void SDataManager::EndOfFrame() {
  const int frame = engine::Time::frameCount();
  if (_cycleFrame == frame) return;
  // _tickFrame is -1 before SPlayer::Init, and Init's own frame is exempt because the tick is
  // expected from the following frame.
  if (_tickFrame >= 0 && _tickFrame < frame && !_warnedNoTick) {
    _warnedNoTick = true;
    engine::Debug::LogWarning(
        "SDataManager->the player's \"OnUpdate\" listeners are not being called: the host writes changed records "
        "at the end of each frame instead");
  }
  Cycle();
}

void SDataManager::Flush() {
  for (auto& o : _options) {
    if (!o->isDirty) continue;
    o->isDirty = false;
    o->savePassTime = 0;
    Write(o.get());
  }
  // The flush requested below covers earlier requests, so the next Cycle need not repeat it.
  _needFlushData = false;
  SDataWriter::Instance().RequestFlush();
  WaitForWrites();
}

void SDataManager::Cycle() {
  // One frame's time once: the host's check and the scripts' tick may both run in a frame.
  const int frame = engine::Time::frameCount();
  // With a dt of 0 a second run ages no record, yet still writes one with interval 0 that changed
  // since the first run.
  const float dt = _cycleFrame == frame ? 0.0f : static_cast<float>(engine::Time::unscaledDeltaTime());
  _cycleFrame = frame;
  // Indexing with a fresh size check stays valid if _options grows during the loop, which would
  // invalidate iterators.
  for (size_t i = 0; i < _options.size(); ++i) {
    ISDataOption* o = _options[i].get();
    if (!o->isDirty) continue;
    o->savePassTime += dt;
    if (o->savePassTime < o->saveInterval) continue;
    o->savePassTime = 0;
    o->isDirty = false;
    if (SUtil::IsLog) {
      const auto start = std::chrono::steady_clock::now();
      Write(o);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      engine::Debug::Log(Util::ToLogMessage("save", o->name, ms));
    } else {
      Write(o);
    }
  }
  if (_needFlushData) {
    _needFlushData = false;
    SDataWriter::Instance().RequestFlush();
  }
}

void SDataManager::Reset() {
  // Writes already handed over finish before the records are dropped.
  WaitForWrites();
  _options.clear();
  _needFlushData = false;
  _cycleFrame = -1;
  _tickFrame = -1;
  _warnedNoTick = false;
}

}  // namespace Master
