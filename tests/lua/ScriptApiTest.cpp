/*
 * Checks the host API as scripts see it, from GameMaster, timers and coroutines to files, ciphers
 * and number formats. Most of each check is written in Lua: a script makes its assertions and
 * returns true, while the C++ side steps frames and sends application events between scripts.
 * Values that must last from one script to the next are kept as Lua globals in the one state made
 * by SetUp, so the order of the Check calls matters.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/lua/Lua.h"
#include "host/TimeManager.h"
#include "lua/LuaFixture.h"

using namespace engine;

namespace {

// Boots the runtime with scripts from the project folder. Host components that Boot does not add,
// such as TimeManager, must be added by the test itself.
class ScriptApiTest : public test::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    lm = Boot();
  }
  // Runs a script that returns true when its checks hold (or an error text).
  void Check(const std::string& code) {
    // A failed assert in the script is thrown as a Lua error, so it ends the test before the
    // result is compared.
    auto r = lm->DoString(code, "check");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].ToString(), "true") << code;
  }
  LuaManager* lm = nullptr;
};

TEST_F(ScriptApiTest, BootstrapConfigAndCallbacks) {
  Frames(1);
  // Registers callbacks that write to globals, which later checks read. Changing deviceId through
  // cfg and reading it back from the manager shows that gameConfig is shared and not a copy.
  Check(R"(
local gm = host.GameMaster.Instance
local cfg = gm.gameConfig
assert(cfg.runMode == host.GameConfig.RunMode.EditorLocalTest)
assert(cfg.luaState == host.GameConfig.LuaState.Editor and cfg.useLocalAb)
assert(cfg.deviceType == "Android" and cfg.deviceId == "test_111")
cfg.deviceId = "player-9"
assert(gm.gameConfig.deviceId == "player-9")
frames, focus, paused, quit = 0, nil, nil, false
gm:AddOnUpdateCallback("t", function() frames = frames + 1 end)
gm:AddOnFocusCallback("t", function(f) focus = f end)
gm:AddOnPauseCallback("t", function(p) paused = p end)
gm:AddOnQuitCallback("t", function() quit = true end)
gm.ApplicationFocusCallBack = function(f) singleFocus = f end
assert(host.GameMaster.CheckObj(gm) and not host.GameMaster.CheckObj(nil))
return true)");
  Frames(2);
  app().SetFocus(false);
  app().SetPause(true);
  app().SendQuit();
  Check("return frames == 2 and focus == false and singleFocus == false and paused == true and quit");
  Check(R"(host.GameMaster.Instance:RemoveOnUpdateCallback("t") return true)");
  // The counter stays at 2, so removal by key took effect.
  Frames(2);
  Check("return frames == 2");
}

TEST_F(ScriptApiTest, TimersFromLua) {
  // Added before the script runs, since the script reaches it through its Instance.
  root->AddComponent<TimeManager>();
  Check(R"(
local tm = host.TimeManager.Instance
ticks = 0
tm:StartTime("t", 0, 1, false, function(cur) ticks = ticks + 1 end)
local now = host.TimeManager.GetTimeStamp(true)
tm:StartTimeStamp("cd", now, now + 2, nil, function() over = true end)
assert(tm:IsTimeFlag("t") and tm.Now == host.TimeManager.GetTimeStamp() + tm.timeOffset)
assert(host.TimeManager.GetDateTime(0):Format("HH:mm") == "08:00")
return true)");
  // 12 frames of 0.25 seconds make 3 seconds: three ticks of the one-second timer, and enough for
  // the two-second countdown to end and drop its flag.
  Frames(12, 0.25);
  Check("return ticks == 3 and over == true and not host.TimeManager.Instance:IsTimeFlag('cd')");
}

TEST_F(ScriptApiTest, CallbackContainerKeepsKeyOrder) {
  // Adding "a" again replaces its function and moves it behind "b", so the first Invoke gives b,
  // a2. "b" removes itself while running without disturbing the rest, and the second Invoke gives
  // just a2.
  Check(R"(
local c = host.ActionContainer.New()
local out = {}
c:Add("a", function() table.insert(out, "a") end)
c:Add("b", function() table.insert(out, "b"); c:Remove("b") end)
c:Add("a", function() table.insert(out, "a2") end)
c:Invoke()
c:Invoke()
return table.concat(out, ",") == "b,a2,a2" and c.Count == 1 and not c:Contains("b"))");
}

TEST_F(ScriptApiTest, RunnerWaitsAndCallsBack) {
  Check(R"(
local r = host.CoroutineRunner.Instance
local Y = host.engine.YieldInstruction
done = {}
r:YieldAndCallback(Y.Seconds(0.5), function() table.insert(done, "half") end)
r:YieldAndCallback("grp", Y.Frame(), function() table.insert(done, "never") end)
r:StopAllCoroutines("grp")
r:YieldAndCallback(Y.Until(function() return flag end), function() table.insert(done, "until") end)
r:BreakCoroutine(Y.Frame(), function() table.insert(done, "broken") end)
return true)");
  // Four frames of 0.125 seconds add up to exactly 0.5, so the timed wait ends here. The stopped
  // group and the broken routine leave nothing in the list.
  Frames(4, 0.125);
  lm->DoString("flag = true");
  // The condition is tested again as frames pass, so one frame after the flag is set is enough.
  Frames(1, 0.125);
  Check("return table.concat(done, ',') == 'half,until'");
}

// Callbacks that wait a frame again from inside themselves: each handle reads done once its
// callback has run, and the Lua heap stays flat however many frames pass.
TEST_F(ScriptApiTest, RunnerCallbacksReArmedEveryFrame) {
  // 200 functions each wait one frame and then wait again from inside their own callback. The
  // handles are kept to check that the first one reads as done although its function has already
  // started another wait.
  Check(R"(
local r = host.CoroutineRunner.Instance
local Y = host.engine.YieldInstruction
calls, handles = 0, {}
for i = 1, 200 do
  local function again()
    calls = calls + 1
    r:YieldAndCallback(Y.Frame(), again)
  end
  handles[i] = r:YieldAndCallback(Y.Frame(), again)
end
first = handles[1]
return Y.Frame() == Y.Frame() and not first:IsDone() and first == handles[1] and first ~= handles[2])");
  Frames(1);
  Check("return calls == 200 and first:IsDone()");
  Frames(20);
  // The baseline is taken after 21 frames, when the tables have grown to their working size, and
  // after a full collection.
  lm->DoString("collectgarbage() base = collectgarbage('count')");
  Frames(300);
  // 1 + 20 + 300 frames make 321 calls for each function. The heap count is in kilobytes, so
  // growth must stay under 256 KB over 300 frames.
  Check("collectgarbage() return calls == 200 * 321 and collectgarbage('count') - base < 256");
}

TEST_F(ScriptApiTest, FilesHashesAndCiphers) {
  std::string dir = data.path();
  lm->luaEnv->SetGlobal("dir", dir);
  // Also fixes how failures look to scripts: a missing file gives nil as bytes but an empty string
  // as text, and decrypting with the wrong key gives nil. The hash of nil is an empty string,
  // while the hash of an empty string is a real SHA-1 digest. The two MD5 functions differ in
  // letter case, and UrlEncode writes a tab as %9 without a leading zero. AESHelper takes an
  // optional key between text and IV.
  Check(R"(
local fm = host.FileMaster.Instance
local path = dir .. "/sub/a.txt"
fm:SaveFileWithText(path, "hello")
assert(fm:IsFileExists(path) and fm:ReadFileText(path) == "hello" and fm:GetFileLength(path) == 5)
assert(fm:ComputeFileHash(path) == "aaf4c61ddcc5e8a2dabede0f3b482cd9aea9434d")
assert(fm:ComputeHash(nil) == "" and fm:ComputeHash("") == "da39a3ee5e6b4b0d3255bfef95601890afd80709")
assert(#fm:ComputeHashBytes("hello") == 20)
assert(fm:ReadFileBytes(dir .. "/missing") == nil and fm:ReadFileText(dir .. "/missing") == "")
assert(fm:GetFileNameWithPath(path) == "a.txt")
fm:DeleteFile(path)
assert(not fm:IsFileExists(path))
assert(host.FileManager.KBConversionMB(1536) == "1.50KB" and host.FileManager.MB == 1048576)
assert(host.StaticData.downloadPath ~= "")
local enc = host.GameEncryption.AesEncryptor_Base64("secret text", "0123456789abcdef")
assert(host.GameEncryption.AesDecryptor_Base64(enc, "0123456789abcdef") == "secret text")
assert(host.GameEncryption.AesDecryptor_Base64(enc, "fedcba9876543210") == nil)
assert(host.GameEncryption.UrlEncode("A\t") == "%41%9")
assert(host.GameEncryption.MD5EncryptString("abc") == "900150983cd24fb0d6963f7d28e17f72")
assert(host.MD5Helper.CreateMD5("abc") == "900150983CD24FB0D6963F7D28E17F72")
assert(#host.GameEncryption.RandomStr() == 16)
local iv = host.AESHelper.GenerateIV(16)
assert(#iv == 16 and iv:match("^[%w]+$"))
local c = host.AESHelper.Encrypt("payload", iv)
assert(host.AESHelper.Decrypt(c, iv) == "payload")
assert(host.AESHelper.Decrypt(host.AESHelper.Encrypt("x", "k123456789012345", iv), "k123456789012345", iv) == "x")
return true)");
}

TEST_F(ScriptApiTest, SwitchesNumberAndTimeFormats) {
  // IsLog is put back to false because the switch belongs to the class. Short units keep three
  // digits: 12345 becomes 12.3K and 1234567 becomes 1.23M. The date pattern accepts 1969 as well
  // as 1970, since timestamp 0 falls on either side of New Year depending on the local time zone.
  // The current time may differ by a second because two separate readings are compared.
  Check(R"(
local S = host.SUtil
assert(S.IsTestMode == false and S.IsLog == false)
S.IsLog = true
assert(S.IsLog == true)
S.IsLog = false
assert(S.NumberToString(2.01, 2, false) == "2.01" and S.NumberToString(2.5, 3, true) == "2.5")
assert(S.ToKMBTUnitStringL(1000) == "1.00K" and S.ToKMBTUnitString(1234567) == "1.23M")
assert(S.ToKMBTUnitStringStr("12345") == "12.3K" and S.ToThousandsTagStringL(1234567) == "1,234,567")
assert(S.GetDotChar() == ".")
assert(S.FromBase64String(S.ToBase64String("hé")) == "hé" and S.FromBase64String("%%") == nil)
assert(math.abs(S.localTimeStamp - os.time()) <= 1)
local T = host.TUtil
assert(T.TimeStampFormatDate(0):match("^19[67]%d%-%d%d%-%d%d$"))
local d = T.TimeStampToDate(86400)
assert(T.DateToTimeStamp(d) == 86400 and T.DateToTimeStampMill(d) == 86400000)
assert(host.engine.DateTime.Now:ToUnixMillis() // 1000 == os.time())
return true)");
}

TEST_F(ScriptApiTest, IntegerArgumentsRefuseFractions) {
  test::LogCapture log;
  EXPECT_THROW(lm->DoString("host.AESHelper.GenerateIV(2.5)"), lua::LuaError);
  // A float with a whole value is accepted, so just real fractions are refused.
  Check("return #host.AESHelper.GenerateIV(4.0) == 4");
}

TEST_F(ScriptApiTest, AnnotationsDescribeTheHostClasses) {
  std::ostringstream out;
  lua::Api::Get().WriteAnnotations(out);
  std::string text = out.str();
  // A sample of class names and one method; the check looks for the text anywhere in the output
  // and leaves the format open.
  for (const char* expected : {"host.GameMaster", "host.LuaManager", "host.FileMaster", "host.SUtil", "host.TUtil",
                               "host.AESHelper", "host.LuaBehaviour", "host.CoroutineRunner", "AddOnUpdateCallback"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

}  // namespace
