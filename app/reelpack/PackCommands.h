#pragma once
// The reelpack commands. Each returns the process exit code (0 done, 1 failed) and reports on
// stderr; keys are never printed.
#include <string>

struct PackKeys {
  std::string key;          // the 16-character bundle key, or
  std::string keyFile;      // a file holding it
  std::string signKeyFile;  // optional: Base64 Ed25519 private key
};

struct BundleOptions {
  std::string src, out, name, prefix;
  PackKeys keys;
};

struct GroupOptions {
  std::string src, out, group, version = "1";
  PackKeys keys;
};

struct DepsOptions {
  std::string deps, out, name = "asset_bundle/config.abpack";
  PackKeys keys;
};

struct EnterGateOptions {
  std::string src, out, name;
  bool base64 = false;
  PackKeys keys;
};

struct KeygenOptions {
  std::string out;
  bool force = false;
};

class PackCommands {
 public:
  static int Bundle(const BundleOptions& o);
  static int Group(const GroupOptions& o);
  static int Deps(const DepsOptions& o);
  static int EnterGate(const EnterGateOptions& o);
  static int Keygen(const KeygenOptions& o);
};
