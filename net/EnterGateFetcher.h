#pragma once
// The remote start-up fetch: posts the device type in the request envelope to the configuration
// server and opens the answer as the encrypted start-up bundle holding "EnterGate".
#include "host/GameConfig.h"
#include "host/ScriptRuntime.h"

class EnterGateFetcher : public IEnterGateFetcher {
 public:
  static EnterGateFetcher& Shared();
  engine::Routine Fetch(GameMaster& master, std::string& out) override;
  // The configuration server's URL for the run configuration (settings startup.config_url,
  // startup.test_config_url).
  static std::string Url(const GameConfig& config);
  // Opens the decrypted answer (Base64 of the bundle) and reads "EnterGate"; "" on failure.
  static std::string OpenStartupBundle(const std::string& base64Bundle);
};
