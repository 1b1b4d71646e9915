#pragma once
// The record store: one SDataOption per record type, loaded on first request and kept for the
// process, saved by the per-frame Update (started by SPlayer::Init). In a frame in which the
// scripts' tick did not run, the host runs the same cycle at the end of the frame (and warns
// once); on focus loss, pause and quit every changed record is written and the store flushed.
// The frame's writes are made on the writer thread from copies of the records (SDataWriter).
// A stored value that does not decode is kept under "<key>.bak<unix seconds>" (with "_<n>"
// added when taken), logged as an error, and the record starts from its default.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/master/SDataOption.h"

namespace Master {

class SDataManager {
 public:
  static constexpr const char* SaveKey = "__Option_";
  static constexpr const char* PlaceSaveKey = "__PlaceOption_";

  // The option of record type T, created and loaded on first request; lives for the process.
  template <class T>
  static SDataOption<T>* GetOption() {
    if (ISDataOption* found = Find(typeid(T))) return static_cast<SDataOption<T>*>(found);
    auto option = std::make_unique<SDataOption<T>>(KeyPrefix() + std::string(T::FullTypeName));
    auto* raw = option.get();
    _options.push_back(std::move(option));
    Instance()->LoadData(raw);
    return raw;
  }

  // Clears the dirty flag and writes at once when dirty.
  static void SaveDataNow(ISDataOption* option);
  // Writes whatever the flag; the value is in the store when it returns.
  static void SaveData(ISDataOption* option);
  // Flush the preferences store at the end of the next Update.
  static void NeedFlushData();

  static SDataManager* Instance();
  static inline SDataManager* instance = nullptr;

  void Update();
  // Every changed record written and the store saved to disk before it returns.
  void Flush();
  // Returns once the writer thread has set every record handed to it.
  static void WaitForWrites();
  // SPlayer::Init: from the next frame on the scripts' tick is expected to run Update.
  void ExpectTick();
  void LoadData(ISDataOption* option);
  void LoadAllData();
  void SaveAllDataNow();
  void SaveAllDataOnFrame();
  void CheckInit() { _isInit = true; }
  bool isInit() const { return _isInit; }

  static const std::vector<std::unique_ptr<ISDataOption>>& options() { return _options; }
  // Tests: drops every option (records are not written).
  static void Reset();

  // Moves an undecodable stored value from key to "<key>.bak<unix seconds>[_<n>]" and returns
  // the backup key; the store is flushed on the next Update.
  static std::string BackupBadValue(const std::string& key, const std::string& value);

 private:
  static ISDataOption* Find(std::type_index type);
  static void Write(ISDataOption* option);
  void Cycle();
  void EndOfFrame();
  static std::string KeyPrefix();

  static inline std::vector<std::unique_ptr<ISDataOption>> _options;
  static inline bool _needFlushData = false;
  static inline int _cycleFrame = -1;  // frame of the last save cycle
  static inline int _tickFrame = -1;   // frame of SPlayer::Init, -1 before it
  static inline bool _warnedNoTick = false;
  bool _isInit = false;
};

}  // namespace Master
