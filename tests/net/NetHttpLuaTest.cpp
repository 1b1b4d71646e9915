/*
 * Runs a form post from a Lua script against a loopback server and checks the request envelope as
 * Lua sees it. The script's callbacks store the reply in globals, which the test polls while
 * stepping the app.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/lua/Lua.h"
#include "engine/web/WebTestServers.h"
#include "host/TimeManager.h"
#include "lua/LuaFixture.h"
#include "net/NetHttpLua.h"
#include "net/NetworkManager.h"

using namespace engine;

#include "net/NetLua.h"

namespace {

class NetHttpLuaTest : public test::LuaTest {};

TEST_F(NetHttpLuaTest, FormPostFromLua) {
  // Both registrars are added before Boot, and the url global is set before the script that reads
  // it.
  lua::Api::AddRegistrar("net.sockets", &RegisterNetSocketsLua);
  lua::Api::AddRegistrar("net.http", &RegisterNetHttpLua);
  test::HttpServer server;
  server.server().Post("/score", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("saved " + req.get_param_value("score") + " for " + req.get_param_value("player"), "text/plain");
  });
  server.Start();
  auto* lm = Boot();
  root->AddComponent<TimeManager>();
  root->AddComponent<NetworkManager>();
  lm->luaEnv->SetGlobal("url", server.Url("/score"));
  lm->DoString(R"(
host.NetworkManager.Instance:PostForm(url, { player = "p1", score = "42" },
  function(text) answer = text end, nil, function(err) failed = err end)
local env = host.NetworkManager.Instance:FormToRequestForm({ a = "1" })
envelopeOk = env.data ~= nil and #env.authToken == 32 and env.token == ""
)");
  // The deadline turns a lost reply into a failed check instead of a hang. The short sleep gives
  // the server real time between frames.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (lm->GetLuaTable("answer").IsNil() && std::chrono::steady_clock::now() < until) {
    app().Step(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(Eval(lm, "return answer"), "saved 42 for p1");
  EXPECT_EQ(Eval(lm, "return envelopeOk"), "true");
}

}  // namespace
