#pragma once
// How the host reaches the Lua world and the remote start-up fetch without depending on the
// subsystems that provide them; each registers itself when it is created.
#include <memory>
#include <string>

#include "engine/core/Routine.h"

class GameMaster;

// Runs start-up text in the scripts' world.
class IScriptRuntime {
 public:
  virtual ~IScriptRuntime() = default;
  virtual void RunStartupScript(const std::string& code, const std::string& chunkName) = 0;
};

// Fetches the start-up script from the configuration server (the request envelope, the web
// request and the bundle facility live in later subsystems). Leaves the text in `out`,
// empty on any failure.
class IEnterGateFetcher {
 public:
  virtual ~IEnterGateFetcher() = default;
  virtual engine::Routine Fetch(GameMaster& master, std::string& out) = 0;
};

class ScriptRuntime {
 public:
  static IScriptRuntime* Get();
  static void Set(IScriptRuntime* runtime);
  static IEnterGateFetcher* Fetcher();
  static void SetFetcher(IEnterGateFetcher* fetcher);
};
