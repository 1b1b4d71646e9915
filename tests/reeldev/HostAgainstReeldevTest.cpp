/*
 * Runs the packer, the development server and the host as separate processes and checks the chain
 * from a Lua source to its execution. The script is packed under the start-up key, served as the
 * start-up bundle, and fetched by a host whose config_url points at that server. A different gate
 * script lies in the host's package folder, so the log shows which of the two ran.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "support/ReeldevProcess.h"
#include "support/TempDir.h"

namespace {

// The real client against the real development server: the runner in the Normal run mode asks
// reeldev for its start-up script and runs what comes back.
TEST(HostAgainstReeldevTest, RunnerFetchesAndRunsTheRemoteStartUpScript) {
  test::TempDir dir;
  test::WriteAll(dir / "gate.lua",
                 "print('remote gate ran on ' .. host.GameMaster.Instance.gameConfig.deviceType)\nos.exit(7)\n");
  std::string bin = std::string(REEL_BINARY_DIR) + "/app/";
  ASSERT_EQ(std::system((bin + "reelpack entergate --src " + (dir / "gate.lua") + " --out " + (dir / "gate.abpack") +
                         " --key Rp7tKw2eYb9dXq4V >/dev/null")
                            .c_str()),
            0);
  test::ReeldevProcess server(dir, "[startup]\nbundle = \"gate.abpack\"\n");
  ASSERT_TRUE(server.started());
  test::WriteAll(dir / "pkg/Resources/EnterGate.txt", "print('built-in gate')\n");
  std::string cmd = bin + "reelhost --config /dev/null --run-mode Normal --package-dir " + (dir / "pkg") +
                    " --data-dir " + (dir / "data") + " --set startup.config_url=" + server.url("") +
                    " --seconds 10 --log-file " + (dir / "host.log") + " --log-level error 2>/dev/null";
  int status = std::system(cmd.c_str());
  // The remote script ends with os.exit(7), so this status shows that it ran to its end; system()
  // returns a wait status that has to be unpacked first.
  EXPECT_EQ(WEXITSTATUS(status), 7);
  std::string log = test::ReadAll(dir / "host.log");
  EXPECT_NE(log.find("GameMaster->EnterGate Parse Successful"), std::string::npos);
  EXPECT_NE(log.find("remote gate ran on Android"), std::string::npos);
  EXPECT_EQ(log.find("built-in gate"), std::string::npos);
  EXPECT_NE(server.log().find("/api/app/config/appAssetConfig/"), std::string::npos);
}

}  // namespace
