#pragma once
// The runner's subsystem wiring: extra flags, set-up before the start scene, and the end of a run.
#include <CLI/CLI.hpp>
#include <string>

struct RunnerOptions {
  std::string luaApiFile;
  std::string luaApiDocDir;
  std::string enterGateFile;
  bool failOnScriptError = false;
};

void AddRunnerOptions(CLI::App& cli, RunnerOptions& options);
// Returns an exit code to stop at once, or -1 to run the frame loop.
int PrepareRunner(const RunnerOptions& options);
// Called after the loop; returns the final exit code.
int FinishRunner(int exitCode);
