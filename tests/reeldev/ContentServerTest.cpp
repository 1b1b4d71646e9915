// The content server: files under the downloader's URL layout, injected faults, path escapes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ReeldevProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Makes test content in which a byte depends on its index alone: 7, 138, 13 and so on. Because 131
// is odd, 256 successive bytes are all different before the pattern repeats. A shorter result is a
// prefix of a longer one, so Bytes(5000) is exactly the first half of Bytes(10000); the fault
// tests rely on that.
std::string Bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return s;
}

// The server is shared by the suite, and so are the faults injected into it. Tests that inject
// faults work on the two files created here and expect no faults from elsewhere.
class ContentServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    fs::path root = fs::path(dir_->path()) / "content";
    fs::create_directories(root / "game");
    test::WriteAll((root / "game.ver.txt").string(), "game|3|1|10000\ngame/lua.abpack|x|10000\n");
    test::WriteAll((root / "game/lua.abpack").string(), Bytes(10000));
    // Lies beside the content folder, one level above what may be served. The escape test looks
    // for this text in the answers.
    test::WriteAll(*dir_ / "secret.txt", "outside the content folder");
    // Two links that look alike from the URL: the first leads out of the content folder, the
    // second to a file within it.
    fs::create_symlink(fs::path(dir_->path()) / "secret.txt", root / "leak.txt");
    fs::create_symlink(root / "game.ver.txt", root / "alias.txt");
    server_ = new test::ReeldevProcess(*dir_,
                                       "[content]\n"
                                       "root = \"content\"\n"
                                       "prefix = \"/cdn/\"\n");
    ASSERT_TRUE(server_->started());
  }
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }
  // Runs before each test and clears the faults an earlier one left behind, for example one with a
  // count that was not used up.
  void SetUp() override { httplib::Client(host_, server_->port()).Delete("/__reeldev/fault"); }

  static httplib::Result Get(const std::string& path) {
    httplib::Client cli(host_, server_->port());
    // There is no Android/version_3 folder under the root. In this layout the server drops those
    // two parts of the URL and looks up the rest.
    return cli.Get(("/cdn/Android/version_3/" + path).c_str());
  }
  // Sends one fault to the admin endpoint and waits for its answer, so the fault is in force
  // before the caller makes the request it is meant for.
  static void SetFault(const nlohmann::json& fault) {
    httplib::Client cli(host_, server_->port());
    auto res = cli.Post("/__reeldev/fault", fault.dump(), "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
  }

  static inline const std::string host_ = "127.0.0.1";
  static inline test::TempDir* dir_ = nullptr;
  static inline test::ReeldevProcess* server_ = nullptr;
};

TEST_F(ContentServerTest, ServesFilesWithTheirLength) {
  auto res = Get("game/lua.abpack");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, Bytes(10000));
  EXPECT_EQ(res->get_header_value("Content-Length"), "10000");

  EXPECT_EQ(Get("missing.bin")->status, 404);
  EXPECT_EQ(Get("game")->status, 404);  // a folder is no file
  // Any version maps to the same folder.
  httplib::Client cli(host_, server_->port());
  EXPECT_EQ(cli.Get("/cdn/Android/version_99/game/lua.abpack")->status, 200);
  // The file exists, but the path does not begin with the configured prefix, so the content server
  // does not answer it.
  EXPECT_EQ(cli.Get("/elsewhere/Android/version_3/game/lua.abpack")->status, 404);
}

TEST_F(ContentServerTest, VersionFileQueryIsIgnored) {
  std::string ver = test::ReadAll(*dir_ / "content/game.ver.txt");
  // One query has encoded spaces around its equals sign and another carries an extra parameter;
  // the same bytes must come back for all three.
  for (const char* query : {"?ver%20=%203", "?ver=3", "?ver%20=%20anything&x=1"}) {
    SCOPED_TRACE(query);
    auto a = test::RawGet(server_->port(), std::string("/cdn/Android/version_3/game.ver.txt") + query);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, ver);
  }
}

TEST_F(ContentServerTest, FaultsFromTheAdminEndpoint) {
  const std::string original = Bytes(10000);
  // Each check receives the first answer after its fault was set. The lambdas refer to original,
  // which outlives them in this test.
  struct Case {
    const char* fault;
    std::function<void(const httplib::Result&)> check;
  } cases[] = {
      {"truncate",
       [&](const httplib::Result& r) {
         ASSERT_TRUE(r);
         EXPECT_EQ(r->status, 200);
         // Half of 10000 bytes. Content-Length is lowered to match, so the answer is complete as
         // HTTP and the loss shows up only when the size or content is compared.
         EXPECT_EQ(r->body, original.substr(0, 5000));
         EXPECT_EQ(r->get_header_value("Content-Length"), "5000");
       }},
      {"corrupt",
       [&](const httplib::Result& r) {
         ASSERT_TRUE(r);
         EXPECT_EQ(r->status, 200);
         // The size stays the same, so a client that compares lengths alone would accept this
         // file.
         EXPECT_EQ(r->body.size(), original.size());
         EXPECT_NE(r->body, original);
       }},
      {"500",
       [&](const httplib::Result& r) {
         ASSERT_TRUE(r);
         EXPECT_EQ(r->status, 500);
       }},
      {"drop",
       [&](const httplib::Result& r) {
         // Headers promise the whole file; the connection ends half way.
         EXPECT_FALSE(r);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // A count of 1 limits the fault to the next request for this path, which leaves the one after
    // it to show normal service.
    SetFault({{"path", "game/lua.abpack"}, {"fault", c.fault}, {"count", 1}});
    c.check(Get("game/lua.abpack"));
    // Used up: the next request is served normally.
    auto next = Get("game/lua.abpack");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, original);
  }
}

TEST_F(ContentServerTest, DropEndsTheBodyHalfWay) {
  // No count is given, which means the fault applies once.
  SetFault({{"path", "game/lua.abpack"}, {"fault", "drop"}});
  auto a = test::RawGet(server_->port(), "/cdn/Android/version_3/game/lua.abpack");
  EXPECT_EQ(a.status, 200);
  // The header still promises 10000 bytes while 5000 arrive. This mismatch is why the httplib
  // client reports a failed request, and it is the difference from truncate.
  EXPECT_NE(a.headers.find("Content-Length: 10000"), std::string::npos);
  EXPECT_EQ(a.body, Bytes(5000));
}

TEST_F(ContentServerTest, SlowFaultDelaysTheAnswer) {
  SetFault({{"path", "game.ver.txt"}, {"fault", "slow"}, {"delay_ms", 300}});
  // The steady clock is unaffected by changes to the system time. Only a lower bound is checked,
  // since a busy machine may add any delay of its own.
  auto start = std::chrono::steady_clock::now();
  auto res = Get("game.ver.txt");
  auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, test::ReadAll(*dir_ / "content/game.ver.txt"));
  EXPECT_GE(elapsed, std::chrono::milliseconds(300));
}

TEST_F(ContentServerTest, FaultsCountAndList) {
  // The leading slash is dropped when the fault is stored: the listing below shows the path
  // without it, and requests for the file match it.
  SetFault({{"path", "/game.ver.txt"}, {"fault", "500"}, {"count", 3}});
  SetFault({{"path", "game/lua.abpack"}, {"fault", "corrupt"}, {"count", -1}});
  httplib::Client cli(host_, server_->port());
  auto list = nlohmann::json::parse(cli.Get("/__reeldev/fault")->body);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["path"], "game.ver.txt");
  // The listing shows the full count because no request has used the fault yet. The three requests
  // that follow use it up, and the fourth gets the file.
  EXPECT_EQ(list[0]["count"], 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get("game.ver.txt")->status, 500);
  EXPECT_EQ(Get("game.ver.txt")->status, 200);
  // A negative count never runs out; "none" removes the fault.
  for (int i = 0; i < 5; ++i) EXPECT_NE(Get("game/lua.abpack")->body, Bytes(10000));
  SetFault({{"path", "game/lua.abpack"}, {"fault", "none"}});
  EXPECT_EQ(Get("game/lua.abpack")->body, Bytes(10000));

  // A missing fault name, an unknown one and a body that is no JSON are each refused with 400.
  for (const char* bad : {R"({"path": "x"})", R"({"path": "x", "fault": "explode"})", "not json"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(cli.Post("/__reeldev/fault", bad, "application/json")->status, 400);
  }
}

TEST_F(ContentServerTest, PathsOutsideTheFolderAreRefused) {
  // The targets try plain and percent-encoded dots, an encoded slash (%2F), backslashes (%5C) and
  // a NUL (%00). A dot segment is refused even if it would resolve inside the folder, as
  // game/../game.ver.txt does, so the check does not depend on where the path ends up. Links are
  // judged by their target.
  struct Case {
    const char* target;
    int status;
  } cases[] = {
      {"/cdn/Android/version_3/../secret.txt", 403},
      {"/cdn/Android/version_3/%2e%2e/secret.txt", 403},
      {"/cdn/Android/version_3/game/%2E%2E/%2E%2E/secret.txt", 403},
      {"/cdn/Android/version_3/game/../game.ver.txt", 403},
      {"/cdn/Android/version_3/./game.ver.txt", 403},
      {"/cdn/Android/version_3//etc/passwd", 403},
      {"/cdn/Android/version_3/%2Fetc%2Fpasswd", 403},
      {"/cdn/Android/version_3/game%5C..%5C..%5Csecret.txt", 403},
      {"/cdn/Android/version_3/game.ver.txt%00.bin", 403},
      {"/cdn/Android/version_3/leak.txt", 403},   // a symbolic link out of the folder
      {"/cdn/Android/version_3/alias.txt", 200},  // one that stays inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    auto a = test::RawGet(server_->port(), c.target);
    EXPECT_EQ(a.status, c.status);
    // Checked beside the status, so that an answer with the right code but the wrong body would
    // still fail.
    EXPECT_EQ(a.body.find("outside the content folder"), std::string::npos);
  }
  EXPECT_NE(server_->log().find("ContentRoutes->refused path"), std::string::npos);
}

TEST(ContentServerLayoutTest, VersionedLayoutAndDelay) {
  test::TempDir dir;
  // In the versioned layout the platform and version parts are real folders. Version 4 exists here
  // and is served; version 5 does not and gives 404, where the other layout would ignore the
  // number.
  fs::create_directories(fs::path(dir.path()) / "cdn/Android/version_4");
  test::WriteAll(dir / "cdn/Android/version_4/base.ver.txt", "base|4|0|0\n");
  test::ReeldevProcess server(dir,
                              "[content]\nroot = \"cdn\"\nprefix = \"\"\nlayout = \"versioned\"\ndelay_ms = 250\n");
  ASSERT_TRUE(server.started());
  httplib::Client cli("127.0.0.1", server.port());
  auto start = std::chrono::steady_clock::now();
  auto res = cli.Get("/Android/version_4/base.ver.txt");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "base|4|0|0\n");
  EXPECT_EQ(cli.Get("/Android/version_5/base.ver.txt")->status, 404);
  // The version is part of a folder name in this layout, so it is checked as well: ".." as the
  // version gives 403 and not a plain 404.
  EXPECT_EQ(test::RawGet(server.port(), "/Android/version_../version_4/base.ver.txt").status, 403);
}

TEST(ContentServerConfigTest, FaultsFromTheConfigFile) {
  test::TempDir dir;
  fs::create_directories(fs::path(dir.path()) / "c/assets");
  test::WriteAll(dir / "c/flaky.bin", Bytes(300));
  test::WriteAll(dir / "c/assets/ui.v2.abpack", Bytes(64));
  // The file paths are quoted in the TOML headers because a bare dot would split the key into
  // nested tables.
  test::ReeldevProcess server(dir,
                              "[content]\nroot = \"c\"\n"
                              "[content.faults.\"flaky.bin\"]\nfault = \"500\"\ncount = 2\n"
                              "[content.faults.\"assets/ui.v2.abpack\"]\nfault = \"truncate\"\n");
  ASSERT_TRUE(server.started());
  httplib::Client cli("127.0.0.1", server.port());
  EXPECT_EQ(cli.Get("/cdn/Android/version_1/flaky.bin")->status, 500);
  EXPECT_EQ(cli.Get("/cdn/Android/version_1/flaky.bin")->status, 500);
  auto third = cli.Get("/cdn/Android/version_1/flaky.bin");
  EXPECT_EQ(third->status, 200);
  EXPECT_EQ(third->body, Bytes(300));
  // Without a count a fault applies once; dots in the path are kept.
  EXPECT_EQ(cli.Get("/cdn/Android/version_1/assets/ui.v2.abpack")->body, Bytes(32));
  // The truncate fault has been spent on the request before, which got 32 of the 64 bytes.
  EXPECT_EQ(cli.Get("/cdn/Android/version_1/assets/ui.v2.abpack")->body, Bytes(64));
}

}  // namespace
