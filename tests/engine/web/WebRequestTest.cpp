/*
 * Runs WebRequest against servers on the local machine and checks results, bodies, headers, errors
 * and the thread on which things happen. A test makes a request, gives it headers, a file,
 * observers and callbacks, sends it, and then steps frames until it is done. Bytes are taken in on
 * a transfer thread, where the observers run, while completion callbacks wait for the main
 * thread's next pump. For that reason results are read after the request has ended, and the
 * waiting loops are bounded by real time. Aborted and dropped requests leave the in-flight count
 * at once, which several tests use to tell that nothing is still running.
 */
#include "engine/web/WebRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "WebTestServers.h"
#include "engine/base/Ascii.h"
#include "engine/base/Settings.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/OpensslCli.h"
#include "support/TempDir.h"

using namespace engine;
using Result = WebRequest::Result;
using namespace std::chrono_literals;

namespace {

// Makes bytes that look random but are the same in every run, so a lost, repeated or misplaced
// piece of a body shows up in a comparison. A body of one repeated byte would hide a swap.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  uint32_t x = 12345;
  for (auto& c : s) {
    // The unsigned product wraps at 32 bits by design. The top byte is used because the low bits
    // of such a generator repeat quickly: the lowest byte has a period of just 256.
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// The fixture's server offers one path for each behaviour: plain answers, echoes, status codes,
// redirect chains, delays and large bodies. Handlers run on server threads and read big_ through
// this, so it must not change while the server runs.
class WebRequestTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& s = http_.server();
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Custom", "abc");
      res.set_header("X-Multi", "one");
      res.set_header("X-Multi", "two");
      res.set_content("hello world", "text/plain");
    });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      std::string out = "type=" + req.get_header_value("Content-Type") + "\n";
      // The server library has already decoded the form into params, so the answer shows the
      // decoded pairs next to the raw body.
      for (const auto& [k, v] : req.params) out += "param:" + k + "=" + v + "\n";
      out += "body=" + req.body;
      res.set_content(out, "text/plain");
    });
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("error page", "text/plain");
    });
    s.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      int n = std::stoi(req.matches[1]);
      // The number in the path is the number of redirects: /redirect/2 goes to /redirect/1 and
      // from there to /hello, which makes two.
      res.set_redirect(n > 1 ? "/redirect/" + std::to_string(n - 1) : "/hello");
      res.set_content("redirect body", "text/plain");
    });
    s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    s.Get("/to-file",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    // One second is long enough to act on a running transfer and short enough to wait for its end.
    // The pause of /hang outlasts the time-out set on it.
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      http_.Pause(1000ms);
      res.set_content("late", "text/plain");
    });
    s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      http_.Pause(10s);
      res.set_content("too late", "text/plain");
    });
    s.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      // The library calls the provider again with a higher offset until the whole length is
      // written. For big_ that is twelve pieces of 256 KiB and a last one of 123 bytes.
      res.set_content_provider(big_.size(), "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // Pieces with pauses, so that the client sees the body grow.
                                 size_t n = std::min<size_t>(length, 256 * 1024);
                                 sink.write(big_.data() + offset, n);
                                 http_.Pause(5ms);
                                 return true;
                               });
    });
    // The same bytes without pauses, for tests that want the data to come in as fast as possible.
    s.Get("/bulk", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(big_, "application/octet-stream");
    });
    http_.Start();
  }
  void TearDown() override {
    // The server stops first, since its handlers use members of this fixture.
    http_.Stop();
    EngineTest::TearDown();
  }

  // Steps frames until the request ends (real I/O: bounded by wall time).
  bool RunUntilDone(const std::shared_ptr<WebRequest>& r, std::chrono::seconds guard = 15s) {
    auto until = std::chrono::steady_clock::now() + guard;
    // Stepping is what completes a request, so the loop cannot just wait. It returns false when
    // the guard runs out first.
    while (!r->IsDone() && std::chrono::steady_clock::now() < until) {
      app().Step(1.0 / 60.0);
      std::this_thread::yield();
    }
    return r->IsDone();
  }

  // Sends the request and hands it back after its end, so a test can create and fetch in one
  // expression. A missed end is recorded as a failure but does not stop the test, so callers still
  // check the result.
  std::shared_ptr<WebRequest> Fetch(std::shared_ptr<WebRequest> r) {
    r->SendWebRequest();
    EXPECT_TRUE(RunUntilDone(r)) << r->url();
    return r;
  }

  test::HttpServer http_;
  // The extra 123 bytes keep the size from being a multiple of the piece size, so the short last
  // piece is tested too.
  std::string big_ = Pattern(3 * 1024 * 1024 + 123);
};

TEST_F(WebRequestTest, GetReturnsBodyStatusAndHeaders) {
  auto r = WebRequest::Get(http_.Url("/hello"));
  int calls = 0;
  // The callback is given the request itself, already marked as done.
  r->OnComplete([&](WebRequest& done) {
    ++calls;
    EXPECT_EQ(&done, r.get());
    EXPECT_TRUE(done.isDone());
  });
  EXPECT_EQ(r->result(), Result::InProgress);
  // Sending returns the same request, which lets a routine write co_await on the call. It is not
  // done yet: that needs a pump, even if the server answers at once.
  EXPECT_EQ(r->SendWebRequest(), r);
  EXPECT_FALSE(r->IsDone());
  ASSERT_TRUE(RunUntilDone(r));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r->result(), Result::Success) << r->error();
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->text(), "hello world");
  EXPECT_EQ(r->data(), "hello world");
  EXPECT_EQ(r->downloadedBytes(), 11u);
  EXPECT_EQ(r->downloadProgress(), 1.0f);
  // A request without a body counts as fully uploaded.
  EXPECT_EQ(r->uploadProgress(), 1.0f);
  // Header names are looked up without regard to case. Repeated headers are joined with a comma
  // and a space in the order received, and a missing one gives an empty string.
  EXPECT_EQ(r->GetResponseHeader("x-custom"), "abc");
  EXPECT_EQ(r->GetResponseHeader("CONTENT-TYPE"), "text/plain");
  EXPECT_EQ(r->GetResponseHeader("X-Multi"), "one, two");
  EXPECT_EQ(r->GetResponseHeader("X-Missing"), "");
  bool sawLength = false;
  for (const auto& [name, value] : r->GetResponseHeaders())
    if (name == "Content-Length") sawLength = value == "11";
  EXPECT_TRUE(sawLength);
  // More frames after the end must not run the callback again.
  Frames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(WebRequest::InFlightCount(), 0u);
}

TEST_F(WebRequestTest, FormIsUrlEncodedInOrderAndDecodesOnTheServer) {
  // The values cover the characters with a meaning in a form body, bytes outside ASCII and an
  // empty value.
  WebForm form = {{"plus", "a+b"},        {"amp", "x&y=z"}, {"utf8", "h\xC3\xA9llo \xE6\x97\xA5\xE6\x9C\xAC"},
                  {"space", "two words"}, {"pct", "100%"},  {"empty", ""}};
  auto r = Fetch(WebRequest::Post(http_.Url("/echo"), form));
  ASSERT_EQ(r->result(), Result::Success) << r->error();
  const std::string& t = r->text();
  EXPECT_NE(t.find("type=application/x-www-form-urlencoded\n"), std::string::npos) << t;
  // Pairs keep the order of the form. A space becomes a plus sign, so a real plus has to be
  // escaped as %2B; bytes of UTF-8 text are escaped one by one, as %C3%A9 for the two bytes of one
  // letter.
  EXPECT_NE(
      t.find("body=plus=a%2Bb&amp=x%26y%3Dz&utf8=h%C3%A9llo+%E6%97%A5%E6%9C%AC&space=two+words&pct=100%25&empty="),
      std::string::npos)
      << t;
  for (const auto& [name, value] : form)
    EXPECT_NE(t.find("param:" + name + "=" + value + "\n"), std::string::npos) << name;
  EXPECT_EQ(r->uploadProgress(), 1.0f);
}

TEST_F(WebRequestTest, UrlEncodeKeepsOnlyUnreservedBytes) {
  // Letters, digits and the four marks * - . _ stay as they are. The explicit length 3 keeps the
  // zero byte in the string, which would otherwise end at it.
  struct Case {
    std::string in, out;
  } cases[] = {{"A", "A"},
               {"\t", "%09"},
               {" ", "+"},
               {"*-._", "*-._"},
               {"~!'()", "%7E%21%27%28%29"},
               {"\xFF", "%FF"},
               {std::string("a\0b", 3), "a%00b"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(WebRequest::UrlEncode(c.in), c.out) << c.in;
  EXPECT_EQ(WebRequest::EncodeForm({{"a b", "1"}, {"c", "&"}}), "a+b=1&c=%26");
}

TEST_F(WebRequestTest, RawPostSendsBytesAndContentType) {
  // Ten bytes: seven of JSON, then 0, 1 and 255. The length is given because the body holds a zero
  // byte, and it must arrive unchanged and unescaped.
  std::string body("{\"k\":1}\0\x01\xFF", 10);
  auto r = Fetch(WebRequest::PostRaw(http_.Url("/echo"), body, "application/json"));
  ASSERT_EQ(r->result(), Result::Success) << r->error();
  EXPECT_EQ(r->text(), "type=application/json\nbody=" + body);
}

TEST_F(WebRequestTest, RequestHeadersAreSentAndInjectionIsRefused) {
  test::LogCapture log;
  // This server records the request as it came over the wire, so the exact header lines can be
  // checked.
  test::RawServer raw("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  auto r = WebRequest::Get(raw.Url("/h"));
  EXPECT_TRUE(r->SetRequestHeader("X-Token", "abc"));
  EXPECT_TRUE(r->SetRequestHeader("x-token", "def"));  // replaces
  EXPECT_TRUE(r->SetRequestHeader("X-Empty", ""));
  // A line break in a value would start a header line of its own, so the call is refused and the
  // request keeps its other headers.
  EXPECT_FALSE(r->SetRequestHeader("X-Bad", "v\r\nX-Injected: 1"));
  EXPECT_FALSE(r->SetRequestHeader("Bad Name", "v"));
  EXPECT_FALSE(r->SetRequestHeader("X-Bad:", "v"));
  EXPECT_FALSE(r->SetRequestHeader("", "v"));
  EXPECT_TRUE(log.Contains("invalid header name", LogType::Error));
  Fetch(r);
  ASSERT_EQ(r->result(), Result::Success) << r->error();
  const std::string& head = raw.Received();
  EXPECT_TRUE(head.starts_with("GET /h HTTP/1.1\r\n")) << head;
  // The second call replaced the value but kept the spelling of the name from the first. An empty
  // value is still sent, as a name with a colon and nothing after it.
  EXPECT_NE(head.find("\r\nX-Token: def\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nX-Empty:\r\n"), std::string::npos) << head;
  for (const char* absent : {"abc", "Injected", "X-Bad", "Bad Name", "Expect"})
    EXPECT_EQ(head.find(absent), std::string::npos) << absent << "\n" << head;
  // Headers are closed once the request was sent.
  EXPECT_FALSE(r->SetRequestHeader("X-Late", "1"));
}

TEST_F(WebRequestTest, HttpErrorStatusIsProtocolErrorAndLeavesTheFileAlone) {
  struct Case {
    int code;
    std::string error;
  } cases[] = {{404, "HTTP/1.1 404 Not Found"}, {500, "HTTP/1.1 500 Internal Server Error"}};
  test::TempDir dir;
  for (const auto& c : cases) {
    auto r = WebRequest::Get(http_.Url("/status/" + std::to_string(c.code)));
    // With an error status the body goes to text() instead of the file, so an error page cannot
    // end up as the downloaded file.
    r->SetDownloadFile(dir / "out.bin");
    Fetch(r);
    EXPECT_EQ(r->result(), Result::ProtocolError) << c.code;
    EXPECT_EQ(r->responseCode(), c.code);
    EXPECT_EQ(r->error(), c.error);
    EXPECT_EQ(r->text(), "error page");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bin"));
  }
  // A status line without a reason phrase (as in HTTP/2) still names the status.
  test::RawServer raw("HTTP/1.1 503\r\nContent-Length: 0\r\n\r\n");
  auto r = Fetch(WebRequest::Get(raw.Url("/")));
  EXPECT_EQ(r->result(), Result::ProtocolError);
  // The missing reason phrase is filled in from the status code.
  EXPECT_EQ(r->error(), "HTTP/1.1 503 Service Unavailable");
}

TEST_F(WebRequestTest, ConnectionRefusedIsConnectionError) {
  int port = 0;
  // Holding the socket keeps the port reserved, so no other program can start to listen on it
  // while the connection is tried. It is closed after the fetch for that reason.
  int fd = test::ListenLoopback(&port, 0);  // bound, not listening
  auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/");
  int calls = 0;
  r->OnComplete([&](WebRequest&) { ++calls; });
  Fetch(r);
  ::close(fd);
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_FALSE(r->error().empty());
  EXPECT_EQ(r->responseCode(), 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(WebRequestTest, TimeoutIsConnectionErrorWithTimeoutText) {
  auto r = WebRequest::Get(http_.Url("/hang"));
  // The whole request gets 1 second against a pause of 10. The bound of 5 seconds below shows that
  // the time-out ended it and not the server.
  r->SetTimeout(1);
  EXPECT_EQ(r->timeout(), 1);
  auto start = std::chrono::steady_clock::now();
  Fetch(r);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_NE(AsciiToLower(r->error()).find("timed out"), std::string::npos) << r->error();
}

TEST_F(WebRequestTest, BodyStreamsToFileWithRisingProgress) {
  test::TempDir dir;
  auto r = WebRequest::Get(http_.Url("/big"));
  r->SetDownloadFile(dir / "big.bin");
  r->SendWebRequest();
  std::vector<float> seen;
  auto until = std::chrono::steady_clock::now() + 20s;
  // The loop is written out here because progress has to be sampled after each step. The last
  // sample follows the step that finished the request, so it must be exactly 1.
  while (!r->IsDone() && std::chrono::steady_clock::now() < until) {
    app().Step(1.0 / 60.0);
    seen.push_back(r->downloadProgress());
  }
  ASSERT_TRUE(r->IsDone());
  ASSERT_EQ(r->result(), Result::Success) << r->error();
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
  EXPECT_EQ(seen.back(), 1.0f);
  EXPECT_EQ(r->downloadedBytes(), big_.size());
  // A body written to a file is not kept in memory as well.
  EXPECT_TRUE(r->text().empty());
  EXPECT_EQ(test::ReadAll(dir / "big.bin"), big_);
}

// Each stored count comes off the main thread once the piece is in the file itself (another
// thread reading the file sees it, nothing waits in a buffer of the process), rising to the
// whole body; bodies kept in memory and error pages report nothing.
TEST_F(WebRequestTest, StoredCountsFollowWhatIsInTheFile) {
  test::TempDir dir;
  const std::string path = dir / "big.bin";
  const auto mainThread = std::this_thread::get_id();
  // A plain vector is enough, because the main thread looks at it only after the request has
  // ended. The flags are atomic.
  std::vector<int64_t> stored;  // the transfer thread's until the request ends
  std::atomic<bool> onMain{false}, fileBehind{false};
  auto big = WebRequest::Get(http_.Url("/big"));
  big->SetDownloadFile(path);
  big->SetStoredObserver([&](int64_t n) {
    if (std::this_thread::get_id() == mainThread) onMain = true;
    std::error_code ec;
    // The file is measured through its path, not through the writer, so bytes still held in a
    // buffer would make it shorter than the count. A failed size query also counts as behind.
    if (static_cast<int64_t>(std::filesystem::file_size(path, ec)) != n || ec) fileBehind = true;
    stored.push_back(n);
  });
  std::atomic<int> others{0};
  auto page = WebRequest::Get(http_.Url("/status/404"));
  page->SetDownloadFile(dir / "page.bin");
  auto memory = WebRequest::Get(http_.Url("/hello"));
  // The loops go over pointers so that the shared pointers are used in place and not copied.
  for (auto* r : {&page, &memory}) (*r)->SetStoredObserver([&](int64_t) { ++others; });
  for (auto* r : {&big, &page, &memory}) (*r)->SendWebRequest();
  for (auto* r : {&big, &page, &memory}) ASSERT_TRUE(RunUntilDone(*r));
  ASSERT_EQ(big->result(), Result::Success) << big->error();
  // With a single count the check for rising order would prove nothing.
  ASSERT_GT(stored.size(), 1u);
  EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end()));
  EXPECT_EQ(stored.back(), static_cast<int64_t>(big_.size()));
  EXPECT_FALSE(fileBehind);
  EXPECT_FALSE(onMain);
  EXPECT_EQ(page->result(), Result::ProtocolError);
  EXPECT_EQ(memory->result(), Result::Success);
  EXPECT_EQ(others, 0);
}

// Bodies are taken in on the transfer thread while no frame runs; the end is seen by the main
// thread only at the next pump, where the callbacks run. The body observer runs off it.
TEST_F(WebRequestTest, BodiesArriveWithoutFramesAndTheEndIsSeenAtTheNextPump) {
  test::TempDir dir;
  auto toMemory = WebRequest::Get(http_.Url("/bulk"));
  auto toFile = WebRequest::Get(http_.Url("/bulk"));
  toFile->SetDownloadFile(dir / "bulk.bin");
  std::atomic<bool> observedOnMain{false};
  const auto mainThread = std::this_thread::get_id();
  toFile->SetBodyObserver([&](std::string_view, std::string*) {
    if (std::this_thread::get_id() == mainThread) observedOnMain = true;
    return true;
  });
  std::vector<std::thread::id> callbackThreads;
  for (auto* r : {&toMemory, &toFile})
    (*r)->OnComplete([&](WebRequest&) { callbackThreads.push_back(std::this_thread::get_id()); });
  toMemory->SendWebRequest();
  toFile->SendWebRequest();
  auto until = std::chrono::steady_clock::now() + 15s;
  // No frame is stepped in this loop. The byte counts are the one thing here that moves while the
  // transfer runs, and they reach the full size without the main thread's help.
  while ((toMemory->downloadedBytes() < big_.size() || toFile->downloadedBytes() < big_.size()) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  ASSERT_EQ(toFile->downloadedBytes(), big_.size());
  ASSERT_EQ(toMemory->downloadedBytes(), big_.size());
  // All bytes are in, yet the request still counts as running, since no pump has taken its end.
  EXPECT_FALSE(toMemory->IsDone());
  EXPECT_EQ(toMemory->result(), Result::InProgress);
  EXPECT_TRUE(toMemory->text().empty());  // the body is the transfer thread's until the end
  EXPECT_TRUE(toMemory->GetResponseHeaders().empty());
  EXPECT_TRUE(callbackThreads.empty());
  ASSERT_TRUE(RunUntilDone(toMemory));
  ASSERT_TRUE(RunUntilDone(toFile));
  ASSERT_EQ(toMemory->result(), Result::Success) << toMemory->error();
  ASSERT_EQ(toFile->result(), Result::Success) << toFile->error();
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of data.
  EXPECT_TRUE(toMemory->data() == big_);
  EXPECT_TRUE(test::ReadAll(dir / "bulk.bin") == big_);
  EXPECT_EQ(toMemory->GetResponseHeader("Content-Length"), std::to_string(big_.size()));
  EXPECT_FALSE(observedOnMain);
  // Two callbacks, one for each request, and both on the thread that steps the frames.
  EXPECT_EQ(callbackThreads, std::vector<std::thread::id>(2, mainThread));
}

// New requests and aborts keep arriving while large bodies stream in: the streaming transfers
// step aside for them between reads and go on later, and every body still arrives whole, in
// order, once (the abort also hits transfers that are waiting to go on; run under ASan in CI).
TEST_F(WebRequestTest, BodiesStayWholeWhileNewRequestsAndAbortsInterruptTheirReads) {
  test::TempDir dir;
  std::vector<std::shared_ptr<WebRequest>> bulk;
  // All four strings exist before the transfers start. Each observer appends to its own one, so
  // the vector itself does not change under them.
  std::vector<std::string> seen(4);
  for (int i = 0; i < 4; ++i) {
    auto r = WebRequest::Get(http_.Url("/bulk"));
    // Odd transfers go to a file and even ones stay in memory, so both ways of storing are
    // interrupted.
    if (i % 2 == 1) r->SetDownloadFile(dir / ("bulk" + std::to_string(i)));
    r->SetBodyObserver([&seen, i](std::string_view piece, std::string*) {
      seen[i].append(piece);
      return true;
    });
    r->SendWebRequest();
    bulk.push_back(r);
  }
  std::vector<std::shared_ptr<WebRequest>> small;
  int aborts = 0;
  auto until = std::chrono::steady_clock::now() + 15s;
  auto allDone = [&] { return std::all_of(bulk.begin(), bulk.end(), [](const auto& r) { return r->IsDone(); }); };
  while (!allDone() && std::chrono::steady_clock::now() < until) {
    auto hello = WebRequest::Get(http_.Url("/hello"));
    hello->SendWebRequest();
    small.push_back(hello);
    auto dropped = WebRequest::Get(http_.Url("/bulk"));
    dropped->SendWebRequest();
    // The wait before the abort goes from 0 to 450 microseconds in steps of 50 and then starts
    // over, so aborts hit transfers at different stages.
    auto spin = std::chrono::steady_clock::now() + std::chrono::microseconds(aborts % 10 * 50);
    while (std::chrono::steady_clock::now() < spin) std::this_thread::yield();
    dropped->Abort();
    ++aborts;
    app().Step(1.0 / 60.0);
  }
  ASSERT_TRUE(allDone());
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(bulk[i]->result(), Result::Success) << bulk[i]->error();
    // Equality with the source rules out missing, doubled and reordered pieces at once; the size
    // is printed to show which kind of failure it was.
    EXPECT_TRUE(seen[i] == big_) << i << ": " << seen[i].size() << " bytes seen";
    if (i % 2 == 1) EXPECT_TRUE(test::ReadAll(dir / ("bulk" + std::to_string(i))) == big_) << i;
    else EXPECT_TRUE(bulk[i]->data() == big_) << i;
  }
  // The small requests of the last rounds may still be running when the large bodies are done.
  for (const auto& r : small) ASSERT_TRUE(RunUntilDone(r));
  for (const auto& r : small) EXPECT_EQ(r->text(), "hello world") << r->error();
  // Without this the test would also pass if the bodies had finished before anything interrupted
  // them.
  EXPECT_GT(aborts, 0);
}

// Aborts and drops at every moment of a short transfer's life, also while the transfer thread
// is finishing it: an abort always wins over a completion the main thread has not taken, its
// one callback says so, and a dropped request never calls back (run under ASan in CI).
TEST_F(WebRequestTest, AbortOrDropRacingTheEndOfATransferIsClean) {
  int aborted = 0, wrongAbort = 0, droppedCalls = 0;
  for (int i = 0; i < 150; ++i) {
    auto r = WebRequest::Get(http_.Url("/hello"));
    // The three ways to end a request take turns, so each gets 50 of the 150 rounds: 0 aborts, 1
    // disposes and 2 drops the last reference. The wait below grows by 40 microseconds every third
    // round up to 960, so each way meets each of the 25 delays twice.
    const int how = i % 3;
    r->OnComplete([&, how](WebRequest& done) {
      if (how == 0) {
        ++aborted;
        if (done.error() != "Request aborted") ++wrongAbort;
      } else {
        ++droppedCalls;
      }
    });
    r->SendWebRequest();
    // Anything from at once to well after the answer came in, without a pump in between.
    auto spin = std::chrono::steady_clock::now() + std::chrono::microseconds((i / 3) % 25 * 40);
    while (std::chrono::steady_clock::now() < spin) std::this_thread::yield();
    if (how == 0) {
      r->Abort();
      EXPECT_TRUE(r->IsDone());
    } else if (how == 1) {
      r->Dispose();
    } else {
      // This is the last reference because the callback does not hold the request. A shared
      // pointer captured there would keep it alive and the transfer running.
      r.reset();
    }
    // The request is out of the count at once, before any pump.
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    Frames(1);
  }
  // One callback for each aborted round, and none for the other hundred.
  EXPECT_EQ(aborted, 50);
  EXPECT_EQ(wrongAbort, 0);
  EXPECT_EQ(droppedCalls, 0);
}

TEST_F(WebRequestTest, EmptyBodyStillCreatesTheFileAndAnUnwritablePathFails) {
  test::TempDir dir;
  auto r = WebRequest::Get(http_.Url("/empty"));
  // No piece of a body arrives here, so the file has to be created without any write.
  r->SetDownloadFile(dir / "empty.bin");
  Fetch(r);
  EXPECT_EQ(r->result(), Result::Success) << r->error();
  EXPECT_TRUE(std::filesystem::exists(dir / "empty.bin"));

  auto bad = WebRequest::Get(http_.Url("/empty"));
  // Missing parent folders are not created. The failure is reported as a data error that names the
  // path, although the server answered properly.
  bad->SetDownloadFile(dir / "missing/dir/x.bin");
  Fetch(bad);
  EXPECT_EQ(bad->result(), Result::DataProcessingError);
  EXPECT_NE(bad->error().find("missing/dir/x.bin"), std::string::npos) << bad->error();
}

TEST_F(WebRequestTest, ConnectionDroppedMidBodyIsAnErrorAndKeepsThePartialFile) {
  test::TempDir dir;
  // The head promises 100000 bytes but 1000 follow before the connection closes. Progress
  // therefore stops at 1000 / 100000, which is 0.01.
  test::RawServer raw("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'x'));
  auto r = WebRequest::Get(raw.Url("/"));
  r->SetDownloadFile(dir / "part.bin");
  Fetch(r);
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_FALSE(r->error().empty());
  EXPECT_EQ(r->downloadedBytes(), 1000u);
  EXPECT_NEAR(r->downloadProgress(), 0.01f, 1e-6);
  // What arrived before the break stays in the file, so a file on disk does not mean that the
  // download succeeded.
  EXPECT_EQ(test::ReadAll(dir / "part.bin"), std::string(1000, 'x'));
}

TEST_F(WebRequestTest, RedirectsAreFollowedUpToFiveAndOnlyToHttp) {
  auto ok = Fetch(WebRequest::Get(http_.Url("/redirect/5")));
  EXPECT_EQ(ok->result(), Result::Success) << ok->error();
  EXPECT_EQ(ok->text(), "hello world");  // bodies of the redirects are not kept
  // The headers of the redirects are dropped too: what can be read belongs to the last answer.
  EXPECT_EQ(ok->GetResponseHeader("Location"), "");
  EXPECT_EQ(ok->GetResponseHeader("X-Custom"), "abc");

  // Six redirects are one too many, and a file address is refused both as the target of a redirect
  // and as the request's own URL.
  for (std::string url : {http_.Url("/redirect/6"), http_.Url("/to-file"), std::string("file:///etc/hostname")}) {
    auto r = Fetch(WebRequest::Get(url));
    EXPECT_EQ(r->result(), Result::ConnectionError) << url;
    EXPECT_TRUE(r->text().empty()) << url;
  }
}

TEST_F(WebRequestTest, AbortAndDropStopARunningTransfer) {
  auto r = WebRequest::Get(http_.Url("/slow"));
  int calls = 0;
  r->OnComplete([&](WebRequest& done) {
    ++calls;
    EXPECT_EQ(done.error(), "Request aborted");
  });
  r->SendWebRequest();
  Frames(3);
  EXPECT_EQ(WebRequest::InFlightCount(), 1u);
  // The abort settles the state immediately, but its callback waits for the pump, so no callback
  // runs inside Abort itself.
  r->Abort();
  EXPECT_TRUE(r->IsDone());
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_EQ(WebRequest::InFlightCount(), 0u);
  EXPECT_EQ(calls, 0);  // delivered by the pump
  Frames(2);
  EXPECT_EQ(calls, 1);
  // Aborting a finished request does nothing, and the callback is not repeated.
  r->Abort();
  Frames(1);
  EXPECT_EQ(calls, 1);

  bool called = false;
  auto dropped = WebRequest::Get(http_.Url("/slow"));
  dropped->OnComplete([&](WebRequest&) { called = true; });
  dropped->SendWebRequest();
  Frames(3);
  // Releasing the last reference stops the transfer. Unlike an abort, this and Dispose are silent:
  // their callbacks do not run.
  dropped.reset();
  EXPECT_EQ(WebRequest::InFlightCount(), 0u);

  auto disposed = WebRequest::Get(http_.Url("/slow"));
  disposed->OnComplete([&](WebRequest&) { called = true; });
  disposed->SendWebRequest();
  Frames(3);
  disposed->Dispose();
  EXPECT_TRUE(disposed->IsDone());
  EXPECT_EQ(WebRequest::InFlightCount(), 0u);
  Frames(3);
  EXPECT_FALSE(called);
}

// The URL is taken by value because the routine outlives the call that started it. The two
// pointers are written after the wait, so their targets must live as long as the routine does.
Routine FetchInRoutine(std::string url, std::string* out, bool* resumed) {
  // The routine's frame holds the one reference to the request, so destroying the frame also drops
  // the transfer.
  auto r = WebRequest::Get(std::move(url));
  co_await r->SendWebRequest();
  *resumed = true;
  *out = r->IsDone() ? r->text() : "not done";
}

TEST_F(WebRequestTest, RoutineAwaitsARequestAndStoppingItEndsTheTransfer) {
  std::string body;
  bool resumed = false;
  app().Routines().Start(FetchInRoutine(http_.Url("/hello"), &body, &resumed), nullptr);
  auto until = std::chrono::steady_clock::now() + 15s;
  while (!resumed && std::chrono::steady_clock::now() < until) app().Step(1.0 / 60.0);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(body, "hello world");

  resumed = false;
  Coroutine c = app().Routines().Start(FetchInRoutine(http_.Url("/slow"), &body, &resumed), nullptr);
  Frames(3);
  EXPECT_EQ(WebRequest::InFlightCount(), 1u);
  // Stopping the routine during its wait releases the request. The lines after co_await do not
  // run, so resumed stays false.
  app().Routines().Stop(c);
  Frames(1);
  EXPECT_EQ(WebRequest::InFlightCount(), 0u);
  EXPECT_FALSE(resumed);
}

TEST_F(WebRequestTest, FramesStayShortWhileTheServerIsSlow) {
  auto r = WebRequest::Get(http_.Url("/slow"));
  r->SendWebRequest();
  auto until = std::chrono::steady_clock::now() + 15s;
  std::chrono::steady_clock::duration longest{};
  int frames = 0;
  while (!r->IsDone() && std::chrono::steady_clock::now() < until) {
    auto t0 = std::chrono::steady_clock::now();
    app().Step(1.0 / 60.0);
    // The longest single step is measured, not the average, since one blocking call would be lost
    // among many short frames.
    longest = std::max(longest, std::chrono::steady_clock::now() - t0);
    ++frames;
    std::this_thread::sleep_for(1ms);  // a frame's worth of other work
  }
  EXPECT_EQ(r->result(), Result::Success) << r->error();
  // During the server's pause of 1 second this asks for more than 100 steps. A step that waited
  // for the network would break this bound or the next one.
  EXPECT_GT(frames, 100);
  EXPECT_LT(longest, 100ms);
}

TEST_F(WebRequestTest, SetupMistakesEndTheRequestAtTheNextPump) {
  test::LogCapture log;
  // The method contains spaces and a line break, which would change the request line, so nothing
  // is sent.
  auto badMethod = WebRequest::Create("GET /x HTTP/1.1\r\n", http_.Url("/hello"));
  int calls = 0;
  badMethod->OnComplete([&](WebRequest&) { ++calls; });
  badMethod->SendWebRequest();
  // A mistake in the setup is known at once, but its callback still waits for the pump, as for any
  // other request. Code after the send therefore runs before the callback here too.
  EXPECT_TRUE(badMethod->IsDone());
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(badMethod->result(), Result::ConnectionError);
  EXPECT_TRUE(log.Contains("invalid request method", LogType::Error));

  // A callback added after the end still runs, once, and a throwing one is logged.
  badMethod->OnComplete([&](WebRequest&) {
    ++calls;
    throw std::runtime_error("boom");
  });
  // The late callback is run by the pump, which catches its exception and logs it. The count of 2
  // is one call from each of the two callbacks.
  Frames(2);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(log.Contains("boom", LogType::Exception));
}

// TLS peers and host names are verified; web.ca_bundle adds a trusted CA.
TEST_F(WebRequestTest, TlsPeerAndHostNameAreVerified) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  // Makes a self-signed certificate for the given alternative name, with files called after the
  // first argument. The assertion inside leaves only this lambda, not the test.
  auto makeCert = [&](const std::string& name, const std::string& san) {
    std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=" + name +
        " -addext subjectAltName=" + san + " -keyout " + (dir / name + ".key") + " -out " + (dir / name + ".pem");
    ASSERT_EQ(test::RunCommand(cmd).code, 0) << cmd;
  };
  makeCert("loopback", "IP:127.0.0.1");
  makeCert("elsewhere", "DNS:elsewhere.invalid");
  struct Case {
    std::string cert;
    bool trust;
    Result expect;
  } cases[] = {{"loopback", false, Result::ConnectionError},
               {"loopback", true, Result::Success},
               {"elsewhere", true, Result::ConnectionError}};
  // The first case fails because nothing vouches for the certificate and the second passes once it
  // is trusted. The third is trusted as well, but it names another host than the one connected to.
  for (const auto& c : cases) {
    test::TlsServer tls(dir / c.cert + ".pem", dir / c.cert + ".key");
    ASSERT_TRUE(tls.ready());
    // A self-signed certificate is its own issuer, so the certificate file itself can serve as the
    // CA bundle.
    Settings::Set("web.ca_bundle", c.trust ? dir / c.cert + ".pem" : "");
    auto r = Fetch(WebRequest::Get(tls.Url()));
    EXPECT_EQ(r->result(), c.expect) << c.cert << " trust=" << c.trust << " " << r->error();
    if (c.expect == Result::Success) { EXPECT_EQ(r->responseCode(), 200); }
  }
  // Settings outlast the test, so the added CA is taken out again.
  Settings::Set("web.ca_bundle", "");
}

}  // namespace
