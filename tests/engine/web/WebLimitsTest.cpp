// Time-outs, body limits and redirects of requests with custom headers, against hostile
// servers on 127.0.0.1. Small limits keep every case short.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "WebTestServers.h"
#include "engine/base/Settings.h"
#include "engine/web/WebRequest.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;
using Result = WebRequest::Result;
using namespace std::chrono_literals;
using Conn = test::ScriptedServer::Connection;

namespace {

// Limits are given through Settings, which requests read when they are made, so a test has to set
// them before it calls Get.
class WebLimitsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // One second lets stalled transfers fail quickly. Tests that need a quiet server for longer
    // raise it or turn it off for their request.
    Settings::Set("web.low_speed_time", "1");
  }
  void TearDown() override {
    // An empty value brings back the built-in default. All four keys are reset whichever test ran,
    // so no small limit reaches the tests that follow.
    for (const char* key : {"web.low_speed_time", "web.low_speed_bytes", "web.max_body_bytes", "web.connect_timeout"})
      Settings::Set(key, "");
    EngineTest::TearDown();
  }
  // Runs the request to its end; the real seconds it took.
  double Run(const std::shared_ptr<WebRequest>& r, std::chrono::seconds guard = 10s) {
    auto start = std::chrono::steady_clock::now();
    r->SendWebRequest();
    // The end of a request shows only when the main thread steps the app, so waiting without
    // stepping would last until the guard. After the guard the failure is recorded but the time is
    // still returned, about 10 seconds, which also breaks the callers' upper bounds.
    while (!r->IsDone() && std::chrono::steady_clock::now() - start < guard) {
      app().Step(1.0 / 60.0);
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(r->IsDone()) << r->url();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

// The blank line that ends a head is left out on purpose: each answer adds its own length or
// encoding header and then closes the head itself.
const char* kHead = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";

TEST_F(WebLimitsTest, SilentAndDrippingServersFailOnTheLowSpeedTimeOut) {
  // A byte every 50 ms is at most 20 bytes a second, below the 100 set here. The dripping server
  // therefore fails like the silent ones, although its connection is never quiet for a whole
  // second.
  Settings::Set("web.low_speed_bytes", "100");
  struct Case {
    const char* name;
    test::ScriptedServer::Answer answer;
  } cases[] = {
      {"accepts and never answers", [](Conn& c) { c.Hold(20s); }},
      {"answers the head, then nothing",
       [](Conn& c) {
         c.Send(std::string(kHead) + "Content-Length: 1000\r\n\r\n");
         c.Hold(20s);
       }},
      {"drips a byte every 50 ms",
       [](Conn& c) {
         c.Send(std::string(kHead) + "Content-Length: 100000\r\n\r\n");
         // Send turns false once the client has hung up, which ends the loop and lets the server
         // thread finish.
         while (c.Send("x") && c.Hold(50ms)) {}
       }},
  };
  for (const auto& k : cases) {
    test::ScriptedServer server(k.answer);
    auto r = WebRequest::Get(server.Url("/"));
    EXPECT_EQ(r->lowSpeedTimeout(), 1);
    double took = Run(r);
    EXPECT_EQ(r->result(), Result::ConnectionError) << k.name << ": " << r->error();
    // Five seconds leaves slack above the one-second limit, yet stays well below the servers'
    // 20-second hold and the guard in Run.
    EXPECT_LT(took, 5) << k.name;
  }
}

TEST_F(WebLimitsTest, AFastEnoughTransferIsNotCutAndZeroTurnsTheTimeOutOff) {
  test::ScriptedServer server([](Conn& c) {
    c.Send(std::string(kHead) + "Content-Length: 4\r\n\r\n");
    c.Hold(1500ms);  // quiet for longer than the time-out: only allowed with it off
    c.Send("done");
  });
  auto r = WebRequest::Get(server.Url("/"));
  // The request's own value wins over the 1 second from SetUp; without it the pause of 1.5 seconds
  // would end the transfer.
  r->SetLowSpeedTimeout(0);
  Run(r);
  EXPECT_EQ(r->result(), Result::Success) << r->error();
  EXPECT_EQ(r->text(), "done");
}

TEST_F(WebLimitsTest, TimeOutsComeFromTheSettingsAndCanBeSetPerRequest) {
  Settings::Set("web.connect_timeout", "7");
  Settings::Set("web.low_speed_time", "9");
  // Neither request in this test is sent, so nothing has to answer at this address.
  auto r = WebRequest::Get("http://127.0.0.1:1/");
  EXPECT_EQ(r->connectTimeout(), 7);
  EXPECT_EQ(r->lowSpeedTimeout(), 9);
  r->SetConnectTimeout(2);
  // A negative time is stored as 0, which means no low-speed time-out.
  r->SetLowSpeedTimeout(-4);
  EXPECT_EQ(r->connectTimeout(), 2);
  EXPECT_EQ(r->lowSpeedTimeout(), 0);
  Settings::Set("web.connect_timeout", "");
  Settings::Set("web.low_speed_time", "");
  auto d = WebRequest::Get("http://127.0.0.1:1/");
  EXPECT_EQ(d->connectTimeout(), 30);
  EXPECT_EQ(d->lowSpeedTimeout(), 30);
  // -1 says that the request has no limit of its own. A body in memory then falls under
  // web.max_body_bytes, while a body written to a file is not limited.
  EXPECT_EQ(d->maxBodyBytes(), -1);
}

TEST_F(WebLimitsTest, BodiesInMemoryAreHeldToTheLimit) {
  Settings::Set("web.max_body_bytes", "65536");
  // The low-speed time is raised above the bounds in the table. The first case must end within 1.5
  // seconds, so it can pass only if the declared length is refused from the head, not by a
  // time-out after 5 seconds of silence.
  Settings::Set("web.low_speed_time", "5");
  struct Case {
    const char* name;
    test::ScriptedServer::Answer answer;
    double within;  // real seconds
  } cases[] = {
      {"declared over the limit, then silent",
       [](Conn& c) {
         c.Send(std::string(kHead) + "Content-Length: 500000000\r\n\r\n");
         c.Hold(20s);
       },
       1.5},
      {"never-ending chunked body",
       [](Conn& c) {
         c.Send(std::string(kHead) + "Transfer-Encoding: chunked\r\n\r\n");
         // The chunk size is hexadecimal: 1000 is 4096 bytes. Sixteen chunks make exactly 65536
         // bytes, which is still allowed, and the seventeenth goes over.
         std::string chunk = "1000\r\n" + std::string(4096, 'z') + "\r\n";
         while (c.Send(chunk)) {}
       },
       3},
      {"error page over the limit",
       [](Conn& c) { c.Send("HTTP/1.1 500 Oops\r\nContent-Length: 70000\r\n\r\n" + std::string(70000, 'e')); }, 3},
  };
  for (const auto& k : cases) {
    test::ScriptedServer server(k.answer);
    auto r = WebRequest::Get(server.Url("/"));
    double took = Run(r);
    // The limit outranks the HTTP status: the 500 page with 70000 bytes ends as a data error, not
    // as a protocol error.
    EXPECT_EQ(r->result(), Result::DataProcessingError) << k.name << ": " << r->error();
    EXPECT_NE(r->error().find("limit of 65536 bytes"), std::string::npos) << r->error();
    EXPECT_LE(r->text().size(), 65536u) << k.name;
    EXPECT_LT(took, k.within) << k.name;
  }
  // At the limit is fine.
  test::ScriptedServer exact(
      [](Conn& c) { c.Send(std::string(kHead) + "Content-Length: 65536\r\n\r\n" + std::string(65536, 'a')); });
  auto r = WebRequest::Get(exact.Url("/"));
  Run(r);
  EXPECT_EQ(r->result(), Result::Success) << r->error();
  EXPECT_EQ(r->text().size(), 65536u);
}

TEST_F(WebLimitsTest, AFileBodyHasNoLimitUnlessTheRequestSetsOneAndTheObserverSeesEveryPiece) {
  test::TempDir dir;
  const std::string body(300000, 'f');
  // The setting is far below the 300000 bytes sent, so the first download shows that it does not
  // apply to files. The second is stopped by the same number given to the request itself.
  Settings::Set("web.max_body_bytes", "1000");
  test::ScriptedServer server([&](Conn& c) {
    c.Send(std::string(kHead) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
    c.Send(body);
  });
  std::string seen;
  auto ok = WebRequest::Get(server.Url("/a"));
  ok->SetDownloadFile(dir / "a");
  // The observer returns true to go on. It runs on the transfer thread, so seen may be read here
  // only after Run has returned.
  ok->SetBodyObserver([&](std::string_view piece, std::string*) {
    seen.append(piece);
    return true;
  });
  Run(ok);
  EXPECT_EQ(ok->result(), Result::Success) << ok->error();
  EXPECT_EQ(test::ReadAll(dir / "a"), body);
  EXPECT_EQ(seen, body);

  auto capped = WebRequest::Get(server.Url("/b"));
  capped->SetDownloadFile(dir / "b");
  capped->SetMaxBodyBytes(1000);
  Run(capped);
  EXPECT_EQ(capped->result(), Result::DataProcessingError) << capped->error();

  auto refused = WebRequest::Get(server.Url("/c"));
  refused->SetDownloadFile(dir / "c");
  // Returning false ends the transfer, and the text written to the second argument becomes the
  // request's error.
  refused->SetBodyObserver([](std::string_view, std::string* why) {
    *why = "not wanted";
    return false;
  });
  Run(refused);
  EXPECT_EQ(refused->result(), Result::DataProcessingError);
  EXPECT_EQ(refused->error(), "not wanted");
}

// Custom headers reach only the host the caller named.
TEST_F(WebLimitsTest, RequestsWithCustomHeadersFollowRedirectsOnlyToTheSameHost) {
  test::ScriptedServer other([](Conn& c) { c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nother"); });
  // The origin server reads this by reference when it answers, so each case sets it before its
  // request is sent.
  std::string target;
  test::ScriptedServer origin([&](Conn& c) {
    // The space after the path makes the match exact, so /final gets the body and every other path
    // gets the redirect.
    if (c.head().starts_with("GET /final ")) {
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\norigin");
      return;
    }
    c.Send("HTTP/1.1 302 Found\r\nLocation: " + target + "\r\nContent-Length: 0\r\n\r\n");
  });
  const std::string port = std::to_string(origin.port());
  struct Case {
    std::string location;
    bool withHeader;
    bool followed;
    std::string text;
  } cases[] = {
      {"/final", true, true, "origin"},
      {"http://127.0.0.1:" + port + "/final", true, true, "origin"},
      {other.Url("/stolen"), true, false, ""},                   // another port
      {"http://localhost:" + port + "/final", true, false, ""},  // another host name
      {other.Url("/plain"), false, true, "other"},               // nothing to leak
  };
  for (const auto& k : cases) {
    target = k.location;
    // Both servers keep the heads of all cases. The counts taken here limit the checks below to
    // what this case sent.
    size_t otherBefore = other.Heads().size();
    size_t originBefore = origin.Heads().size();
    auto r = WebRequest::Get(origin.Url("/start"));
    if (k.withHeader) r->SetRequestHeader("X-Api-Key", "secret-key");
    Run(r);
    if (k.followed) {
      EXPECT_EQ(r->result(), Result::Success) << k.location << ": " << r->error();
      EXPECT_EQ(r->text(), k.text) << k.location;
    } else {
      // A redirect that is not followed is itself the result: the caller gets the 302 as an error
      // and can still read where it pointed.
      EXPECT_EQ(r->result(), Result::ProtocolError) << k.location;
      EXPECT_EQ(r->responseCode(), 302);
      EXPECT_NE(r->error().find("302"), std::string::npos) << r->error();
      EXPECT_EQ(r->GetResponseHeader("Location"), k.location);
    }
    auto heads = origin.Heads();
    // When the header was set, both hops to the origin must carry it, /start as well as /final.
    // Without it neither may.
    for (size_t i = originBefore; i < heads.size(); ++i) {
      EXPECT_EQ(heads[i].find("secret-key") != std::string::npos, k.withHeader) << heads[i];
    }
    auto got = other.Heads();
    for (size_t i = otherBefore; i < got.size(); ++i) {
      EXPECT_EQ(got[i].find("secret-key"), std::string::npos) << got[i];
    }
    if (!k.followed) { EXPECT_EQ(got.size(), otherBefore) << "the second server was reached"; }
  }
}

}  // namespace
