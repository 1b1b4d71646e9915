// A cash-out made in the last frame of a run reaches the store whatever ends the run, and the
// host writes changed records when the scripts never tick their player object. Each case is two
// runs of reelhost on one data folder: the first cashes out, the second reads what was kept.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "support/TempDir.h"

namespace {

// A game whose balance lives in its own preference (saved at every take) and whose player table
// takes listeners but never calls them. CASHOUT(frame) says whether to cash out in a frame;
// AFTER(frame) runs after it in the same frame.
constexpr const char* kGame = R"(
local lm = host.LuaManager.Instance
local saved = lm:LoadPrefString("demo.balance")
game = { dollar = saved and saved.dollar or 20, coin = 0, chip = 0, cashAtom = 0, spinCount = 0 }
function game:CostValue(name, target, _, way)
  if name ~= "Dollar" or self.dollar < target then return false end
  self.dollar = self.dollar - target
  lm:SavePrefString("demo.balance", "return { dollar = " .. self.dollar .. " }")
  return true
end
function game:ToDollarString(v) return string.format("$%.2f", v) end
function game:AddListener() end
player = { time = 1767225600, date = { requestTimeOk = true }, openMoney = true, game = game,
           coreConfig = { redeemJsonStr = [[{"redeem":{"itemList":[
             {"id":1,"costType":1,"cashValue":1,"target":2,"pageId":1}]}}]] } }
function player:AddListener() end
function player:RemoveAllListener() end
host.Master.SPlayer.player = player
host.Master.SPlayer.Init()
local S = host.SRedeem
local p = S.SRedeemPresenter.Instance
p:OnInit(); p:OnEnter(); p:OnEnterMainScene()
local kept = 0
for id = 1, p.data.globalRecordId do if p:GetRecordData(id) then kept = kept + 1 end end
print(string.format("kept: records %d, next id %d, balance %d", kept, p.data.globalRecordId + 1, game.dollar))
host.GameMaster.Instance:AddOnUpdateCallback("demo", function()
  local frame = host.engine.Time.frameCount
  if CASHOUT(frame) then
    local code = p:DoRedeem(1, 0, 0, "player@example.com", host.currency.PayApp.PayPal)
    print("cash-out in frame " .. frame .. ": " .. (code == S.ResultCode.Ok and "Ok" or tostring(code)))
  end
  AFTER(frame)
end)
)";

struct RunResult {
  int code = -1;
  bool killed = false;
  std::string log;
};

class RecordsAtShutdownTest : public ::testing::Test {
 protected:
  RunResult Reelhost(const std::string& rules, const std::string& flags) {
    const std::string name = "gate" + std::to_string(++runs) + ".lua";
    test::WriteAll(dir / name, rules + "\n" + kGame);
    const std::string log = dir / ("run" + std::to_string(runs) + ".log");
    std::string cmd = std::string(REEL_BINARY_DIR) + "/app/reelhost --config /dev/null --package-dir " +
                      REEL_SOURCE_DIR + "/games/demo --data-dir " + data + " --log-file " + log +
                      " --log-level error --enter-gate " + (dir / name) + " " + flags + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.killed = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + 9);
    r.log = test::ReadAll(log);
    return r;
  }
  // What the next run finds: "records R, next id N, balance B".
  std::string Kept() {
    RunResult r =
        Reelhost("function CASHOUT() return false end\nfunction AFTER(f) if f == 2 then os.exit(0) end end", "");
    std::smatch m;
    static const std::regex line("kept: (records \\d+, next id \\d+, balance \\d+)");
    return std::regex_search(r.log, m, line) ? m[1].str() : "no line in: " + r.log;
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  test::TempDir dir;
  std::string data = dir / "data";
  int runs = 0;
};

// Every way out after a cash-out in the run's last frame: the record and the balance agree.
TEST_F(RecordsAtShutdownTest, ACashOutInTheLastFrameIsKeptWhateverEndsTheRun) {
  struct Case {
    const char* name;
    const char* rules;
    const char* flags;
    int code;
  };
  const Case cases[] = {
      {"os.exit", "function CASHOUT(f) return f == 3 end\nfunction AFTER(f) if f == 3 then os.exit(0) end end",
       "--step 0.05", 0},
      {"frames", "function CASHOUT(f) return f == 4 end\nfunction AFTER() end", "--step 0.05 --frames 4", 0},
      {"seconds", "function CASHOUT(f) return f == 5 end\nfunction AFTER() end", "--step 0.05 --seconds 0.25", 0},
      {"SIGTERM",
       "function CASHOUT(f) return f == 3 end\n"
       "function AFTER(f) if f == 3 then os.execute('kill -TERM $PPID') end end",
       "--step 0.05 --seconds 60", 130},
      {"close",
       "function CASHOUT(f) return f == 3 end\nfunction AFTER(f) if f == 3 then host.engine.Application.Shutdown(3) "
       "end end",
       "--step 0.05", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data = dir / c.name;
    RunResult first = Reelhost(c.rules, c.flags);
    EXPECT_EQ(first.code, c.code);
    ASSERT_EQ(Count(first.log, ": Ok"), 1) << first.log;
    EXPECT_EQ(Kept(), "records 1, next id 2, balance 18");
  }
}

// The scripts never call their player's listeners: the host writes the record by the next frame
// (a kill later finds it) and says once why.
TEST_F(RecordsAtShutdownTest, TheHostWritesRecordsWhenTheScriptsNeverTick) {
  RunResult first = Reelhost(
      "function CASHOUT(f) return f == 3 end\n"
      "function AFTER(f) if f == 12 then os.execute('kill -KILL $PPID') end end",
      "--seconds 60");
  EXPECT_TRUE(first.killed) << first.code;
  ASSERT_EQ(Count(first.log, ": Ok"), 1) << first.log;
  EXPECT_EQ(Count(first.log, "\"OnUpdate\" listeners are not being called"), 1) << first.log;
  EXPECT_EQ(Kept(), "records 1, next id 2, balance 18");
}

}  // namespace
