// The event-report and log endpoints keep what arrives, bounded, and list it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "content/GameEncryption.h"
#include "engine/base/Clock.h"
#include "support/ReeldevProcess.h"
#include "support/TempDir.h"

namespace {

// Each test gets its own server, so its lists start empty and seq starts at 1. Members are
// destroyed in reverse order: the client, then the server, then the folder it works in.
class ReportEndpointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<test::ReeldevProcess>(dir_, "[reports]\ncapacity = 3\n");
    ASSERT_TRUE(server_->started());
    cli_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }
  // Gives null when the request fails or the status is not 200, so a listing that cannot be read
  // has size 0 and fails the size checks.
  nlohmann::json List(const std::string& path) {
    auto res = cli_->Get(path.c_str());
    return res && res->status == 200 ? nlohmann::json::parse(res->body, nullptr, false) : nullptr;
  }

  test::TempDir dir_;
  std::unique_ptr<test::ReeldevProcess> server_;
  std::unique_ptr<httplib::Client> cli_;
};

TEST_F(ReportEndpointsTest, EventReportsAreKeptBounded) {
  for (int i = 0; i < 5; ++i) {
    auto res = cli_->Post("/api/eventReport", nlohmann::json{{"event", "spin"}, {"n", i}}.dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
  auto list = List("/__reeldev/events");
  ASSERT_EQ(list.size(), 3u);
  // Five reports carry n 0 to 4 and seq 1 to 5. With a capacity of 3 the two oldest are dropped,
  // which leaves seq 3, 4, 5 with n 2, 3, 4; numbering goes on across dropped entries.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list[i]["seq"], i + 3);
    EXPECT_EQ(list[i]["json"]["n"], i + 2);
    EXPECT_EQ(list[i]["contentType"], "application/json");
  }
  // A body that is no JSON is kept as text.
  cli_->Post("/api/eventReport", "not {json", "application/json");
  EXPECT_EQ(List("/__reeldev/events").back()["text"], "not {json");

  cli_->Delete("/__reeldev/events");
  EXPECT_TRUE(List("/__reeldev/events").empty());
}

TEST_F(ReportEndpointsTest, LogPostsAreKept) {
  cli_->Post("/logger", httplib::Params{{"error", "Error：boom\nstack line"}});
  cli_->Post("/logger", "raw log text", "text/plain");
  // A form in the request envelope is kept opened.
  int64_t ts = engine::Clock::UnixMillis();
  // The token text for the default constants: whole seconds plus 1024, with no api key inserted.
  std::string s = std::to_string(ts / 1000 + 1024);
  httplib::Params envelope = {
      {"data",
       GameEncryption::AesEncryptor_Base64("error=" + std::string("Warning%EF%BC%9Aslow"), "Zv7Qm2Lx9Tc4Rb1K").value()},
      {"authToken", GameEncryption::MD5EncryptString(s)},
      {"timeStamp", std::to_string(ts)},
      {"token", ""}};
  cli_->Post("/logger", envelope);

  auto list = List("/__reeldev/logs");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["form"]["error"], "Error：boom\nstack line");
  EXPECT_EQ(list[1]["text"], "raw log text");
  EXPECT_EQ(list[2]["envelope"], "ok");
  // The form was percent-encoded inside the encrypted data, so the server has to decrypt first and
  // decode after; %EF%BC%9A is the UTF-8 form of the full-width colon.
  EXPECT_EQ(list[2]["form"]["error"], "Warning：slow");
  // Events and logs are separate.
  EXPECT_TRUE(List("/__reeldev/events").empty());
}

TEST(ReportAdminTest, ListingsCanBeSwitchedOff) {
  test::TempDir dir;
  test::ReeldevProcess server(dir, "[admin]\nenabled = false\n[content]\nroot = \".\"\n");
  ASSERT_TRUE(server.started());
  httplib::Client cli("127.0.0.1", server.port());
  // Reports are still accepted when the admin endpoints are off; the two listings and the fault
  // endpoint answer 404.
  EXPECT_EQ(cli.Post("/api/eventReport", "{}", "application/json")->status, 200);
  EXPECT_EQ(cli.Get("/__reeldev/events")->status, 404);
  EXPECT_EQ(cli.Get("/__reeldev/logs")->status, 404);
  EXPECT_EQ(cli.Post("/__reeldev/fault", R"({"path":"a","fault":"500"})", "application/json")->status, 404);
}

}  // namespace
