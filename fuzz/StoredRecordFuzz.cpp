// libFuzzer target: the record store's load path (SDataManager::LoadData) over every stored
// record type of the cash-out, and the day clock's record (GameTimeData::Load).
//
// Input: byte 0 picks the record type (low 7 bits modulo 5; 4: the day clock) and whether the rest is stored as it is
// or Base64-encoded first (bit 7, so that the JSON decoder is reached); the rest is the stored value. What must hold: a
// value that loads stays where it was, is written back, and that loads to the same record; a value that does not load
// is moved aside unchanged to one backup key, the record is the default, and nothing else in the store changes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cashout/SRedeemData.h"
#include "engine/base/Clock.h"
#include "engine/base/Debug.h"
#include "engine/crypto/Base64.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/master/GameTimeData.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SDataOption.h"
#include "fuzz/FuzzCheck.h"

using engine::PlayerPrefs;
using Master::SDataManager;
using Master::SDataOption;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "") { fuzz::Fail("records", what, detail); }

const char* kOther = "fuzz.other";

// Moved aside: one backup key "<name>.bak<seconds>" (seconds since before), holding the value as
// it was.
void CheckMovedAside(const std::string& name, const std::string& stored, int64_t before) {
  int backups = 0;
  for (int64_t t = before; t <= engine::Clock::UnixMillis() / 1000; ++t) {
    const std::string key = name + ".bak" + std::to_string(t);
    if (!PlayerPrefs::HasKey(key)) continue;
    if (PlayerPrefs::GetString(key) != stored) Fail("the moved-aside value differs", name);
    ++backups;
  }
  if (backups != 1) Fail("a refused value was not moved aside once", name);
}

template <class T>
void Check(const std::string& stored) {
  SDataOption<T> option(std::string("__Option_") + T::FullTypeName);
  const std::string& name = option.name;
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetString(kOther, "kept");
  PlayerPrefs::SetString(name, stored);
  const std::string fresh = SDataOption<T>("default").storeObject();

  const int64_t before = engine::Clock::UnixMillis() / 1000;
  SDataManager::Instance()->LoadData(&option);
  if (PlayerPrefs::GetString(kOther) != "kept") Fail("another key changed", name);
  if (PlayerPrefs::HasKey(name)) {
    if (PlayerPrefs::GetString(name) != stored) Fail("a loaded value changed in the store", name);
    const std::string first = option.storeObject();
    SDataManager::SaveData(&option);
    SDataOption<T> again(name);
    SDataManager::Instance()->LoadData(&again);
    if (!PlayerPrefs::HasKey(name)) Fail("a written record does not load", name);
    if (again.storeObject() != first) Fail("a written record loads to another value", name);
    return;
  }
  if (stored.empty()) return;  // an empty value is no record: the default, nothing to keep
  if (option.storeObject() != fresh) Fail("a refused value left a record behind", name);
  CheckMovedAside(name, stored, before);
}

// The day clock's record: Base64 of four decimal fields, read by GameTimeData::Load.
void CheckDayClock(const std::string& stored) {
  const std::string name = Master::GameTimeData::Key;
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetString(kOther, "kept");
  PlayerPrefs::SetString(name, stored);
  const int64_t before = engine::Clock::UnixMillis() / 1000;
  Master::GameTimeData clock;
  bool refused = false;
  try {
    clock.Load();
  } catch (const std::runtime_error&) { refused = true; }
  if (PlayerPrefs::GetString(kOther) != "kept") Fail("another key changed", name);
  if (!refused) {
    if (PlayerPrefs::GetString(name) != stored) Fail("a loaded value changed in the store", name);
    const std::string first = clock.ToText();
    clock.Save();
    Master::GameTimeData again;
    again.Load();
    if (again.ToText() != first) Fail("a written record loads to another value", name);
    return;
  }
  if (PlayerPrefs::HasKey(name)) Fail("a refused value stayed in place", name);
  if (clock.ToText() != Master::GameTimeData{}.ToText()) Fail("a refused value left a record behind", name);
  CheckMovedAside(name, stored, before);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  static std::string file = "/tmp/reel-records-fuzz-" + std::to_string(getpid()) + ".db";
  PlayerPrefs::Open(file);
  std::atexit([] {
    PlayerPrefs::Close();
    std::remove(file.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string stored(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 0x80) stored = engine::crypto::Base64Encode(stored);
  switch ((data[0] & 0x7f) % 5) {
    case 0: Check<SRedeem::SRedeemData>(stored); break;
    case 1: Check<SRedeem::SRedeemExtraData>(stored); break;
    case 2: Check<SRedeem::SRedeemLimitBonusData>(stored); break;
    case 3: Check<SRedeem::SAutoCashAbCacheData>(stored); break;
    default: CheckDayClock(stored); break;
  }
  return 0;
}
