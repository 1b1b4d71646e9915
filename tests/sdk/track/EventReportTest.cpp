/*
 * Sends reports from the component to an HTTP server inside the test and checks the body received
 * and the log lines written. The request runs in the background, so a test steps frames until the
 * expected log appears. The server's handler runs outside the test's thread, which is why the
 * fields they share are atomic or guarded by a lock.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>

#include "engine/base/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebTestServers.h"
#include "sdk/track/AppsFlyerCtrl.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

class EventReportTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    server.server().Post("/api/eventReport", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard l(lock);
        body = req.body;
        contentType = req.get_header_value("Content-Type");
      }
      res.status = status;
      res.set_content(status == 200 ? "ok-body" : "bad", "text/plain");
      // Raised after the body and content type have been stored, so a count of 1 means both are
      // there to read.
      ++received;
    });
    server.Start();
    engine::Settings::Set(sdk::AppsFlyerCtrl::UrlSetting, server.Url("/"));
    go = engine::GameObject::Create("sdk");
    ctrl = go->AddComponent<sdk::AppsFlyerCtrl>();
  }
  void TearDown() override {
    engine::Settings::Clear();
    // Releases the object that owns the component before the engine goes down. The raw ctrl
    // pointer must not be used after this.
    go.reset();
    EngineTest::TearDown();
  }

  test::HttpServer server;
  std::mutex lock;
  std::string body, contentType;
  std::atomic<int> status{200};
  std::atomic<int> received{0};
  std::shared_ptr<engine::GameObject> go;
  sdk::AppsFlyerCtrl* ctrl = nullptr;
};

TEST_F(EventReportTest, PostsRawJsonAndLogsStatusThenBodyOrError) {
  struct Case {
    int status;
    std::string bodyLog;
    engine::LogType bodyType;
  };
  // On 200 the second log line is the response body at normal level. On 500 it is the HTTP status
  // line as an error, and the body text is not what is looked for.
  const Case cases[] = {{200, "ok-body", engine::LogType::Log}, {500, "HTTP/1.1 500", engine::LogType::Error}};
  for (const auto& c : cases) {
    status = c.status;
    received = 0;
    test::LogCapture log;
    // The escape sequence stays as six characters in the text, so the equality check below would
    // catch a reporter that parsed and rewrote the JSON.
    const std::string json = "{\"event\":\"r\\u00e9\",\"n\":1}";
    ctrl->sendEvent("redeem", "", json);
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Status Code: ") && (log.Contains(c.bodyLog)); }));
    EXPECT_EQ(received.load(), 1);
    {
      std::lock_guard l(lock);
      EXPECT_EQ(body, json);
      EXPECT_EQ(contentType, "application/json");
    }
    EXPECT_TRUE(log.Contains("Status Code: " + std::to_string(c.status)));
    EXPECT_TRUE(log.Contains(c.bodyLog, c.bodyType));
  }
}

TEST_F(EventReportTest, NetworkFailureIsLoggedAndNothingElse) {
  // The address is taken while the server is up; after Stop nothing answers there, and the status
  // is logged as 0.
  const std::string dead = server.Url("");
  server.Stop();
  engine::Settings::Set(sdk::AppsFlyerCtrl::UrlSetting, dead);
  test::LogCapture log;
  ctrl->SendBI("{}");
  ASSERT_TRUE(StepUntil([&] { return log.Contains("Status Code: 0"); }));
  EXPECT_GE(log.Count(engine::LogType::Error), 1);
  EXPECT_EQ(ctrl->getAppsFlyerId(), "1111");
  // The report path is joined to a base without a closing slash here, and the set-up uses one with
  // a slash.
  EXPECT_EQ(sdk::AppsFlyerCtrl::EventReportUrl(), dead + "/api/eventReport");
}

}  // namespace
