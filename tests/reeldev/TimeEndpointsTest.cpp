// The time endpoint and the "Date" site, with and without clock offsets.
#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <regex>
#include <string>

#include "engine/base/Clock.h"
#include "support/ReeldevProcess.h"
#include "support/TempDir.h"

namespace {

// The division drops the milliseconds, so the value can lag real time by almost a second; the
// comparisons below allow 5.
int64_t NowSeconds() { return engine::Clock::UnixMillis() / 1000; }

// No response and a status other than 200 both come back as an empty string, so a failed request
// shows up as a wrong size or a failed match.
std::string GetBody(int port, const std::string& path) {
  httplib::Client cli("127.0.0.1", port);
  auto res = cli.Get(path.c_str());
  return res && res->status == 200 ? res->body : "";
}

// Unix seconds of an RFC 1123 date in GMT; -1 when it does not parse.
int64_t ParseHttpDate(const std::string& text) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  // strptime stops where the format ends, so text left over after GMT has to be refused here.
  if (end == nullptr || *end != '\0') return -1;
  // timegm reads the fields as UTC; mktime would shift them by the machine's time zone.
  return timegm(&tm);
}

TEST(TimeEndpointsTest, SecondsMillisecondsAndQueries) {
  test::TempDir dir;
  test::ReeldevProcess server(dir, "");
  ASSERT_TRUE(server.started());
  struct Case {
    const char* path;
    size_t digits;
  } cases[] = {
      {"/api/time", 10},         {"/api/time?48213", 10},  // the client's random integer
      {"/api/time?unit=ms", 13}, {"/api/time?unit=ms&7", 13}, {"/api/time?unit=s", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string body = GetBody(server.port(), c.path);
    ASSERT_TRUE(std::regex_match(body, std::regex("[0-9]+"))) << body;
    EXPECT_EQ(body.size(), c.digits);
    // Thirteen digits are milliseconds: 1700000000123 / 1000 gives 1700000000, which compares with
    // NowSeconds.
    int64_t seconds = std::stoll(body) / (c.digits == 13 ? 1000 : 1);
    EXPECT_NEAR(seconds, NowSeconds(), 5);
  }
}

TEST(TimeEndpointsTest, ConfiguredUnitPathAndOffset) {
  test::TempDir dir;
  test::ReeldevProcess server(dir, "[time]\npath = \"/clock\"\nunit = \"ms\"\noffset = 3600\n");
  ASSERT_TRUE(server.started());
  std::string ms = GetBody(server.port(), "/clock?123");
  ASSERT_EQ(ms.size(), 13u) << ms;
  EXPECT_NEAR(std::stoll(ms) / 1000, NowSeconds() + 3600, 5);
  // The unit in the query wins over the configured ms, while the offset of 3600 still applies.
  std::string s = GetBody(server.port(), "/clock?unit=s");
  ASSERT_EQ(s.size(), 10u);
  EXPECT_NEAR(std::stoll(s), NowSeconds() + 3600, 5);
  // The configured path replaces the default one instead of adding to it, so the old path yields
  // no 200.
  EXPECT_EQ(GetBody(server.port(), "/api/time"), "");
}

TEST(TimeEndpointsTest, DateHeaderParses) {
  test::TempDir dir;
  test::ReeldevProcess plain(dir, "");
  ASSERT_TRUE(plain.started());
  httplib::Client cli("127.0.0.1", plain.port());
  auto res = cli.Get("/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // With two Date headers the value read next would be just one of them.
  ASSERT_EQ(res->get_header_value_count("Date"), 1u);
  std::string date = res->get_header_value("Date");
  EXPECT_TRUE(std::regex_match(date, std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{2} [A-Z][a-z]{2} [0-9]{4} "
                                                "[0-9]{2}:[0-9]{2}:[0-9]{2} GMT")))
      << date;
  EXPECT_NEAR(ParseHttpDate(date), NowSeconds(), 5);
}

TEST(TimeEndpointsTest, DateSiteWithPathAndOffset) {
  test::TempDir dir;
  test::ReeldevProcess server(dir, "[date]\npath = \"/web\"\noffset = -86400\n");
  ASSERT_TRUE(server.started());
  httplib::Client cli("127.0.0.1", server.port());
  auto res = cli.Get("/web");
  ASSERT_TRUE(res);
  // An offset of -86400 puts the header exactly one day back.
  EXPECT_NEAR(ParseHttpDate(res->get_header_value("Date")), NowSeconds() - 86400, 5);
  // Moving the site to /web leaves nothing at the root.
  EXPECT_EQ(cli.Get("/")->status, 404);
}

}  // namespace
