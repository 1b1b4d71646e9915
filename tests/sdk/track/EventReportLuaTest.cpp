// Event reports sent by the scripts through the holder's reporter reach reeldev's report endpoint.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "RecordingBridge.h"
#include "engine/base/Settings.h"
#include "engine/lua/Lua.h"
#include "lua/LuaFixture.h"
#include "support/ReeldevProcess.h"
#include "sdk/SdkLua.h"
#include "sdk/managers/ManagersLua.h"
#include "sdk/track/AppsFlyerCtrl.h"
#include "sdk/track/SdkServicesLua.h"
#include "support/TempDir.h"

namespace {

// Boots Lua with a real reeldev process as the receiver, so a report is checked after it has
// crossed HTTP and been parsed at the other end.
class EventReportLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    engine::lua::Api::AddRegistrar("sdk", &RegisterSdkLua);
    engine::lua::Api::AddRegistrar("sdk.managers", &RegisterSdkManagersLua);
    engine::lua::Api::AddRegistrar("sdk_services", &RegisterSdkServicesLua);
    LuaTest::SetUp();
    test::ResetSdk();
    test::RecordingBridge::Install();
    ASSERT_TRUE(server.started());
    // Points the reporter at the local server before any script can send. TearDown clears the
    // settings so that the address does not stay behind.
    engine::Settings::Set(sdk::AppsFlyerCtrl::UrlSetting, server.url("/"));
    lm = Boot();
    Frames(1);
  }
  void TearDown() override {
    engine::Settings::Clear();
    test::ResetSdk();
    LuaTest::TearDown();
  }
  // A failed request or a status other than 200 gives an empty array, so a polling caller just
  // tries again.
  nlohmann::json Events() {
    httplib::Client cli("127.0.0.1", server.port());
    auto res = cli.Get("/__reeldev/events");
    return res && res->status == 200 ? nlohmann::json::parse(res->body) : nlohmann::json::array();
  }

  test::TempDir dir;
  // Declared after dir because it is built from it; members are destroyed in reverse order, so the
  // process object goes before the directory.
  test::ReeldevProcess server{dir, ""};
  LuaManager* lm = nullptr;
};

TEST_F(EventReportLuaTest, TheHoldersReporterPostsTheScriptsJson) {
  // Four reporter calls lead to two posts: SendBI and sendEvent each send their JSON text, while
  // getAppsFlyerId returns a value and SendAF posts nothing.
  lm->DoString(R"(
        local M = host.sdk.SdkManager
        holder = M.AddTo(host.engine.GameObject.Create("sdk"))
        local af = holder.appsFlyerObjectScript
        assert(af ~= nil, "the holder carries a reporter")
        id = af:getAppsFlyerId()
        af:SendBI('{"event":"redeem_c","value":1.5,"name":"Jo\u{e3}o"}')
        -- A reporter of another holder put in its place is the one reached.
        other = M.AddTo(host.engine.GameObject.Create("other")).appsFlyerObjectScript
        holder.appsFlyerObjectScript = other
        replaced = rawequal(holder.appsFlyerObjectScript, other)
        holder.appsFlyerObjectScript:sendEvent("login", {}, '{"event":"login"}')
        holder.appsFlyerObjectScript:SendAF("login", {})
    )",
               "report");
  EXPECT_EQ(Eval(lm, "return id"), "1111");
  EXPECT_EQ(Eval(lm, "return replaced"), "true");
  nlohmann::json events;
  // The posts run in the background, so frames are stepped until both have arrived; the exact
  // count is checked after that.
  ASSERT_TRUE(StepUntil([&] {
    events = Events();
    return events.size() >= 2;
  }));
  ASSERT_EQ(events.size(), 2u) << events.dump();
  // Arrival order of two concurrent posts is not fixed.
  std::vector<std::string> bodies;
  for (const auto& e : events) {
    EXPECT_EQ(e["contentType"], "application/json");
    bodies.push_back(e["json"].dump());
  }
  // Sorting makes the comparison independent of arrival: login comes before redeem_c.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies[0], R"({"event":"login"})");
  // The parsed object is dumped with its keys in alphabetical order, so name precedes value
  // although the script wrote them the other way round. The escape for e3 arrives as the two UTF-8
  // bytes C3 A3.
  EXPECT_EQ(bodies[1], "{\"event\":\"redeem_c\",\"name\":\"Jo\xC3\xA3o\",\"value\":1.5}");
}

}  // namespace
