#pragma once
// The day clock's persisted record: preference "S_GameTimeData" = Base64 of
// "time,createTime,playTime,loginTime" in decimal.
#include <cstdint>
#include <string>

namespace Master {

class GameTimeData {
 public:
  static constexpr const char* Key = "S_GameTimeData";
  static constexpr int64_t DefaultTime = 1555100000;
  static constexpr const char* DefaultText = "1555100000,0,0,0";

  int64_t time = DefaultTime;
  int64_t createTime = 0;
  int64_t playTime = 0;
  int64_t loginTime = 0;

  // Reads the preference. Not Base64 or a field that is not a number: throws std::runtime_error
  // with the error, after keeping the bad value under a backup key (see SDataManager.h for the
  // form) and resetting this record to its defaults. Fewer than four fields leave it as it is.
  void Load();
  // Hands the preference to the records' writer thread, which sets it and saves the store (Load
  // and the quit flush wait for it).
  void Save() const;
  std::string ToText() const;
};

}  // namespace Master
