/*
 * Checks how reelhost takes its settings from flags, --set pairs and a TOML file. Bad values must
 * stop it with exit code 2 and a single stderr line naming the setting; good ones must let a short
 * run end with 0. The list of good keys is read out of the README's table, so a key documented
 * there but unknown to the runner fails the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "RunReelhost.h"

namespace {

// One refused start-up. With `settings` empty the fault lies in `args`; otherwise it lies in the
// file.
struct BadCase {
  std::string args;      // after the common flags
  std::string settings;  // written to the --config file when not empty
  std::string expected;  // the one error line holds this
};

class RunnerSettingsTest : public ::testing::Test {
 protected:
  // Picks the --config flag: /dev/null by default, so that no other settings file has a say;
  // nothing when the case brings its own --config; the written bad.toml when there are settings.
  test::Run Run(const BadCase& c) {
    std::string config = c.args.find("--config") == std::string::npos ? "--config /dev/null " : "";
    if (!c.settings.empty()) {
      config = "--config " + (dir / "bad.toml") + " ";
      test::WriteAll(dir / "bad.toml", c.settings);
    }
    return test::Reelhost(dir, config + "--data-dir " + (dir / "data") + " " + c.args);
  }
  test::TempDir dir;
};

TEST_F(RunnerSettingsTest, BadBoundsAndSettingsExitTwoWithOneLineNamingThem) {
  // This folder has to exist, so that the cases below fail for being given a folder. "missing" is
  // deliberately never created.
  std::filesystem::create_directories(dir / "folder");
  // Besides plain wrong types, the cases cover numbers out of range (1e309 is more than a double
  // can hold), misspelt keys and sections, and keys of 5 and 17 characters where 16 are needed.
  // `expected` is a part of the line, so a case may stop short of the exact limit or path.
  const std::vector<BadCase> cases = {
      {"--frames -1", "", "--frames: must not be negative"},
      {"--frames abc", "", "--frames: must be a whole number, got 'abc'"},
      {"--frames 99999999999", "", "--frames: must be at most"},
      {"--seconds -5", "", "--seconds: must not be negative"},
      {"--seconds nan", "", "--seconds: must be a finite number"},
      {"--seconds inf", "", "--seconds: must be a finite number"},
      {"--step -1", "", "--step: must not be negative"},
      {"--step nan", "", "--step: must be a finite number"},
      {"--step inf", "", "--step: must be a finite number"},
      {"--step 1e309", "", "--step: must be a finite number"},
      {"--set run.seconds=-3", "", "run.seconds: must not be negative"},
      {"--set run.frames=abc", "", "run.frames: must be a whole number"},
      {"--set run.setps=1", "", "run.setps: unknown key"},
      {"--set nosection=1", "", "nosection: unknown key"},
      {"", "[run]\nframes = \"abc\"\n", "run.frames: must be a whole number"},
      {"", "[run]\nframes = 1.5\n", "run.frames: must be a whole number"},
      {"", "[run]\nstep = \"fast\"\n", "run.step: must be a finite number, got 'fast'"},
      {"", "[run]\nseconds = [1, 2]\n", "run.seconds: must be a finite number"},
      {"", "[run]\nseconds = -1\n", "run.seconds: must not be negative"},
      {"", "[app]\nis_log = 3\n", "app.is_log: must be true or false, got '3'"},
      {"", "[app]\nversion = 2\n", "app.version: must be a string"},
      {"", "[paths]\npackage_dir = 5\n", "paths.package_dir: must be a string"},
      {"", "[app]\nrun_mod = \"Normal\"\n", "app.run_mod: unknown key"},
      {"", "[rnu]\nstep = 1\n", "rnu.step: unknown section [rnu]"},
      {"", "[net.apii]\nkey = \"x\"\n", "net.apii.key: unknown key"},
      {"", "[net]\nauth_divisor = \"seven\"\n", "net.auth_divisor: must be a whole number, got (value not shown)"},
      {"", "[content]\nbundle_key = \"short\"\n", "content.bundle_key: must be 16 characters, got 5"},
      {"--set content.bundle_key=0123456789abcdefX", "", "content.bundle_key: must be 16 characters, got 17"},
      {"--log-level loud", "", "unknown log level 'loud'"},
      {"--config " + (dir / "folder"), "", "--config: " + (dir / "folder") + " is a folder"},
      {"--enter-gate " + (dir / "folder"), "", "--enter-gate: " + (dir / "folder") + " is a folder"},
      {"--log-file " + (dir / "missing/run.log"), "",
       "--log-file: the folder " + (dir / "missing") + " does not exist"},
      {"--set log.file=" + (dir / "missing/run.log"), "", "log.file: the folder"},
  };
  for (const BadCase& c : cases) {
    test::Run r = Run(c);
    EXPECT_EQ(r.code, 2) << c.args << " " << c.settings << "\n" << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args << " " << c.settings << "\n" << r.err;
    // Exactly one newline: a second message or a usage text after the error would fail here.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << " " << c.settings << "\n" << r.err;
  }
  // The secret of a bad key is not echoed.
  test::Run r = Run({"--set content.bundle_key=supersecretvalue!", "", ""});
  // The value has 17 characters, so it is refused for its length, and the message must not quote
  // it.
  EXPECT_EQ(r.err.find("supersecret"), std::string::npos) << r.err;
}

// Zero is a valid bound or step, unlike the negative values refused above. The start-up script is
// empty, so a non-zero exit code comes from the settings or the runner and not from a script.
TEST_F(RunnerSettingsTest, GoodBoundsAndEveryDocumentedKeyAreAccepted) {
  const std::string gate = dir / "gate.lua";
  test::WriteAll(gate, "");
  for (const std::string args : {"--frames 0", "--frames 3 --step 0.5", "--seconds 0 --step 0",
                                 "--set run.step=0.25 --seconds 1", "--set app.is_log=false --frames 2"}) {
    test::Run r = Run({"--log-level error --enter-gate " + gate + " " + args, "", ""});
    EXPECT_EQ(r.code, 0) << args << "\n" << r.err;
  }

  // Every key of the README's settings table, with a value of its documented type.
  const std::string readme = test::ReadAll(std::string(REEL_SOURCE_DIR) + "/README.md");
  auto table = readme.find("## Settings (`reelhost.toml`)");
  ASSERT_NE(table, std::string::npos);
  // The section runs to the next "## " heading, or to the end of the README if it is the last one.
  std::istringstream section(readme.substr(table, readme.find("\n## ", table + 10) - table));
  // Matches dotted lower-case names in backticks, such as `run.step`; group 1 is the name without
  // the backticks. A file name like `reelhost.toml` would match too, which is why just the first
  // column is searched.
  std::regex key(R"(`([a-z_]+(\.[a-z_]+)+)`)");
  std::vector<std::string> keys;
  for (std::string line; std::getline(section, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    std::string cell = line.substr(0, line.find('|', 1));  // the key column
    // One cell may name several keys, so all matches are taken.
    for (std::sregex_iterator it(cell.begin(), cell.end(), key), end; it != end; ++it) keys.push_back((*it)[1]);
  }
  // Guards against a changed table layout: with no keys found, the run below would pass without
  // testing them.
  ASSERT_GT(keys.size(), 40u);
  // Gives a key a value of its type. An empty result means that the key is left out of the command
  // line, as for the paths, some of which Run already sets. Keys not listed fall through to "x",
  // which suits strings only, so a newly documented number or boolean needs a case here.
  auto valueFor = [](const std::string& k) -> std::string {
    if (k == "run.frames") return "1";
    if (k == "run.seconds" || k == "run.step" || k == "run.network_hold_seconds") return "0.5";
    if (k == "run.frame_sleep_ms" || k.find("auth_") != std::string::npos || k == "app.app_api_version_code")
      return "1";
    if (k == "app.is_log" || k == "app.is_test_game" || k == "app.is_test_mode" || k == "reeldev.start" ||
        k == "run.network_hold")
      return "false";
    if (k.rfind("net.socket_", 0) == 0 || (k.rfind("web.", 0) == 0 && k != "web.ca_bundle")) return "1";
    // Exactly 16 characters, the length the runner insists on.
    if (k == "content.bundle_key") return "0123456789abcdef";
    if (k == "content.public_key") return "";
    if (k == "log.level") return "error";
    if (k == "engine.platform") return "desktop";
    if (k == "paths.data_dir" || k == "paths.package_dir" || k == "log.file" || k == "lua.project_dir") return "";
    return "x";
  };
  std::string args = "--enter-gate " + gate;  // log.level comes from the table
  for (const std::string& k : keys)
    if (!valueFor(k).empty()) args += " --set " + k + "=" + valueFor(k);
  // The values also bound the run: run.frames=1 and run.seconds=0.5 end it almost at once.
  test::Run r = Run({args, "", ""});
  EXPECT_EQ(r.code, 0) << r.err;

  // The repository's own settings file.
  r = test::Reelhost(dir, "--config " + std::string(REEL_SOURCE_DIR) + "/reelhost.toml --data-dir " + (dir / "data2") +
                              " --set reeldev.start=false --enter-gate " + gate + " --frames 1 --log-level error");
  EXPECT_EQ(r.code, 0) << r.err;
}

}  // namespace
