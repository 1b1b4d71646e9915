#pragma once
// The runner's subsystem wiring: extra flags, set-up before the start scene, and the end of a run.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

struct RunnerOptions {
  std::string luaApiFile;
  std::string luaApiDocDir;
  std::string enterGateFile;
  bool failOnScriptError = false;
  bool window = false;
  std::string screen;                        // "WxH"
  std::string screenshot;                    // the last frame, as PNG
  std::vector<std::string> screenshotEvery;  // SECONDS DIR
  std::string playthrough;                   // a Lua file of steps
  std::string playthroughOut;                // its screenshots
  bool watch = false;                        // live reload of the project's scripts
  bool drawEveryFrame = false;               // headless: draw each frame offscreen
  std::string frameReport;                   // frame-time summary
  std::string startupReport;                 // start-up timestamps
  std::vector<std::string> startupMarks;     // LABEL=NODE
};

void AddRunnerOptions(CLI::App& cli, RunnerOptions& options);
// Returns an exit code to stop at once, or -1 to run the frame loop.
int PrepareRunner(const RunnerOptions& options);
// Called after the loop; returns the final exit code.
int FinishRunner(int exitCode, const RunnerOptions& options);
