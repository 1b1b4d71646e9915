/*
 * Runs reelhost through the shell with small Lua start-up scripts and judges it by its exit code
 * and log file. Together the cases fix what the codes mean: a script's own code from os.exit, 0
 * for a run that reaches its bound, 1 for script errors when asked to fail on them, and 2 for a
 * bad command line.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace {

struct RunResult {
  int code = -1;
  std::string log;
};

class RunnerTest : public ::testing::Test {
 protected:
  // Runs reelhost on the demo package with a start-up script; the log goes to a file.
  RunResult Reelhost(const std::string& script, const std::string& flags) {
    test::WriteAll(dir / "gate.lua", script);
    std::string cmd = std::string(REEL_BINARY_DIR) + "/app/reelhost --config /dev/null --package-dir " +
                      REEL_SOURCE_DIR + "/games/demo --data-dir " + dir.path() + "/data --log-file " + dir.path() +
                      "/run.log --log-level error" + " --enter-gate " + dir.path() + "/gate.lua " + flags +
                      " 2>/dev/null";
    int status = std::system(cmd.c_str());
    RunResult r;
    // std::system gives a wait status, not an exit code; anything but a normal exit becomes -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = test::ReadAll(dir / "run.log");
    return r;
  }
  test::TempDir dir;
};

TEST_F(RunnerTest, OsExitEndsTheRunThroughTheShutdownWithItsCode) {
  RunResult r = Reelhost(R"(
host.GameMaster.Instance:AddOnQuitCallback("bye", function() print("quit callbacks ran") end)
host.LuaManager.Instance:SavePrefString("k", "return {}")
print("script ran")
os.exit(5)
)",
                         "--step 0.05 --seconds 60");
  // Reaching the 60 s bound would not give 5, so the code must come from the script; the quit
  // callback's line in the log shows that os.exit still went through the shutdown.
  EXPECT_EQ(r.code, 5);
  EXPECT_NE(r.log.find("script ran"), std::string::npos);
  EXPECT_NE(r.log.find("quit callbacks ran"), std::string::npos);
}

TEST_F(RunnerTest, ScriptErrorsEndTheRunOnlyWhenAsked) {
  const std::string script = R"(
host.GameMaster.Instance:AddOnUpdateCallback("bad", function()
  if host.engine.Time.frameCount == 3 then error("late failure") end
end)
)";
  RunResult tolerant = Reelhost(script, "--step 0.05 --seconds 1");
  EXPECT_EQ(tolerant.code, 0);
  EXPECT_NE(tolerant.log.find(dir / "gate.lua" + ":3: late failure"), std::string::npos) << tolerant.log;
  EXPECT_NE(tolerant.log.find("stack traceback"), std::string::npos);
  RunResult strict = Reelhost(script, "--step 0.05 --seconds 1 --fail-on-script-error");
  EXPECT_EQ(strict.code, 1);
  // This script fails to compile, so the error comes before any callback is registered.
  RunResult compileError = Reelhost("this is not lua", "--step 0.05 --seconds 1 --fail-on-script-error");
  EXPECT_EQ(compileError.code, 1);
}

TEST_F(RunnerTest, WritesTheScriptApiAndRefusesBadFlags) {
  std::string api = dir / "api.lua";
  std::string cmd = std::string(REEL_BINARY_DIR) + "/app/reelhost --config /dev/null --lua-api " + api;
  // Asserted because the file read next exists only if this run worked.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string text = test::ReadAll(api);
  EXPECT_NE(text.find("---@class host.GameMaster"), std::string::npos);
  for (const char* flags : {"--log-level loud", "--frames many", "--no-such-flag", "--set novalue"}) {
    std::string c = std::string(REEL_BINARY_DIR) + "/app/reelhost --config /dev/null " + flags + " 2>/dev/null";
    int status = std::system(c.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2) << flags;
  }
}

}  // namespace
