// reelhost: runs the game on the host. See README.md for the flags and the settings file.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Culture.h"
#include "engine/base/Debug.h"
#include "engine/base/Paths.h"
#include "engine/base/Platform.h"
#include "engine/base/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "content/AESHelper.h"
#include "host/StartScene.h"
#include "Runner.h"
#include "SettingsCheck.h"

namespace {

// 130 is the shell convention for a run ended by SIGINT (128 + 2); SIGTERM is given the same code
// here.
void OnSignal(int) { engine::Application::Instance().Quit(130); }

// Returns false for an unknown name and leaves out as it was. The match is exact, so "Error" or an
// empty string is refused.
bool ParseLevel(const std::string& name, engine::LogType& out) {
  if (name == "log" || name == "info") out = engine::LogType::Log;
  else if (name == "warning") out = engine::LogType::Warning;
  else if (name == "error") out = engine::LogType::Error;
  else return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"reelhost: the native host of the game scripts"};
  std::string configPath = "reelhost.toml";
  std::string runMode, dataDir, packageDir, logLevel, logFile, platform;
  std::vector<std::string> assignments;
  std::string frames, seconds, step;  // checked with the settings they set
  bool headless = false;
  cli.add_option("--config", configPath, "settings file (TOML)");
  cli.add_option("--run-mode", runMode,
                 "run mode: Normal, EditorMode, EditorSimulate, EditorHalfSimulate, EditorLocalTest, BuildLocalTest");
  cli.add_option("--data-dir", dataDir, "writable data folder");
  cli.add_option("--package-dir", packageDir, "packaged read-only folder (holds Resources/)");
  cli.add_flag("--headless", headless, "no window (the default; --window opens one)");
  cli.add_option("--frames", frames, "stop after N frames");
  cli.add_option("--seconds", seconds, "stop after S seconds (virtual seconds with --step)");
  cli.add_option("--step", step, "virtual clock: each frame advances DT seconds, as fast as possible");
  cli.add_option("--log-level", logLevel, "lowest level printed: log, warning, error");
  cli.add_option("--log-file", logFile, "also append every message to this file");
  cli.add_option("--platform", platform, "desktop, android or ios");
  cli.add_option("--set", assignments, "override a setting: section.key=value");
  RunnerOptions extra;
  AddRunnerOptions(cli, extra);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // The library's exit prints the help or the error and returns zero for help. Its other codes
    // are folded into 2, the code this function returns for bad flags or settings.
    return cli.exit(e) == 0 ? 0 : 2;  // --help is not an error
  }

  // The default file may be missing, in which case the run goes on with built-in defaults and
  // flags; a file named with --config must exist.
  bool explicitConfig = cli.count("--config") > 0;
  if (std::filesystem::is_directory(configPath)) {
    std::fprintf(stderr, "reelhost: --config: %s is a folder, not a settings file\n", configPath.c_str());
    return 2;
  }
  if (std::filesystem::exists(configPath)) {
    std::string err;
    if (!engine::Settings::LoadFile(configPath, &err)) {
      std::fprintf(stderr, "reelhost: cannot read %s: %s\n", configPath.c_str(), err.c_str());
      return 2;
    }
  } else if (explicitConfig) {
    std::fprintf(stderr, "reelhost: settings file %s not found\n", configPath.c_str());
    return 2;
  }
  using engine::Settings;
  // Relative folders in the settings file are relative to the file itself.
  std::filesystem::path configDir = std::filesystem::absolute(configPath).parent_path();
  // Must run before --set and the flags are applied, so just the file's own values are rebased.
  // With /games/a/reelhost.toml, data_dir = "data" becomes /games/a/data, while --data-dir data
  // stays relative to the working folder. The kind check leaves a value of another type alone
  // instead of turning it into a string.
  for (const char* key : {"paths.data_dir", "paths.package_dir", "log.file", "reeldev.config", "reeldev.binary"}) {
    std::string v = Settings::GetString(key);
    if (!v.empty() && std::filesystem::path(v).is_relative() && Settings::KindOf(key) == engine::SettingKind::String)
      Settings::Set(key, (configDir / v).lexically_normal().string());
  }
  // Later writes win: the file comes first, then --set, then the named flags. With --set
  // run.frames=10 --frames 20 the run is bounded by 20.
  for (auto& a : assignments)
    if (!engine::Settings::SetFromAssignment(a)) {
      std::fprintf(stderr, "reelhost: --set expects key=value, got '%s'\n", a.c_str());
      return 2;
    }
  if (!runMode.empty()) Settings::Set("app.run_mode", runMode);
  if (!dataDir.empty()) Settings::Set("paths.data_dir", dataDir);
  if (!packageDir.empty()) Settings::Set("paths.package_dir", packageDir);
  if (!logLevel.empty()) Settings::Set("log.level", logLevel);
  if (!logFile.empty()) Settings::Set("log.file", logFile);
  if (!platform.empty()) Settings::Set("engine.platform", platform);
  // These three test whether the flag was given, not whether its text is empty, so an explicit
  // empty value still replaces the one from the file.
  if (cli.count("--frames") > 0) Settings::Set("run.frames", frames);
  if (cli.count("--seconds") > 0) Settings::Set("run.seconds", seconds);
  if (cli.count("--step") > 0) Settings::Set("run.step", step);

  // Maps a setting's key to the flag that set it, for flags really given. CheckSettings receives
  // it, and the check of the run's bounds below uses it to tell command line values from those of
  // the settings.
  FlagNames flagNames;
  for (auto [flag, key] : {std::pair{"--run-mode", "app.run_mode"},
                           {"--data-dir", "paths.data_dir"},
                           {"--package-dir", "paths.package_dir"},
                           {"--log-level", "log.level"},
                           {"--log-file", "log.file"},
                           {"--platform", "engine.platform"},
                           {"--frames", "run.frames"},
                           {"--seconds", "run.seconds"},
                           {"--step", "run.step"}})
    if (cli.count(flag) > 0) flagNames[key] = flag;
  // Comes after the last override, so it sees the final values, and before any of them is read as
  // a number for the run.
  if (auto problem = CheckSettings(flagNames)) {
    std::fprintf(stderr, "reelhost: %s\n", problem->c_str());
    return 2;
  }

  engine::LogType level = engine::LogType::Log;
  if (!ParseLevel(Settings::GetString("log.level", "log"), level)) {
    std::fprintf(stderr, "reelhost: unknown log level '%s'\n", Settings::GetString("log.level").c_str());
    return 2;
  }
  engine::Debug::SetConsoleLevel(level);
  if (auto f = Settings::GetString("log.file"); !f.empty()) {
    // The messages below name the place the user has to correct: the flag if it was given,
    // otherwise the settings key.
    const char* name = cli.count("--log-file") > 0 ? "--log-file" : "log.file";
    std::error_code ec;
    if (std::filesystem::is_directory(f, ec)) {
      std::fprintf(stderr, "reelhost: %s: %s is a folder\n", name, f.c_str());
      return 2;
    }
    // Tries the file before the run starts. Append mode keeps what is already in it and creates it
    // when missing; the temporary stream closes at once.
    if (!std::ofstream(f, std::ios::app)) {
      auto parent = std::filesystem::path(f).parent_path();
      if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        std::fprintf(stderr, "reelhost: %s: the folder %s does not exist\n", name, parent.c_str());
      else std::fprintf(stderr, "reelhost: %s: cannot write %s\n", name, f.c_str());
      return 2;
    }
    engine::Debug::SetLogFile(f);
  }

  std::string plat = Settings::GetString("engine.platform", "desktop");
  // For "desktop" no call is made, and the platform stays at its default.
  if (plat == "android") engine::Platform::Set(engine::RuntimePlatform::Android);
  else if (plat == "ios") engine::Platform::Set(engine::RuntimePlatform::IPhonePlayer);
  else if (plat != "desktop") {
    std::fprintf(stderr, "reelhost: unknown platform '%s'\n", plat.c_str());
    return 2;
  }
  engine::NumberCulture::SetCurrent(engine::NumberCulture::ByName(Settings::GetString("engine.culture", "en-US")));
  if (auto d = Settings::GetString("paths.data_dir"); !d.empty()) engine::Paths::SetPersistentDataPath(d);
  if (auto p = Settings::GetString("paths.package_dir"); !p.empty()) engine::Paths::SetStreamingAssetsPath(p);
  engine::Platform::SetAppVersion(Settings::GetString("app.version", "1.0.0"));
  if (Settings::Has("crypto.aes_key")) AESHelper::SetDefaultKey(Settings::GetString("crypto.aes_key"));
  if (Settings::Has("crypto.aes_iv")) AESHelper::SetDefaultIV(Settings::GetString("crypto.aes_iv"));

  engine::RunOptions run;
  // A negative bound means no bound, which is why the test further down asks for values of zero or
  // more.
  run.maxFrames = static_cast<int>(Settings::GetInt("run.frames", -1));
  run.maxSeconds = Settings::GetDouble("run.seconds", -1);
  run.stepSeconds = Settings::GetDouble("run.step", 0);
  // A positive step selects the virtual clock, and it is chosen before PrepareRunner and the first
  // scene.
  if (run.stepSeconds > 0) engine::Clock::UseVirtual();
  // Both bounds apply: say so when the settings' bound cuts a run bounded on the command line.
  if (run.stepSeconds > 0 && run.maxFrames >= 0 && run.maxSeconds >= 0) {
    // Turns the time bound into frames to compare the two. With 10 seconds at a step of 0.1 that
    // is 100 frames, so against maxFrames = 300 the seconds end the run first. On a tie the frames
    // are named.
    const bool secondsFirst = run.maxSeconds / run.stepSeconds < run.maxFrames;
    const char* cut = secondsFirst ? "run.seconds" : "run.frames";
    // Warns just when the bound that cuts comes from the settings and the longer one from the
    // command line. Two bounds from the same place give no warning.
    if (flagNames.count(cut) == 0 && flagNames.count(secondsFirst ? "run.frames" : "run.seconds") > 0)
      engine::Debug::LogWarning(std::string("reelhost->") + cut + " = " + Settings::GetString(cut) +
                                " from the settings ends this run before the command line's bound");
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // Zero or more is an exit code and ends the program here, before any scene is loaded; a negative
  // value means go on.
  int prep = PrepareRunner(extra);
  if (prep >= 0) return prep;

  engine::Debug::Log("reelhost->start, run mode " + Settings::GetString("app.run_mode", "BuildLocalTest") + ", data " +
                     engine::Paths::PersistentDataPath() + ", package " + engine::Paths::StreamingAssetsPath());
  // Registration has to come before the load, which finds the scene by its name.
  StartScene::Register();
  engine::SceneManager::LoadScene(StartScene::kName);
  int code = engine::Application::Instance().Run(run);
  // Runs before Reset, while the application's objects still exist, and may change the exit code.
  code = FinishRunner(code, extra);
  engine::Application::Instance().Reset();  // every object goes, the Lua world with them
  // What the objects changed on their way out is written before the store closes.
  engine::Application::Instance().RunSaveHooks(engine::SaveMoment::Quit);
  // Closed last of the shutdown steps, since the save hooks above may still write preferences.
  engine::PlayerPrefs::Close();
  engine::Debug::Log("reelhost->exit " + std::to_string(code));
  return code;
}
