/*
 * Checks the signed client from both ends: what a local server or the openssl tool can read from a
 * request, and what the caller's callback gets for each kind of answer. Most tests script the
 * server first, post, then step frames until the callback has run, and only then look at the
 * arrivals. Settings, the virtual clock and the log switches are shared state, so a test sets them
 * before it posts. The static helpers at the end need no server.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"
#include "framework/util/SUtil.h"
#include "ApiServerFixture.h"
#include "net/api/NetClient.h"
#include "support/LogCapture.h"
#include "support/OpensslCli.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

using Net::NetClient;
using Net::Model::ApiResp;

namespace {

// A payout answer record with its own from_json (read through nlohmann::json).
struct Bean {
  std::string bizCode;
  std::string message;
  std::string orderId;
};
// bizCode is required: at() throws when it is missing and get<std::string>() throws when it is a
// number, which the "wrong payload" case relies on. The other two members fall back to "".
void from_json(const nlohmann::json& j, Bean& b) {
  b.bizCode = j.at("bizCode").get<std::string>();
  b.message = j.value("message", "");
  if (j.contains("data")) b.orderId = j["data"].value("orderId", "");
}

// A request record with its own to_json (ordered, so member order is kept).
struct CashRequest {
  int acid = 0;
  std::string payeeAccount;
  std::string payType;
};
// Order matters here: a sorted object would put payType before payeeAccount, since 'T' sorts
// before 'e', and the comparison of the sent text would fail.
void to_json(nlohmann::ordered_json& j, const CashRequest& r) {
  j = nlohmann::ordered_json{{"acid", r.acid}, {"payeeAccount", r.payeeAccount}, {"payType", r.payType}};
}

class NetClientTest : public test::ApiClientTest {
 protected:
  // Posts and steps frames until the answer is in. The result stays empty if no callback came, so
  // callers that read it check it first.
  template <class T, class P>
  std::optional<ApiResp<T>> Call(const std::string& path, const P& parameter) {
    std::optional<ApiResp<T>> got;
    int calls = 0;
    NetClient::PostWithUrlWith<T>(path, parameter, [&](ApiResp<T> r) {
      ++calls;
      got = std::move(r);
    });
    EXPECT_TRUE(StepUntil([&] { return got.has_value(); }));
    // Two more frames give a wrongly repeated callback the chance to show up in the count.
    Frames(2);
    EXPECT_EQ(calls, 1);
    return got;
  }
};

// A missing header reads as "", so the comparison fails with a message instead of dereferencing
// end().
std::string Hdr(const test::ApiArrival& a, const char* name) {
  auto it = a.headers.find(name);
  return it == a.headers.end() ? "" : it->second;
}

TEST_F(NetClientTest, SignedRequestOnTheWire) {
  // Read just before the post. The timestamp header must equal it exactly, so the stamp has to be
  // taken while the clock still stands here.
  const int64_t t0 = engine::Clock::UnixMillis();
  auto r = Call<Bean>("/vgs-payment/v1.0/wrapper/payermax/payment", CashRequest{7, "a@b.c", "PIX"});
  auto got = server.arrivals();
  ASSERT_EQ(got.size(), 1u);
  const auto& a = got[0];
  EXPECT_EQ(a.path, "/vgs-payment/v1.0/wrapper/payermax/payment");
  EXPECT_EQ(a.formFields, 1u);
  EXPECT_EQ(Hdr(a, "s-encode-v1"), "s0514");
  // AES takes a 16-byte IV, and the fixture decrypts the body only when the unwrapped text has
  // that length.
  EXPECT_TRUE(std::regex_match(a.iv, std::regex("[A-Za-z0-9]{16}"))) << a.iv;
  // The device clock (virtual here), in milliseconds.
  std::string ts = Hdr(a, "s-encode-timestamp");
  EXPECT_EQ(ts, std::to_string(t0));
  const std::string salt = NetClient::SIGN_KEY();
  EXPECT_EQ(salt.size(), 15u);
  // The salt stands before, between and after the two signed parts. The signed data is the Base64
  // text after form decoding, so percent escapes of '+', '/' or '=' play no part.
  std::string md5 = engine::crypto::HexEncode(engine::crypto::Md5Digest(salt + a.requestData + salt + ts + salt));
  // The header carries upper-case digits. The cast to unsigned char is there because toupper is
  // undefined for negative values.
  for (char& c : md5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Hdr(a, "s-encode-sign"), md5);
  EXPECT_TRUE(std::regex_match(Hdr(a, "s-encode-sign"), std::regex("[0-9A-F]{32}")));
  // "basic" (the native header, in its own order) first, then the record's members in order.
  auto header = nlohmann::ordered_json::parse(sdk::Sdk::GetHeader());
  ASSERT_TRUE(header.is_object());
  auto body = nlohmann::ordered_json::parse(a.plain);
  // "basic" plus the three members of CashRequest.
  ASSERT_EQ(body.size(), 4u);
  EXPECT_EQ(body.begin().key(), "basic");
  EXPECT_EQ(body["basic"].size(), header.size());
  EXPECT_EQ(body["basic"].begin().key(), header.begin().key());
  EXPECT_EQ(body["basic"]["os"], "2");  // the header's numbers become texts
  // Compared as text up to the closing brace, which proves the member order, the unquoted number
  // and that nothing follows payType.
  EXPECT_EQ(a.plain.substr(a.plain.find(R"("acid")")), R"("acid":7,"payeeAccount":"a@b.c","payType":"PIX"})");
}

TEST_F(NetClientTest, BodyShapes) {
  Call<nlohmann::json>("/h", nlohmann::ordered_json());  // absent
  // The overload without a parameter must send the same body as the null parameter above.
  NetClient::PostWithUrlWith<nlohmann::json>("/h", [](ApiResp<nlohmann::json>) {});
  EXPECT_TRUE(StepUntil([&] { return server.arrivals().size() == 2; }));
  // Rebuilt from the first arrival's own "basic" member, so the comparison fails if a body holds
  // anything beside it.
  std::string basicOnly =
      "{\"basic\":" + nlohmann::ordered_json::parse(server.arrivals()[0].plain)["basic"].dump() + "}";
  for (const auto& a : server.arrivals()) EXPECT_EQ(a.plain, basicOnly);

  // A parameter named "basic" or one that is not an object: refused before anything is sent.
  for (const auto& bad : {nlohmann::ordered_json{{"acid", 1}, {"basic", 2}}, nlohmann::ordered_json::array({1})}) {
    int calls = 0;
    ApiResp<nlohmann::json> got;
    NetClient::PostWithUrlWith<nlohmann::json>("/h", bad, [&](ApiResp<nlohmann::json> r) {
      ++calls;
      got = r;
    });
    // No frame has been stepped since the post: a refusal runs the callback before PostWithUrlWith
    // returns.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.errCode, -1);
    EXPECT_FALSE(got.msg.empty());
    EXPECT_FALSE(got.IsSuc());
  }
  // A request sent in spite of the refusal would have time to arrive during these frames.
  Frames(3);
  EXPECT_EQ(server.arrivals().size(), 2u);
}

TEST_F(NetClientTest, AnswersBecomeOneApiResp) {
  const std::string ok =
      R"({"status":"success","response_data":{"bizCode":"0000","message":"ok","data":{"orderId":"O1"}},"unix_ms":1})";
  // errCode has three sources: the server's error_code, the HTTP status when it is not 200, and -1
  // when the answer has no code or cannot be read. Only the exact text "success" counts as
  // success, so "Success" is a failure.
  struct Case {
    const char* name;
    std::string body;
    int status;
    bool suc;
    int64_t errCode;
    std::string bizCode;
    std::string msg;  // "" = any non-empty message when errCode is -1
  } cases[] = {
      {"success", test::SealAnswer(ok), 200, true, 0, "0000", ""},
      {"quoted", "\"" + test::SealAnswer(ok) + "\"", 200, true, 0, "0000", ""},
      {"server error", test::SealAnswer(R"({"status":"fail","error":"token expired","error_code":3012})"), 200, false,
       3012, "", "token expired"},
      {"fail without code", test::SealAnswer(R"({"status":"fail","error":"x"})"), 200, false, -1, "", "x"},
      {"status case", test::SealAnswer(R"({"status":"Success","error":"e"})"), 200, false, -1, "", "e"},
      {"not base64", "%%%not base64", 200, false, -1, "", ""},
      {"does not decrypt", engine::crypto::Base64Encode("0123456789abcdef"), 200, false, -1, "", ""},
      {"not json", test::SealAnswer("hello"), 200, false, -1, "", ""},
      {"json array", test::SealAnswer("[1,2]"), 200, false, -1, "", ""},
      {"wrong payload", test::SealAnswer(R"({"status":"success","response_data":{"bizCode":0}})"), 200, false, -1, "",
       ""},
      {"http 500", "oops", 500, false, 500, "", ""},
      {"http 404", "", 404, false, 404, "", ""},
  };
  for (const auto& c : cases) {
    server.SetBody(c.body, c.status);
    auto r = Call<Bean>("/p", nlohmann::ordered_json::object());
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->IsSuc(), c.suc) << c.name;
    EXPECT_EQ(r->errCode, c.errCode) << c.name;
    // After a failure data stays default-built, so bizCode is expected to be "".
    EXPECT_EQ(r->data.bizCode, c.bizCode) << c.name;
    if (!c.msg.empty()) {
      EXPECT_EQ(r->msg, c.msg) << c.name;
    } else if (!c.suc) {
      // Where the case names no text, a failure must still bring some message to show.
      EXPECT_FALSE(r->msg.empty()) << c.name;
    }
    if (c.suc) { EXPECT_EQ(r->data.orderId, "O1"); }
  }
  EXPECT_TRUE(NetClient::IsNeedHandleError(3012));
}

TEST_F(NetClientTest, PostWithUrlGivesTextOrEscapedError) {
  server.SetBody(test::SealAnswer(R"({"k":"v"})"));
  std::vector<std::string> got;
  NetClient::PostWithUrl(server.base() + "/any", R"({"x":1})", [&](const std::string& s) { got.push_back(s); });
  ASSERT_TRUE(StepUntil([&] { return got.size() == 1; }));
  // The text comes back as decrypted, with no look at its members: this answer has no status,
  // which the typed call would need.
  EXPECT_EQ(got[0], R"({"k":"v"})");
  // The caller's body is sent as it is; no "basic" member is added on this path.
  EXPECT_EQ(server.arrivals().back().plain, R"({"x":1})");

  server.SetBody("", 404);
  NetClient::PostWithUrl(server.base() + "/any", "{}", [&](const std::string& s) { got.push_back(s); });
  ASSERT_TRUE(StepUntil([&] { return got.size() == 2; }));
  // Parsed as ordered JSON because a sorted object could not show which member was written first.
  auto j = nlohmann::ordered_json::parse(got[1]);
  EXPECT_EQ(j.begin().key(), "errCode");
  EXPECT_EQ(j["errCode"], 404);
  EXPECT_NE(j["msg"].get<std::string>().find("404"), std::string::npos);

  // A message holding quotes, backslashes or control characters still gives JSON.
  for (std::string msg : {std::string(R"(say "hi")"), std::string("a\\b\nc"), std::string()}) {
    auto e = nlohmann::ordered_json::parse(NetClient::ErrorJson(-1, msg));
    EXPECT_EQ(e["msg"], msg);
  }
  EXPECT_EQ(NetClient::ErrorJson(500, "x"), R"({"errCode":500,"msg":"x"})");
}

// Diagnostic lines only while the log switch is on: PostWithUrl to the engine log,
// PostWithUrlWith through the bridge's log (which also wants the SDK log switch).
TEST_F(NetClientTest, LogLinesFollowTheSwitches) {
  server.SetBody(test::SealAnswer(R"({"status":"success"})"));
  // Each pass has its own LogCapture, so lines from one cannot satisfy the checks of the other.
  for (bool on : {false, true}) {
    SUtil::IsLog = on;
    sdk::bridge::SdkTest::NeedLog = on;
    test::LogCapture log;
    bool done = false;
    NetClient::PostWithUrl(server.base() + "/l", R"({"q":1})", [&](const std::string&) { done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    Call<nlohmann::json>("/w", nlohmann::ordered_json::object());
    // Each line must be there with the switches on and absent with them off. The "UBridge:" ones
    // come from the typed call.
    for (const char* line : {"NetClient->requestUrl:http://", "NetClient->requestDataStr:{\"q\":1}",
                             "NetClient->decryptData:{\"status\":\"success\"}", "UBridge:NetClient->requestUrl:",
                             "UBridge:NetClient->requestDataStr:{\"basic\":", "UBridge:NetClient->decryptData:"})
      EXPECT_EQ(log.Contains(line), on) << line;
    // Checked in both passes: the sign key must stay out of the log even when request data is
    // written to it.
    for (const auto& e : log.entries()) EXPECT_EQ(e.text.find(NetClient::SIGN_KEY()), std::string::npos) << e.text;
  }
  // A static switch outlives the test, so it is put back for the tests that follow.
  SUtil::IsLog = false;
}

// Two requests in one millisecond: own IVs, wrapped IVs and bodies; and openssl opens them.
TEST_F(NetClientTest, SignedPartsAgainstOpensslCli) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  std::string plain = R"({"basic":{},"acid":1})";
  auto a = NetClient::Sign("u", plain, nullptr);
  auto b = NetClient::Sign("u", plain, nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->timestamp, b->timestamp);  // the virtual clock did not move
  // The fresh IV changes the rest too: it is what gets wrapped, it alters the ciphertext, and the
  // signature covers that ciphertext, so it differs although the timestamps are equal.
  EXPECT_NE(a->ivText, b->ivText);
  EXPECT_NE(a->wrappedIv, b->wrappedIv);
  EXPECT_NE(a->encrypted, b->encrypted);
  EXPECT_NE(a->sign, b->sign);

  test::WriteAll(dir / "key.pem", test::ApiTestKey().ToPem());
  test::WriteAll(dir / "iv.bin", *engine::crypto::Base64Decode(a->wrappedIv));
  // PKCS#1 v1.5 padding takes at least 11 bytes, so a 512-bit key has room for 53, and the 16-byte
  // IV fits.
  auto iv = test::RunCommand("openssl pkeyutl -decrypt -inkey " + test::Quote(dir / "key.pem") +
                             " -pkeyopt rsa_padding_mode:pkcs1 -in " + test::Quote(dir / "iv.bin"));
  ASSERT_EQ(iv.code, 0);
  EXPECT_EQ(iv.out, a->ivText);
  test::WriteAll(dir / "body.bin", *engine::crypto::Base64Decode(a->encrypted));
  // openssl wants the key and IV as hex, so 16 characters become 32 digits. The IV is the one
  // openssl unwrapped above, which makes this the full path a server takes.
  auto body = test::RunCommand("openssl enc -d -aes-128-cbc -K " + engine::crypto::HexEncode("Qm4Tz8Wc1Hv6Pn3D") +
                               " -iv " + engine::crypto::HexEncode(iv.out) + " -in " + test::Quote(dir / "body.bin"));
  ASSERT_EQ(body.code, 0);
  EXPECT_EQ(body.out, plain);
  std::string salt = NetClient::SIGN_KEY();
  test::WriteAll(dir / "sign.txt", salt + a->encrypted + salt + a->timestamp + salt);
  auto md5 = test::RunCommand("openssl dgst -md5 -r " + test::Quote(dir / "sign.txt"));
  ASSERT_EQ(md5.code, 0);
  // With -r the digest comes first and the file name after it, so the first 32 characters are the
  // MD5 in lower case.
  std::string hex = md5.out.substr(0, 32);
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(a->sign, hex);

  // The answer side: openssl seals, the client opens (bare and quoted).
  test::WriteAll(dir / "answer.txt", R"({"status":"success"})");
  // -a with -A gives Base64 on a single line, the form in which an answer body arrives.
  auto sealed =
      test::RunCommand("openssl enc -aes-128-cbc -a -A -K " + engine::crypto::HexEncode("Qm4Tz8Wc1Hv6Pn3D") + " -iv " +
                       engine::crypto::HexEncode("Kv5nPa2rLx7gMe3B") + " -in " + test::Quote(dir / "answer.txt"));
  ASSERT_EQ(sealed.code, 0);
  EXPECT_EQ(NetClient::DecryptResponse(sealed.out), R"({"status":"success"})");
  EXPECT_EQ(NetClient::DecryptResponse("\"" + sealed.out + "\""), R"({"status":"success"})");
}

TEST_F(NetClientTest, ConfigurationFailuresReachTheCaller) {
  test::LogCapture log;
  engine::Settings::Set("net.api.public_key_xml", "");
  auto r = Call<Bean>("/p", nlohmann::ordered_json::object());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->errCode, -1);
  // The message names the setting, so the caller can tell a configuration fault from a network
  // one.
  EXPECT_NE(r->msg.find("net.api.public_key_xml"), std::string::npos);
  std::string text;
  NetClient::PostWithUrl(server.base() + "/x", "{}", [&](const std::string& s) { text = s; });
  // Parsed without stepping a frame: this failure too is reported before PostWithUrl returns.
  EXPECT_EQ(nlohmann::json::parse(text)["errCode"], -1);
  EXPECT_TRUE(server.arrivals().empty());
  // The key never shows in the log.
  for (const auto& e : log.entries()) EXPECT_EQ(e.text.find("Qm4Tz8Wc1Hv6Pn3D"), std::string::npos);
}

// The four headers leave in their documented order (read from the raw request bytes).
TEST_F(NetClientTest, HeaderOrder) {
  // A plain socket is used because httplib's header container does not keep the order of arrival.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  // addr was bound with port 0, so the system picked a free one; getsockname reads it back for the
  // URL.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string raw;
  // accept and read block, so the peer has its own thread while the test thread steps the frames
  // that bring the callback.
  std::thread peer([&] {
    int c = ::accept(fd, nullptr, nullptr);
    char buf[4096];
    // The headers may come in several reads; the blank line ends them. A closed or failed
    // connection ends the loop too, so the join below cannot hang on it.
    while (raw.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) break;
      raw.append(buf, static_cast<size_t>(n));
    }
    // A length of zero and the close tell the client that the answer is complete. Only the
    // callback's arrival matters here, not its text.
    std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)!::write(c, answer.data(), answer.size());
    ::close(c);
  });
  bool done = false;
  NetClient::PostWithUrl("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x", "{}",
                         [&](const std::string&) { done = true; });
  EXPECT_TRUE(StepUntil([&] { return done; }));
  // The peer thread writes raw, so it must have ended before the test reads it.
  peer.join();
  ::close(fd);
  size_t v1 = raw.find("s-encode-v1: s0514\r\n"), rsa = raw.find("s-encode-rsa: "), sign = raw.find("s-encode-sign: "),
         ts = raw.find("s-encode-timestamp: ");
  ASSERT_NE(v1, std::string::npos) << raw;
  EXPECT_LT(v1, rsa);
  EXPECT_LT(rsa, sign);
  EXPECT_LT(sign, ts);
  // npos is the largest size_t. A missing rsa or sign header already breaks the chain above, but a
  // missing timestamp would pass "sign < ts", so it needs its own check.
  EXPECT_NE(ts, std::string::npos);
  EXPECT_NE(raw.find("application/x-www-form-urlencoded"), std::string::npos);
}

TEST(NetClientStatic, HelpersAndIvText) {
  // The accepted codes are 3011 to 3013 and 4002. The neighbours 3010, 3014 and 4001 pin the
  // edges, and 0 and -1 stand for success and client-side failure.
  struct {
    int64_t code;
    bool handle;
  } codes[] = {{3011, true},  {3012, true},  {3013, true}, {4002, true}, {3010, false},
               {3014, false}, {4001, false}, {0, false},   {-1, false}};
  for (auto c : codes) EXPECT_EQ(NetClient::IsNeedHandleError(c.code), c.handle) << c.code;

  test::ScopedTimeZone tz("Asia/Shanghai");
  // Called after the zone changes so that the local conversion below uses it.
  engine::DateTime::RefreshTimeZone();
  // 08:00 at UTC+8 is midnight UTC, so this gives the same second as the Utc case below, plus its
  // 250 ms.
  EXPECT_EQ(NetClient::DateToTimeStampMill(engine::DateTime(2026, 1, 1, 8, 0, 0, 250, engine::DateTime::Kind::Local)),
            1'767'225'600'250);
  EXPECT_EQ(NetClient::DateToTimeStampMill(engine::DateTime(2026, 1, 1, 0, 0, 0, 0, engine::DateTime::Kind::Utc)),
            1'767'225'600'000);

  // Every character of the alphabet shows up; nothing else does.
  std::set<char> seen;
  // 400 texts of 16 characters make 6400 draws, about 103 for each of the 62 letters and digits,
  // so missing one by chance is practically impossible.
  for (int i = 0; i < 400; ++i)
    for (char c : NetClient::NewIvText()) seen.insert(c);
  EXPECT_EQ(seen.size(), 62u);
  EXPECT_EQ(NetClient::Covert<Bean>(R"({"bizCode":"6700"})").bizCode, "6700");
  // Text that does not parse gives a default-built record instead of an exception.
  EXPECT_EQ(NetClient::Covert<Bean>("not json").bizCode, "");
}

// Numbers the answer's integer members cannot hold are refused, not wrapped.
TEST(NetClientStatic, AnswerNumbersOutOfRange) {
  using Answer = Net::Model::ApiDataResponse<nlohmann::ordered_json>;
  // The first is above the int64 range and the second below it. The last is one more than the
  // maximum, 9223372036854775807, and would turn into the minimum if it wrapped.
  for (const char* text : {R"({"status":"success","unix_ms":1.7e21})", R"({"status":"success","unix_ms":-1e19})",
                           R"({"status":"fail","error_code":9223372036854775808})"})
    EXPECT_THROW(Answer::Parse(text), std::out_of_range) << text;
  // A whole number written as a float is accepted, and so is the lowest int64 value itself.
  auto ok = Answer::Parse(R"({"status":"success","unix_ms":1767225600000.0,"error_code":-9223372036854775808})");
  EXPECT_EQ(ok.unix_ms, 1'767'225'600'000);
  EXPECT_EQ(ok.error_code, INT64_MIN);
}

}  // namespace
