#pragma once
// reeldev's configuration: read once at start from the settings (the TOML file flattened to
// dotted keys, then --set and the flags), checked, and handed to the route modules.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/reeldev/FaultTable.h"
#include "app/reeldev/GameFrame.h"

struct EnvelopeConfig {
  std::string key = "Zv7Qm2Lx9Tc4Rb1K";  // AES-128 key, 16 ASCII characters
  std::string apiKey;
  int64_t authDivisor = 1000;
  int64_t authAddend = 1024;
  int64_t authInsert = 4;
  int64_t timeWindowSeconds = 300;  // 0: any timeStamp is accepted
};

struct StartupConfig {
  std::string path = "/api/app/config/appAssetConfig/";
  std::string bundle;                          // the start-up bundle (reelpack entergate)
  std::map<std::string, std::string> devices;  // deviceType -> bundle
};

struct ContentConfig {
  std::string root;  // empty: no content server
  std::string prefix = "/cdn";
  bool versioned = false;  // the root holds Android/version_<v>/ trees
  int64_t delayMs = 0;
  std::vector<FaultTable::Entry> faults;
};

struct TcpRule {
  enum class Action { Echo, Close, Twice, Split, Reply, Silent };
  Action action = Action::Echo;
  GameFrame reply;  // Reply only
};

struct TcpConfig {
  bool enabled = false;
  int port = 0;
  bool hasWelcome = false;
  GameFrame welcome;
  std::map<int32_t, TcpRule> rules;  // by frame id
};

struct DevConfig {
  std::string host = "127.0.0.1";
  int port = 8700;
  EnvelopeConfig envelope;
  StartupConfig startup;
  ContentConfig content;
  std::string timePath = "/api/time";
  bool timeMillis = false;
  double timeOffsetSeconds = 0;
  std::string datePath = "/";
  double dateOffsetSeconds = 0;
  size_t reportCapacity = 1000;
  bool admin = true;
  TcpConfig tcp;

  // From engine::Settings; false with the reason in error.
  static bool FromSettings(DevConfig& out, std::string* error);
  // Setting keys that name files or folders (relative ones are taken from the config file's folder).
  static bool IsPathKey(const std::string& key);
};
