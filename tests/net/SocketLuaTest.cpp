/*
 * Runs Lua scripts against the socket bindings, with a loopback server as the peer. Scripts
 * register callbacks and connect through host.NetworkManager.Instance; events reach them when a
 * frame is stepped or the script pumps itself. Results stay in Lua globals such as got, and the
 * tests read them back as strings through Eval.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "SocketTestSupport.h"
#include "engine/base/Settings.h"
#include "engine/lua/Lua.h"
#include "host/ScriptRuntime.h"
#include "lua/LuaFixture.h"
#include "net/NetworkManager.h"

#include "net/NetLua.h"

using namespace sockettest;

namespace {

class SocketLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    // Added before the Lua environment boots, so that the scripts find the socket types under
    // host.
    engine::lua::Api::AddRegistrar("net.sockets", &RegisterNetSocketsLua);
    LuaTest::SetUp();
    lm = Boot();
    // Scripts reach the manager through its Instance, so it is attached and given one frame before
    // a test runs its script.
    root->AddComponent<NetworkManager>();
    Frames(1);
  }
  void TearDown() override {
    LuaTest::TearDown();
    ScriptRuntime::SetFetcher(nullptr);
  }
  bool UntilLua(const std::string& condition) {
    auto until = std::chrono::steady_clock::now() + 5000ms;
    // The condition is Lua source and its result is compared as text, so it has to yield the
    // boolean true; a merely truthy value such as a number would wait until the time-out.
    while (Eval(lm, "return " + condition) != "true") {
      if (std::chrono::steady_clock::now() > until) return false;
      app().Step(0.02);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  LuaManager* lm = nullptr;
};

TEST_F(SocketLuaTest, ScriptsConnectReceiveReadAndReply) {
  Signal replied;
  std::string reply;
  Server server([&](Peer& p) {
    // The string is 6 bytes long because é takes two in UTF-8, and the byte after it is the
    // boolean. With three int32s, the prefix byte and the flag the payload has 12 + 1 + 6 + 1 = 20
    // bytes.
    p.Send(RawFrame(41, 7, PrefixedString("héllo") + "\x01"));
    if (auto f = p.RecvFrame()) reply = *f;
    replied.Set();
    p.WaitClosed();
  });
  // The callback notes the Connect event as "-1:nil", then reads the message to its end and tries
  // one int64 too many inside pcall, so the error can be examined. It answers from within the
  // callback, with the id raised by one.
  lm->DoString(R"(
local net = host.NetworkManager.Instance
got = {}
net:AddSocket("game", function(id, msg)
  if id ~= host.SocketClient.Message then
    table.insert(got, tostring(id) .. (msg == nil and ":nil" or ":msg"))
    return
  end
  local zero, mid, sub = msg:ReadInt32(), msg:ReadInt32(), msg:ReadInt32()
  local text, flag = msg:ReadString(), msg:ReadBoolean()
  local ok, err = pcall(function() return msg:ReadInt64() end)
  lastError = err
  table.insert(got, string.format("%d:%d:%d:%s:%s:%s:%d/%d", zero, mid, sub, text, tostring(flag), tostring(ok),
                                  msg.position, msg.length))
  net:GetSocket("game"):WriteMessage(mid + 1, sub, text .. "!")
end)
net:SendConnect("game", "127.0.0.1", )" +
                   std::to_string(server.port()) + R"()
)",
               "socket");
  ASSERT_TRUE(UntilLua("#got >= 2"));
  // 20/20 after the failed ReadInt64 shows that a read past the end leaves the position where it
  // was.
  EXPECT_EQ(Eval(lm, "return table.concat(got, ';')"), "-1:nil;0:41:7:héllo:true:false:20/20");
  EXPECT_NE(Eval(lm, "return lastError").find("reading past the end"), std::string::npos)
      << Eval(lm, "return lastError");
  ASSERT_TRUE(replied.Wait());
  // The body is the bare text: WriteMessage adds no length prefix, though the incoming string had
  // one.
  EXPECT_EQ(reply, RawFrame(42, 7, "héllo!"));

  // The reader holds 02 00 FF: the int16 is little-endian and gives 2, the byte 255, and the
  // position ends at 3. The script still holds c after DelSocket and can ask it, getting connected
  // as false.
  EXPECT_EQ(Eval(lm, R"(
local S, net = host.SocketClient, host.NetworkManager.Instance
local c = net:GetSocket("game")
local r = host.NetworkManager.GetReader("\2\0\255")
local checks = S.Message == 0 and S.Connect == -1 and S.Exception == -2 and S.Disconnect == -3 and S.MAX_READ == 8192
  and c.socketName == "game" and c.connected and net.sockets.game ~= nil and net:GetSocket("none") == nil
  and r:ReadInt16() == 2 and r:ReadByte() == 255 and r.position == 3
net:DelSocket("game")
return checks and not c.connected and net:GetSocket("game") == nil)"),
            "true");
}

TEST_F(SocketLuaTest, ABurstReachesTheScriptInOrderWithinThePumpBudget) {
  engine::Settings::Set("net.socket_pump_budget", "2");
  Server server([&](Peer& p) {
    p.Send(RawFrame(1, 0, "a") + RawFrame(2, 0, "b") + RawFrame(3, 0, "c"));
    p.WaitClosed();
  });
  lm->DoString(R"(
local net = host.NetworkManager.Instance
got = {}
net:AddSocket("burst", function(id, msg)
  if msg == nil then return end
  msg:ReadInt32()
  table.insert(got, msg:ReadInt32())
end)
net:SendConnect("burst", "127.0.0.1", )" +
                   std::to_string(server.port()) + R"()
)",
               "burst");
  // Not UntilLua, because that steps frames and would pump the queue this loop waits to see
  // filled.
  auto until = std::chrono::steady_clock::now() + 5000ms;
  while (Eval(lm, "return host.NetworkManager.Instance.queuedEventCount") != "4" &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(Eval(lm, "return host.NetworkManager.Instance:GetSocket('burst').queuedMessages"), "3");
  // Entry 1 is the Connect event, so entry 4 is the third message: 12 bytes of integers and a body
  // of one byte make 13.
  EXPECT_EQ(Eval(lm, "local n = host.NetworkManager.Instance.netMsgs return #n .. ':' .. n[4].msg.length"), "4:13");
  // A budget of 2 covers the Connect event and message 1; the next pump brings 2 and 3.
  EXPECT_EQ(Eval(lm, "host.NetworkManager.Instance:PumpEvents() return table.concat(got, ',')"), "1");
  EXPECT_EQ(Eval(lm, "host.NetworkManager.Instance:PumpEvents() return table.concat(got, ',')"), "1,2,3");
  // Assign replaces the bytes and rewinds: position 0 and then the byte 5 give "05".
  EXPECT_EQ(
      Eval(lm, "local r = host.BinaryReader.New('xy') r:ReadByte() r:Assign('\\5') return r.position .. r:ReadByte()"),
      "05");
  // This fixture's TearDown does not reset the budget.
  engine::Settings::Set("net.socket_pump_budget", "");
}

TEST_F(SocketLuaTest, ScriptEventsAndFailuresReachTheCallback) {
  // Event 7 is queued first, then the failed send queues -2. Event 8 is added while 7 is being
  // handled and so lands behind -2. The "loose" client has no registered callback, and its failure
  // does not appear in got.
  lm->DoString(R"(
local net = host.NetworkManager.Instance
got = {}
net:AddSocket("s", function(id, msg)
  table.insert(got, id)
  if id == 7 then host.NetworkManager.AddEvent("s", 8, host.NetworkManager.GetReader("x")) end
  if msg ~= nil then msg:ReadByte() end
end)
host.NetworkManager.AddEvent("s", 7)
net:SendMessage("s", 1, 2, "not connected")
net:SendMessage("unknown", 1, 2)
local c = host.SocketClient.New()
c.socketName = "loose"
c.idType = "lobby"
c:WriteMessage(1, 1)
)",
               "events");
  Frames(2, 0.03);
  EXPECT_EQ(Eval(lm, "return table.concat(got, ',')"), "7,-2,8");
  EXPECT_NE(
      Eval(lm, "local ok, e = pcall(function() host.NetworkManager.Instance:SendConnect('none', 'h', 1) end) return e")
          .find("no socket named 'none'"),
      std::string::npos);
}

}  // namespace
