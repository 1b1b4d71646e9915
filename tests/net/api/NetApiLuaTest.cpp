// Net.NetClient from the game scripts.
#include <gtest/gtest.h>

#include "ApiServerFixture.h"
#include "engine/lua/Lua.h"
#include "lua/LuaFixture.h"
#include "net/api/NetApiLua.h"
#include "sdk/SdkLua.h"

namespace {

class NetApiLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    // Both registrars are added before Boot() returns the manager that runs the scripts, which
    // reach host.Net.NetClient through it.
    engine::lua::Api::AddRegistrar("sdk", &RegisterSdkLua);
    engine::lua::Api::AddRegistrar("net.api", &RegisterNetApiLua);
    LuaTest::SetUp();
    test::ResetSdk();
    // The client wraps each IV with this public half and the server unwraps it with the private
    // half, so another key would leave ApiArrival::plain empty.
    engine::Settings::Set("net.api.public_key_xml", test::ApiTestKey().PublicXml());
    engine::Settings::Set("sdk.test_host", server.base());
    lm = Boot();
  }
  void TearDown() override {
    test::ResetSdk();
    LuaTest::TearDown();
  }
  LuaManager* lm = nullptr;
  // Built with the fixture object, before SetUp runs, so base() already holds the bound port
  // there.
  test::ApiServer server;
};

TEST_F(NetApiLuaTest, PostWithUrlAndTypedPostFromLua) {
  server.SetBody(test::SealAnswer(R"({"status":"success","response_data":{"bizCode":"0000"}})"));
  lm->DoString(R"(
    local NetClient = host.Net.NetClient
    answers = {}
    NetClient.PostWithUrl(NetClient.GetDuzavHost() .. "/lua", '{"from":"lua"}', function(text) answers[#answers + 1] = text end)
    NetClient.PostWithUrlWith("/typed", '{"acid":3}', function(code, msg, ok, data)
      typed = tostring(code) .. "|" .. tostring(ok) .. "|" .. data
    end)
  )",
               "post");
  // Both posts are under way by now. Eval gives text, so a global that no callback has set yet
  // reads as "nil".
  ASSERT_TRUE(StepUntil([&] { return Eval(lm, "return #answers") == "1" && Eval(lm, "return typed") != "nil"; }));
  EXPECT_EQ(Eval(lm, "return answers[1]"), R"({"status":"success","response_data":{"bizCode":"0000"}})");
  // PostWithUrl hands over the whole decrypted answer, while the typed call takes it apart: code
  // 0, ok true and only the response_data member as text.
  EXPECT_EQ(Eval(lm, "return typed"), R"(0|true|{"bizCode":"0000"})");
  auto got = server.arrivals();
  ASSERT_EQ(got.size(), 2u);
  if (got[0].path != "/lua") std::swap(got[0], got[1]);  // the two ran side by side
  EXPECT_EQ(got[0].path, "/lua");
  EXPECT_EQ(got[0].plain, R"({"from":"lua"})");
  EXPECT_EQ(got[1].path, "/typed");
  EXPECT_EQ(nlohmann::ordered_json::parse(got[1].plain)["acid"], 3);

  server.SetBody("", 503);
  lm->DoString(R"(
    host.Net.NetClient.PostWithUrl(host.Net.NetClient.GetDuzavHost() .. "/down", "{}", function(text) failed = text end)
  )",
               "fail");
  // A refused request still runs the callback, with an error object whose errCode is the HTTP
  // status.
  ASSERT_TRUE(StepUntil([&] { return Eval(lm, "return failed") != "nil"; }));
  EXPECT_EQ(nlohmann::json::parse(Eval(lm, "return failed"))["errCode"], 503);

  EXPECT_EQ(Eval(lm, "return host.Net.NetClient.IsNeedHandleError(4002)"), "true");
  EXPECT_EQ(Eval(lm, "return host.Net.NetClient.Tag"), "NetClient");
  EXPECT_EQ(Eval(lm, "return host.Net.NetClient.GetBasicDict().os"), "2");
}

}  // namespace
