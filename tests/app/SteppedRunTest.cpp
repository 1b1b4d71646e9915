#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "RunReelhost.h"
#include "engine/web/WebTestServers.h"

namespace {

// Countdowns of the timer service and a web request whose answer takes real time: everything
// the script prints is game state, which a stepped run must give the same on any machine.
const char* kScript = R"(
local tm = host.TimeManager.Instance
local now = host.TimeManager.GetTimeStamp(true)
local ms0 = host.TimeManager.GetTimeStamp(false)
local seen, later, answer = {}, {}, "none"
local function at() return (host.TimeManager.GetTimeStamp(false) - ms0) .. " ms" end
host.NetworkManager.Instance:Get(URL, false, function(bytes)
  answer = "frame " .. host.engine.Time.frameCount .. " at " .. at()
end, function(e) answer = "error " .. e end)
tm:StartTimeStamp("later", now + 1000, now + 1002, function(left) later[#later + 1] = left end)
tm:StartTimeStamp("cd", now, now + 3, function(left) seen[#seen + 1] = left end, function()
  print("RESULT cd " .. table.concat(seen, ",") .. " ended at " .. at() .. "; later " .. table.concat(later, ",") ..
        "; answer " .. answer)
  os.exit(0)
end)
)";

class SteppedRunTest : public ::testing::Test {
 protected:
  std::string Result(const std::string& extra) {
    std::string script = kScript;
    script.replace(script.find("URL"), 3, "'" + server.Url("/slow") + "'");
    test::WriteAll(dir / "gate.lua", script);
    test::Run r = test::Reelhost(dir, "--config /dev/null --package-dir " + std::string(REEL_SOURCE_DIR) +
                                          "/games/demo --data-dir " + (dir / "data") + " --log-file " +
                                          (dir / "run.log") + " --enter-gate " + (dir / "gate.lua") +
                                          " --step 0.1 --frames 800 --fail-on-script-error " + extra);
    EXPECT_EQ(r.code, 0) << r.err;
    std::string log = test::ReadAll(dir / "run.log");
    auto at = log.find("RESULT ");
    if (at == std::string::npos) return "no result";
    return log.substr(at + 7, log.find('\n', at) - at - 7);
  }
  void SetUp() override {
    server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.Pause(std::chrono::milliseconds(150));
      res.set_content("ok", "text/plain");
    });
    server.Start();
  }
  test::TempDir dir;
  test::HttpServer server;
};

TEST_F(SteppedRunTest, ScriptsSeeTheSameTimesOnASlowMachineAndASlowNetwork) {
  // The request goes out in the first frame; the clock waits for the answer, which arrives in
  // the next frame however long the server takes.
  const std::string expected = "cd 2,1,0 ended at 2900 ms; later 1,0; answer frame 2 at 100 ms";
  EXPECT_EQ(Result(""), expected);
  // Every frame sleeping 20 ms of real time (a loaded machine) changes nothing.
  EXPECT_EQ(Result("--set run.frame_sleep_ms=20"), expected);
}

TEST_F(SteppedRunTest, WithoutTheNetworkHoldTheAnswerComesLate) {
  // The hold is a setting: off, the frames race ahead of the server.
  std::string free = Result("--set run.network_hold=false");
  EXPECT_EQ(free.find("answer frame 2 "), std::string::npos) << free;
}

}  // namespace
