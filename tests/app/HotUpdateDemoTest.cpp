/*
 * Packs the demo's Lua sources into a bundle with reelpack, runs reelhost on a folder holding that
 * bundle, and judges the outcome from the run log. SetUp builds the folder and a fresh signing key
 * pair, whose public half Run passes to the runner each time. A test must call Pack before Run,
 * because the folder has no bundle until then.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

const std::string kBin = std::string(REEL_BINARY_DIR) + "/app/";
const std::string kDemo = std::string(REEL_SOURCE_DIR) + "/games/demo";

// Gives the command's exit code, or -1 when the shell was ended by a signal, so that case can't
// pass for 0.
int Sh(const std::string& cmd) {
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The demo game shipped as content: its Lua modules in the bundle game/lua.abpack of the
// packaged folder, run in the hot-update state.
class HotUpdateDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(pkg / "Resources");
    std::filesystem::copy_file(kDemo + "/Resources/EnterGate.txt", pkg / "Resources/EnterGate.txt");
    test::WriteAll(dir / "bundle.key", "Hd3uFz8mTc6jWs1N\n");
    ASSERT_EQ(Sh(kBin + "reelpack keygen --out " + (dir / "team") + " >/dev/null"), 0);
    // The key goes unquoted into Run's command line, where a trailing newline would cut off the
    // options after it.
    publicKey = test::ReadAll(dir / "team.pub");
    while (!publicKey.empty() && (publicKey.back() == '\n' || publicKey.back() == '\r')) publicKey.pop_back();
  }
  int Pack(bool sign) {
    return Sh(kBin + "reelpack bundle --src " + kDemo +
              "/HostLua/Lua --prefix assets/hostlua/lua/ --name game/lua.abpack --out " +
              (pkg / "game/lua.abpack").string() + " --key-file " + (dir / "bundle.key") +
              (sign ? " --sign-key " + (dir / "team.key") : "") + " >/dev/null");
  }
  int Run() {
    return Sh(kBin + "reelhost --config /dev/null --run-mode BuildLocalTest --package-dir " + pkg.string() +
              " --data-dir " + (dir / "data") + " --set content.public_key=" + publicKey +
              " --step 0.05 --seconds 30 --log-file " + (dir / "run.log") + " --log-level error 2>/dev/null");
  }
  test::TempDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in declaration
  // order.
  std::filesystem::path pkg = std::filesystem::path(dir.path()) / "package";
  std::string publicKey;
};

TEST_F(HotUpdateDemoTest, SignedLuaBundleRunsTheGame) {
  ASSERT_EQ(Pack(true), 0);
  EXPECT_EQ(Run(), 0);
  std::string log = test::ReadAll(dir / "run.log");
  EXPECT_NE(log.find("加载成功:game_lua"), std::string::npos);
  EXPECT_NE(log.find("demo: slot loop started"), std::string::npos);
  EXPECT_NE(log.find("demo final: spins="), std::string::npos);
}

TEST_F(HotUpdateDemoTest, UnsignedLuaBundleIsRefusedWhenThePublicKeyIsSet) {
  ASSERT_EQ(Pack(false), 0);
  // A refused bundle still gives exit code 0, so only the log tells the two outcomes apart.
  EXPECT_EQ(Run(), 0);
  std::string log = test::ReadAll(dir / "run.log");
  EXPECT_NE(log.find("加载失败:game_lua"), std::string::npos);
  EXPECT_EQ(log.find("demo: slot loop started"), std::string::npos);
}

}  // namespace
