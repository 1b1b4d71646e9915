/*
 * Exercises the HTTP side of NetworkManager against loopback servers: the encrypted request
 * envelope, response decoding, plain and encrypted posts, downloads and the start-up script fetch.
 * The fixture puts GameMaster, TimeManager and NetworkManager on one object, because the envelope
 * draws on the configuration and the clock offset as well as the form. Requests finish through
 * callbacks or coroutines, so tests step frames until a result arrives before checking it. The
 * openssl tool serves as an independent check of the cipher and the digest.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/base/Paths.h"

#include "content/GameEncryption.h"
#include "engine/base/Platform.h"
#include "engine/base/Settings.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFile.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hex.h"
#include "engine/image/Texture2D.h"
#include "engine/web/WebTestServers.h"
#include "host/GameMaster.h"
#include "host/ScriptRuntime.h"
#include "host/TimeManager.h"
#include "net/EnterGateFetcher.h"
#include "net/NetworkManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/OpensslCli.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Must equal the key NetworkManager encrypts with, since the tests use it to open requests and to
// seal replies. Its 16 characters are the 16 bytes of an AES-128 key.
const std::string kKey = "Zv7Qm2Lx9Tc4Rb1K";

class NetworkHttpTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = GameObject::Create("GameMaster");
    GameConfig cfg;
    cfg.runMode = GameConfig::RunMode::BuildLocalTest;
    cfg.apiKey = "APIKEY";
    gm = root->AddComponent<GameMaster>(cfg);
    tm = root->AddComponent<TimeManager>();
    net = root->AddComponent<NetworkManager>();
  }
  // The fetcher is static state, so it is cleared here to keep it from reaching the next test.
  void TearDown() override {
    ScriptRuntime::SetFetcher(nullptr);
    EngineTest::TearDown();
  }
  // Returns the first match. The marker keeps an absent field distinct from one that is present
  // but empty.
  static std::string Field(const NetworkManager::Form& f, const std::string& name) {
    for (auto& [k, v] : f)
      if (k == name) return v;
    return "<missing>";
  }
  std::shared_ptr<GameObject> root;
  GameMaster* gm = nullptr;
  TimeManager* tm = nullptr;
  NetworkManager* net = nullptr;
  test::TempDir dir;
};

TEST_F(NetworkHttpTest, EnvelopeDecryptsWithOpensslAndItsTokenIsRecomputedIndependently) {
  REQUIRE_OPENSSL_CLI();
  tm->timeOffset = 1234;
  auto env = net->FormToRequestForm({{"deviceType", "ANDROID"}, {"note", "a b&c"}});
  ASSERT_EQ(env.size(), 4u);
  EXPECT_EQ(env[0].first, "data");
  EXPECT_EQ(env[1].first, "authToken");
  EXPECT_EQ(env[2].first, "timeStamp");
  EXPECT_EQ(env[3].first, "token");
  test::WriteAll(dir / "data.b64", Field(env, "data"));
  // The -K option takes the key in hex, and -A reads the base64 as a single line. The plain text
  // is URL-encoded, so the blank comes back as + and the & inside the value as %26, which keeps it
  // apart from the field separator.
  auto plain = test::RunCommand("openssl enc -d -aes-128-ecb -base64 -A -K " + crypto::HexEncode(kKey) + " -in " +
                                (dir / "data.b64"));
  EXPECT_EQ(plain.out, "deviceType=ANDROID&note=a+b%26c");
  int64_t n = std::stoll(Field(env, "timeStamp"));
  // The exact comparison needs GetTimeStamp to give the same value as when the envelope was built,
  // even though openssl ran in between.
  EXPECT_EQ(n, TimeManager::GetTimeStamp() + 1234);
  // Rebuilds the digest input from the sent timestamp. For 1767225701234 the division gives
  // 1767225701, adding 1024 gives 1767226725, and inserting the API key after four digits gives
  // 1767APIKEY226725.
  std::string s = std::to_string(n / 1000 + 1024);
  s.insert(4, "APIKEY");
  test::WriteAll(dir / "token.txt", s);
  auto md5 = test::RunCommand("openssl dgst -md5 -r " + (dir / "token.txt"));
  EXPECT_EQ(md5.out.substr(0, 32), Field(env, "authToken"));
}

// Callers can tell two failures apart: a non-zero code or a body that is not JSON gives an empty
// string, while data that cannot be decrypted under code 0 gives nullopt. With code 1 even a valid
// payload is withheld.
TEST_F(NetworkHttpTest, ResponseEnvelopeCases) {
  std::string payload = *GameEncryption::AesEncryptor_Base64("secret payload", kKey);
  EXPECT_EQ(net->GetResponseDecryptData(R"({"code":"0","msg":"","data":")" + payload + R"("})"), "secret payload");
  EXPECT_EQ(net->GetResponseDecryptData(R"({"code":"1","msg":"bad","data":")" + payload + R"("})"), "");
  EXPECT_EQ(net->GetResponseDecryptData(R"({"code":"0","data":"bm90IGVuY3J5cHRlZA=="})"), std::nullopt);
  test::LogCapture log;
  EXPECT_EQ(net->GetResponseDecryptData("<html>not json</html>"), "");
  EXPECT_TRUE(log.Contains("not JSON", LogType::Error));
}

TEST_F(NetworkHttpTest, PlainAndEnvelopePostsAgainstALoopbackServer) {
  test::HttpServer server;
  std::vector<std::string> paths;
  std::string lastBody;
  server.server().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    lastBody = req.body;
    res.set_content("ok:" + req.get_param_value("a"), "text/plain");
  });
  server.server().Get("/time", [&](const httplib::Request&, httplib::Response& res) {
    paths.push_back("/time");
    res.set_content("1767225700000", "text/plain");
  });
  server.server().Post("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  server.Start();
  std::string text, bytes, error;
  net->PostForm(
      server.Url("/echo"), {{"a", "1 2"}}, [&](const std::string& t) { text = t; },
      [&](const std::string& b) { bytes = b; });
  ASSERT_TRUE(StepUntil([&] { return !bytes.empty(); }));
  EXPECT_EQ(text, "ok:1 2");

  // Encrypted: the clock check runs first while the offset is 0.
  tm->checkTimeUrl = server.Url("/time");
  net->isEncrypt = true;
  net->token = "session-1";
  // Without this the text of the first post would satisfy the wait below at once. The server's
  // "ok:" prefix makes the new reply non-empty even if no plain "a" field arrives.
  text.clear();
  net->PostForm(server.Url("/echo"), {{"a", "x"}}, [&](const std::string& t) { text = t; });
  ASSERT_TRUE(StepUntil([&] { return !text.empty(); }));
  EXPECT_EQ(paths.size(), 1u);
  EXPECT_NE(tm->timeOffset, 0);
  EXPECT_NE(lastBody.find("token=session-1"), std::string::npos);
  // Comparing six leading digits lets the clock move on after the post. In a 13-digit millisecond
  // value they change only every 10,000 seconds.
  EXPECT_NE(lastBody.find("timeStamp=" + std::to_string(tm->Now()).substr(0, 6)), std::string::npos);

  net->PostForm(server.Url("/fail"), {}, nullptr, nullptr, [&](const std::string& e) { error = e; });
  ASSERT_TRUE(StepUntil([&] { return !error.empty(); }));
  EXPECT_NE(error.find("500"), std::string::npos);

  // The server is still running, so only the reachability setting can make this post fail.
  Platform::SetInternetReachability(NetworkReachability::NotReachable);
  error.clear();
  bool success = false;
  net->PostForm(
      server.Url("/echo"), {}, [&](const std::string&) { success = true; }, nullptr,
      [&](const std::string& e) { error = e; });
  Frames(2);
  EXPECT_EQ(error, "Disconnected！");
  EXPECT_FALSE(success);
}

TEST_F(NetworkHttpTest, DownloadsPicturesAndTheFeedbackMail) {
  std::string rgba(2 * 2 * 4, '\0');
  // Sets red and alpha of the first pixel and leaves the other three at zero, so a shifted or
  // flipped picture would fail the GetPixel check.
  rgba[0] = '\xff';
  rgba[3] = '\xff';
  std::string png = Texture2D(2, 2, rgba).EncodePng();
  test::HttpServer server;
  server.server().Get("/pic.png",
                      [&](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
  server.server().Get("/raw", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string("\0\1\2", 3), "x/y");
  });
  std::string versionQuery;
  server.server().Get("/game.ver.txt", [&](const httplib::Request& req, httplib::Response& res) {
    // The blank before the equals sign belongs to the parameter name and the one after it to the
    // value, hence "ver " here and " 1" below.
    versionQuery = req.get_param_value("ver ");
    res.set_content("v", "text/plain");
  });
  server.Start();
  // A blank in the URL (the version file's "?ver = 1") is sent as %20, as the downloaders send it.
  std::string version;
  net->Get(server.Url("/game.ver.txt?ver = 1"), false, [&](const std::string& b) { version = b; });
  std::shared_ptr<Texture2D> tex;
  std::string raw, error;
  net->GetPic(server.Url("/pic.png"), false, [&](std::shared_ptr<Texture2D> t) { tex = t; });
  net->Get(server.Url("/raw"), false, [&](const std::string& b) { raw = b; });
  net->GetPic(server.Url("/raw"), false, nullptr, [&](const std::string& e) { error = e; });
  // The four requests may finish in any order, so the wait covers them all. The raw bytes are no
  // picture, which makes the second GetPic end in its error callback.
  ASSERT_TRUE(StepUntil([&] { return tex && !raw.empty() && !error.empty() && !version.empty(); }));
  EXPECT_EQ(versionQuery, " 1");
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->GetPixel(0, 0), 0xff0000ffu);
  EXPECT_EQ(raw, std::string("\0\1\2", 3));
  Platform::SetAppVersion("2.3.4");
  EXPECT_EQ(NetworkManager::FeedbackMailUrl("42", "hello"),
            "mailto:support@example.com?subject=Feedback From Zimbrel Vivir Android V2.3.4-UID 42&body=hello");
  test::LogCapture log;
  net->SendEmail("42", "hello");
  EXPECT_TRUE(log.Contains("mailto:support@example.com"));
}

// A configuration server answering the start-up request with the given decrypted text.
struct ConfigServer {
  test::HttpServer server;
  std::string deviceType;
  explicit ConfigServer(std::function<std::string()> payload) {
    server.server().Post(
        "/api/app/config/appAssetConfig/", [this, payload](const httplib::Request& req, httplib::Response& res) {
          auto body = GameEncryption::AesDecryptor_Base64(req.get_param_value("data"), kKey).value_or("");
          deviceType = body;
          nlohmann::json j{{"code", "0"}, {"msg", ""}, {"data", *GameEncryption::AesEncryptor_Base64(payload(), kKey)}};
          res.set_content(j.dump(), "application/json");
        });
    server.Start();
    Settings::Set("startup.config_url", server.Url(""));
  }
};

struct Recorder : IScriptRuntime {
  std::vector<std::string> runs;
  void RunStartupScript(const std::string& code, const std::string&) override { runs.push_back(code); }
};

// The script is wrapped twice: a bundle built with its own key is base64-encoded, then sealed in
// the response envelope under kKey. The fetch has to undo both layers.
TEST_F(NetworkHttpTest, StartUpFetchOpensTheEncryptedBundleElseFallsBack) {
  BundleWriter w("entergate");
  std::string err;
  ASSERT_TRUE(w.Add("EnterGate", "text", "print('remote gate')", &err));
  std::string bundle = *w.Build("Rp7tKw2eYb9dXq4V", "", &err);
  std::string answer = crypto::Base64Encode(bundle);
  ConfigServer config([&] { return answer; });
  test::WriteAll(dir / "Resources/EnterGate.txt", "print('built-in')");
  Paths::SetStreamingAssetsPath(dir.path());
  Recorder rec;
  ScriptRuntime::Set(&rec);
  std::string out;
  // The coroutine writes its result into out, which therefore has to outlive it.
  gm->StartCoroutine(EnterGateFetcher::Shared().Fetch(*gm, out));
  ASSERT_TRUE(StepUntil([&] { return !out.empty(); }));
  EXPECT_EQ(out, "print('remote gate')");
  EXPECT_EQ(config.deviceType, "deviceType=ANDROID");
  // The bundle's key must not stay set after the fetch, where it would affect later bundle loads.
  EXPECT_FALSE(AssetBundle::HasDecryptKey());

  // 100 characters are ignored, 101 are unpacked (and fail here): both end in the built-in script.
  gm->gameConfig.useLocalAb = false;
  for (size_t len : {100u, 101u}) {
    answer = std::string(len, 'A');
    rec.runs.clear();
    // A new capture for each length keeps the error count of one round out of the other.
    test::LogCapture log;
    auto c = gm->StartCoroutine(gm->Init());
    ASSERT_TRUE(StepUntil([&] { return c.IsDone(); }));
    ASSERT_EQ(rec.runs.size(), 1u);
    EXPECT_EQ(rec.runs[0], "print('built-in')");
    EXPECT_TRUE(log.Contains("GameMaster->EnterGate string is empty or parse failed! use local!!!", LogType::Warning));
    EXPECT_EQ(log.Count(LogType::Error) > 0, len == 101) << len;  // only 101 characters are unpacked
  }
  // rec is a local object, so the runtime must drop its pointer before the test returns.
  ScriptRuntime::Set(nullptr);
}

}  // namespace
