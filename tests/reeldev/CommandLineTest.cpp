// Start-up of the binary: the first stdout line, fixed ports, refused configurations.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "support/ReeldevProcess.h"
#include "support/TempDir.h"

namespace {

TEST(CommandLineTest, FirstLineNamesTheFreePort) {
  test::TempDir dir;
  test::ReeldevProcess server(dir, "");
  ASSERT_TRUE(server.started());
  // An empty configuration starts no game server, so the HTTP address is the sole line; with a
  // [tcp] section a second line would follow.
  ASSERT_EQ(server.lines().size(), 1u);
  EXPECT_EQ(server.lines()[0], "reeldev: listening on http://127.0.0.1:" + std::to_string(server.port()));
  EXPECT_TRUE(httplib::Client("127.0.0.1", server.port()).Get("/api/time"));
}

TEST(CommandLineTest, FlagsOverrideTheFile) {
  test::TempDir dir;
  // The file asks for a fixed port and no game server; the flags pick free ones and start it.
  test::ReeldevProcess server(dir, "[server]\nport = 1\n[time]\nunit = \"s\"\n",
                              {"--tcp-port", "0", "--set", "time.unit=ms"});
  ASSERT_TRUE(server.started());
  EXPECT_GT(server.tcpPort(), 0);
  auto res = httplib::Client("127.0.0.1", server.port()).Get("/api/time");
  ASSERT_TRUE(res);
  // Unix time has 13 digits in milliseconds and 10 in seconds, so the length alone shows that
  // --set won over the file's unit = "s".
  EXPECT_EQ(res->body.size(), 13u);
}

TEST(CommandLineTest, RefusesBadConfigurations) {
  test::TempDir dir;
  test::WriteAll(dir / "broken.toml", "[server\nport = ");
  // Each entry is a complete argument list with the exit code it must give. Code 2 stands for a
  // refused configuration, whether the fault lies in the file, a --set value or a flag.
  struct Case {
    std::string args;
    int code;
  } cases[] = {
      {"--config " + (dir / "missing.toml"), 2},
      {"--config " + (dir / "broken.toml"), 2},
      {"--set envelope.key=short", 2},
      {"--set envelope.auth_divisor=0", 2},
      {"--set envelope.time_window=-1", 2},
      {"--set time.unit=minutes", 2},
      {"--set content.layout=deep", 2},
      {"--set content.faults.a.fault=melt", 2},
      {"--set tcp.rules.5.action=explode", 2},
      {"--set tcp.rules.x.action=echo", 2},
      {"--set time.path=api", 2},
      {"--port 70000", 2},
      {"--set nokey", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(test::RunReeldev(c.args), c.code);
  }
}

TEST(CommandLineTest, PortInUseFails) {
  test::TempDir dir;
  test::ReeldevProcess first(dir, "");
  ASSERT_TRUE(first.started());
  // The first server is still alive here and holds the port. The configuration itself is valid, so
  // the exit code is 1 for the failed start and not 2.
  EXPECT_EQ(test::RunReeldev("--port " + std::to_string(first.port())), 1);
}

}  // namespace
