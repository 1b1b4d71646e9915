// The client against a real reeldev: signed payout and history requests, scripted answers,
// refusals and the development key pair.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>

#include "ApiServerFixture.h"
#include "engine/base/Clock.h"
#include "net/api/NetClient.h"
#include "support/ReeldevProcess.h"
#include "support/TempDir.h"

using Net::NetClient;
using Net::Model::ApiResp;

namespace {

struct PayoutBean {
  std::string bizCode, message, orderId, tradeNo;
};
void from_json(const nlohmann::json& j, PayoutBean& b) {
  b.bizCode = j.at("bizCode").get<std::string>();
  b.message = j.at("message").get<std::string>();
  b.orderId = j.at("data").at("orderId").get<std::string>();
  b.tradeNo = j.at("data").at("tradeNo").get<std::string>();
}

struct RecordBean {
  int acId = 0;
  int status = 0;
  std::string orderId;
};
void from_json(const nlohmann::json& j, RecordBean& r) {
  r.acId = j.at("acId").get<int>();
  r.status = j.at("status").get<int>();
  r.orderId = j.at("orderId").get<std::string>();
}

// 512 bits, as the production key; quick to make.
const std::string kConfig = "[payment]\nkey_file = \"keys/payment.pem\"\nkey_bits = 512\nanswers = \"answers.json\"\n";

const char* kPayermax = "/vgs-payment/v1.0/wrapper/payermax/payment";
const char* kPagsmile = "/vgs-payment/v1.0/wrapper/pagsmile/payment";
const char* kPayermaxHistory = "/vgs-payment/v1.0/wrapper/payermax/history";

int64_t WallMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class PaymentEndToEndTest : public test::SdkTestBase {
 protected:
  void SetUp() override {
    SdkTestBase::SetUp();
    engine::Settings::Clear();
    test::WriteAll(dir / "answers.json",
                   R"({"default":{"bizCode":"0000"},"acids":{"201":{"bizCode":"6701","count":1}}})");
    server = std::make_unique<test::ReeldevProcess>(dir, kConfig);
    ASSERT_TRUE(server->started());
    publicXml = server->paymentPublicKeyXml();
    ASSERT_NE(publicXml, "");
    engine::Settings::Set("net.api.public_key_xml", publicXml);
    engine::Settings::Set("sdk.test_host", "http://127.0.0.1:" + std::to_string(server->port()));
    // The device clock at the real time, so that the server's time window lets it in.
    engine::Clock::UseVirtual(WallMillis());
  }
  void TearDown() override {
    server.reset();
    engine::Settings::Clear();
    SdkTestBase::TearDown();
  }
  template <class T>
  ApiResp<T> Call(const std::string& path, const nlohmann::ordered_json& parameter) {
    std::optional<ApiResp<T>> got;
    NetClient::PostWithUrlWith<T>(path, parameter, [&](ApiResp<T> r) { got = std::move(r); });
    EXPECT_TRUE(StepUntil([&] { return got.has_value(); }));
    return got.value_or(ApiResp<T>{});
  }
  void Script(const std::string& json) {
    httplib::Client admin("127.0.0.1", server->port());
    auto res = admin.Post("/__reeldev/payment", json, "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
  }
  static nlohmann::ordered_json Payermax(int acid) {
    return {{"acid", acid}, {"payeeAccount", "12345678901"}, {"payeeName", "Ana"}, {"payType", "PIX"}};
  }

  test::TempDir dir;
  std::unique_ptr<test::ReeldevProcess> server;
  std::string publicXml;
};

// Every payout outcome a game team rehearses, through the signed API and back to typed answers.
TEST_F(PaymentEndToEndTest, ScriptedPayoutsAndHistory) {
  Script(R"({"acid":102,"bizCode":"6700"})");
  Script(R"({"acid":103,"bizCode":"1234","message":"account blocked"})");
  Script(R"({"acid":104,"error_code":3012,"error":"token expired"})");
  Script(R"({"acid":105,"http_status":500})");
  Script(R"({"acid":106,"bizCode":"6701","history":[3,2]})");
  struct Case {
    int acid;
    bool suc;
    int64_t errCode;
    const char* bizCode;
  } cases[] = {{101, true, 0, "0000"}, {102, true, 0, "6700"}, {103, true, 0, "1234"},
               {104, false, 3012, ""}, {105, false, 500, ""},  {106, true, 0, "6701"}};
  for (const auto& c : cases) {
    auto r = Call<PayoutBean>(kPayermax, Payermax(c.acid));
    EXPECT_EQ(r.IsSuc(), c.suc) << c.acid;
    EXPECT_EQ(r.errCode, c.errCode) << c.acid << " " << r.msg;
    EXPECT_EQ(r.data.bizCode, c.bizCode) << c.acid;
    EXPECT_EQ(r.data.orderId.empty(), !c.suc) << c.acid;
  }
  EXPECT_TRUE(NetClient::IsNeedHandleError(3012));

  // History: accepted payouts are "processing" (3) for one query, then "paid" (1); a refused
  // bizCode is failed (2); a scripted history is followed; unpaid acids are left out.
  const nlohmann::ordered_json query = {{"acids", "101,102,103,106,999"}};
  std::map<int, int> want[] = {{{101, 3}, {102, 3}, {103, 2}, {106, 3}}, {{101, 1}, {102, 1}, {103, 2}, {106, 2}}};
  for (const auto& expected : want) {
    auto r = Call<std::vector<RecordBean>>(kPayermaxHistory, query);
    ASSERT_TRUE(r.IsSuc()) << r.msg;
    std::map<int, int> got;
    for (const auto& rec : r.data) got[rec.acId] = rec.status;
    EXPECT_EQ(got, expected);
  }
  // The other service keeps its own records.
  auto other = Call<std::vector<RecordBean>>("/vgs-payment/v1.0/wrapper/pagsmile/history", query);
  ASSERT_TRUE(other.IsSuc());
  EXPECT_TRUE(other.data.empty());
  auto paypal = Call<PayoutBean>(kPagsmile, {{"acid", 107}, {"account", "a@b.com"}, {"country", "US"}});
  EXPECT_EQ(paypal.data.bizCode, "0000");
}

TEST_F(PaymentEndToEndTest, RefusesBadSignaturesStaleTimesAndBadBodies) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    int64_t errCode;
    const char* logged;
  } cases[] = {
      {"sign key", [] { engine::Settings::Set("net.api.sign_key", "Xx0000000000000"); }, 401, "bad signature"},
      {"stale", [] { engine::Clock::UseVirtual(WallMillis() - 301'000); }, 401, "stale timestamp"},
      {"future", [] { engine::Clock::UseVirtual(WallMillis() + 301'000); }, 401, "stale timestamp"},
      {"api key", [] { engine::Settings::Set("net.api.key", "0000000000000000"); }, 400, "does not decrypt"},
  };
  for (const auto& c : cases) {
    engine::Settings::Set("net.api.sign_key", NetClient::SIGN_KEY());
    c.setup();
    auto r = Call<PayoutBean>(kPayermax, Payermax(1));
    EXPECT_FALSE(r.IsSuc()) << c.name;
    EXPECT_EQ(r.errCode, c.errCode) << c.name;
    EXPECT_NE(server->log().find(c.logged), std::string::npos) << c.name;
    engine::Settings::Clear();
    engine::Settings::Set("net.api.public_key_xml", publicXml);
    engine::Settings::Set("sdk.test_host", "http://127.0.0.1:" + std::to_string(server->port()));
    engine::Clock::UseVirtual(WallMillis());
  }
  // A request the server can open but that lacks what a payout needs: a server-side error.
  auto r = Call<PayoutBean>(kPayermax, {{"payeeAccount", "x"}});
  EXPECT_FALSE(r.IsSuc());
  EXPECT_EQ(r.errCode, 1001);
  EXPECT_EQ(r.msg, "acid missing");
}

// The table file answers from the start; "count" uses an entry up; DELETE goes back to the file.
TEST_F(PaymentEndToEndTest, AnswerTableFileAndAdminReset) {
  EXPECT_EQ(Call<PayoutBean>(kPayermax, Payermax(201)).data.bizCode, "6701");
  EXPECT_EQ(Call<PayoutBean>(kPayermax, Payermax(201)).data.bizCode, "0000");
  httplib::Client admin("127.0.0.1", server->port());
  for (const char* bad : {"{", R"({"acid":"x"})", R"({"acid":1,"bizcode":"0000"})", R"({"acids":[]})"}) {
    auto res = admin.Post("/__reeldev/payment", bad, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << bad;
  }
  auto del = admin.Delete("/__reeldev/payment");
  ASSERT_TRUE(del);
  auto table = nlohmann::json::parse(del->body);
  EXPECT_EQ(table["acids"]["201"]["bizCode"], "6701");
  EXPECT_TRUE(table["payments"].empty());
  EXPECT_EQ(Call<PayoutBean>(kPayermax, Payermax(201)).data.bizCode, "6701");
}

// The key pair is made once, kept owner-only and reused; only its public half is logged.
TEST_F(PaymentEndToEndTest, DevelopmentKeyPairIsKept) {
  std::string keyFile = dir / "keys/payment.pem";
  struct stat st {};
  ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string pem = test::ReadAll(keyFile);
  EXPECT_NE(pem.find("PRIVATE KEY"), std::string::npos);
  std::string body = pem.substr(pem.find('\n') + 1, 40);
  EXPECT_EQ(server->log().find(body), std::string::npos);

  // Once it serves (a stop before its loop runs would be lost), stop and start it again.
  ASSERT_TRUE(httplib::Client("127.0.0.1", server->port()).Get("/__reeldev/payment"));
  server.reset();
  test::ReeldevProcess again(dir, kConfig);
  ASSERT_TRUE(again.started());
  EXPECT_EQ(again.paymentPublicKeyXml(), publicXml);
  EXPECT_EQ(test::ReadAll(keyFile), pem);
  ASSERT_TRUE(httplib::Client("127.0.0.1", again.port()).Get("/__reeldev/payment"));
}

}  // namespace
