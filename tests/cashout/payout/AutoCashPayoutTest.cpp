// Automatic payouts end to end against a real reeldev on 127.0.0.1: one request in flight, the
// two payment routes, the answer codes, lost answers, retries and status answers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <functional>
#include <utility>

#include "PayoutFixture.h"
#include "currency/PayApp.h"
#include "net/api/ApiServerFixture.h"
#include "support/ReeldevProcess.h"

namespace {

using currency::PayApp;
using SRedeem::AutoCashRecordMap;
using SRedeem::RecordResp;
using SRedeem::SAutoRecordNetBean;
using SRedeem::SRedeemState;

// Follows automatic payouts from the player's cash-out to a settled record, first against a
// reeldev process, then against an in-process ApiServer or an address where nothing answers.
// DoRedeem creates a Submitting record and queues its request; a second tick sends one request
// when none is in flight, and the answer finishes the record, fails it or leaves it Submitting.
// The queue lives in memory, so after Restart a Submitting record depends on status requests. The
// fixtures build on AutoCashTest, which supplies the items and the shared steps; the host and key
// settings have to be in place before a request goes out.
const char* kItems = R"([{"activity_id":101,"amount":1,"country":"US","currency_code":"USD"},)"
                     R"({"activity_id":102,"amount":2,"country":"US","currency_code":"USD"}])";
// Redeem ids of automatic items are 10000 plus the activity id, so activity 101 is cashed out as
// 10101.
constexpr int kItemA = 10101;
constexpr int kItemB = 10102;

class AutoCashTest : public test::PayoutTest {
 protected:
  void SetUp() override {
    PayoutTest::SetUp();
    // Only the proxy is filled here. The presenter is started later by the derived fixture or the
    // test, so these items are there when it reads them.
    sdk::bridge::DefaultProxy::SetTestJson({{"real_withdrawl", kItems}});
  }
  nlohmann::json Config() { return {{"itemList", nlohmann::json::array()}, {"needCoinType", 2}}; }
  // Cashes out an automatic item; the new record's id.
  int Redeem(int redeemId, const currency::PayAppPtr& app, const std::string& account = "ana@mail.com") {
    // The third argument names the record to retry; 0 asks for a new one.
    EXPECT_EQ(presenter->DoRedeem(redeemId, 0, 0, account, app.get()), SRedeem::ResultCode::Ok);
    // Holds the record of the latest DoRedeem, so it is read before another cash-out can replace
    // it.
    return presenter->eventState.recordId;
  }
  SRedeemState State(int recordId) {
    const auto* r = presenter->GetRecordData(recordId);
    // A record that does not exist shows as Invalid, so a wrong id fails the comparison instead of
    // crashing.
    return r != nullptr ? r->state : SRedeemState::Invalid;
  }
  // One second tick, then the payout answer.
  void TickAndAnswer() {
    presenter->OnSecondTick();
    // Guards the wait below, which would succeed at once if the tick had sent nothing. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(autoCash().requestingItem().has_value());
    ASSERT_TRUE(StepUntil([&] { return !autoCash().requestingItem(); }));
  }
  // Refusals are counted in the preferences; a missing entry means none so far.
  int FailedCount() { return engine::PlayerPrefs::GetInt("redeem_failed_s", 0); }
  // The length of the Lua game's list of balance withdrawals, used to show that a retry does not
  // charge the player again.
  int Takes() { return static_cast<int>(LuaInt("#game.takes")); }
};

// ---- against reeldev ----

class ReeldevPayoutTest : public AutoCashTest {
 protected:
  // One reeldev for the suite (stopping one waits out its idle connections); each test starts
  // from the answer table it was started with.
  static void SetUpTestSuite() {
    // The process works in this directory, so the directory is created first and deleted last.
    rdir = new test::TempDir();
    server =
        new test::ReeldevProcess(*rdir, "[payment]\nkey_file = \"payment.pem\"\nkey_bits = 512\ntime_window = 0\n");
  }
  static void TearDownTestSuite() {
    delete server;
    delete rdir;
    // Cleared so that repeating the suite in the same process does not start with dangling
    // pointers.
    server = nullptr;
    rdir = nullptr;
  }
  void SetUp() override {
    AutoCashTest::SetUp();
    ASSERT_TRUE(server->started());
    std::string xml;
    // An empty key means the process is not ready to give it yet, so it is asked for repeatedly.
    ASSERT_TRUE(StepUntil([&] {
      xml = server->paymentPublicKeyXml();
      return !xml.empty();
    }));
    // Key and address are set before Start and before the first payout, which needs both.
    engine::Settings::Set("net.api.public_key_xml", xml);
    engine::Settings::Set("sdk.test_host", server->url(""));
    httplib::Client cli("127.0.0.1", server->port());
    // Clears what earlier tests left in the shared process. The route test counts payments from
    // zero, so it depends on this.
    auto res = cli.Delete("/__reeldev/payment");
    ASSERT_TRUE(res && res->status == 200);
    // Enough balance that no cash-out in these tests is refused for lack of it.
    Lua("game:SetCash(100000)");
    Start(Config());
    ASSERT_TRUE(autoCash().isOpen());
  }
  // Sets the answer table entry of an activity.
  void Answer(nlohmann::json entry) {
    httplib::Client cli("127.0.0.1", server->port());
    auto res = cli.Post("/__reeldev/payment", entry.dump(), "application/json");
    // The response is null when there was no connection, so the message reads the body only if
    // there is one.
    ASSERT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
  }
  nlohmann::json Payments() {
    httplib::Client cli("127.0.0.1", server->port());
    auto res = cli.Get("/__reeldev/payment");
    // A failed query gives an empty list, so a size check in the test fails instead of the parser
    // throwing.
    return res && res->status == 200 ? nlohmann::json::parse(res->body)["payments"] : nlohmann::json::array();
  }
  void AskStatus() {
    presenter->PostRequestRecord();
    // Proves that a request really went out; with nothing in flight the wait below would end
    // immediately.
    ASSERT_GT(autoCash().recordRequestsInFlight(), 0);
    ASSERT_TRUE(StepUntil([&] { return autoCash().recordRequestsInFlight() == 0; }));
  }

  static inline test::TempDir* rdir = nullptr;
  static inline test::ReeldevProcess* server = nullptr;
};

TEST_F(ReeldevPayoutTest, AnswerCodesSettleTheRecord) {
  // Code 0000 pays, 6700 and 6701 leave the payout in progress, and another code or an error from
  // the service refuses it. An HTTP error is no answer from the service, so the record stays
  // Submitting and no refusal is counted.
  struct Case {
    const char* name;
    nlohmann::json entry;
    SRedeemState expected;
    int failedCount;
  } cases[] = {
      {"paid", {{"bizCode", "0000"}}, SRedeemState::ProcessFinish, 0},
      {"processing 6700", {{"bizCode", "6700"}}, SRedeemState::Submitting, 0},
      {"processing 6701", {{"bizCode", "6701"}}, SRedeemState::Submitting, 0},
      {"refused", {{"bizCode", "1234"}}, SRedeemState::Failure, 1},
      {"service error", {{"error_code", 3012}, {"error", "limit"}}, SRedeemState::Failure, 1},
      {"http error", {{"http_status", 500}}, SRedeemState::Submitting, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Refills the balance and empties the withdrawal list, so each case can expect exactly one
    // withdrawal.
    Lua("game:SetCash(100000); game.takes = {}");
    // Each case starts over without the records and failure count of the previous one; otherwise
    // the second refusal would be counted as 2.
    Fresh(Config());
    nlohmann::json entry = c.entry;
    // 101 is the activity behind kItemA; the answer table is looked up by activity, not by redeem
    // id.
    entry["acid"] = 101;
    Answer(entry);
    const int id = Redeem(kItemA, PayApp::PayPal);
    // Nothing has been sent yet. The record is Submitting from the cash-out on, before the first
    // tick.
    EXPECT_EQ(State(id), SRedeemState::Submitting);
    TickAndAnswer();
    EXPECT_EQ(State(id), c.expected);
    EXPECT_EQ(FailedCount(), c.failedCount);
    // The red mark is 2 for a failed payout and 1 in the other cases, including those still in
    // progress.
    EXPECT_EQ(presenter->GetRecordData(id)->redState, c.expected == SRedeemState::Failure ? 2 : 1);
    // The balance is taken at the cash-out, whatever the answer turns out to be.
    EXPECT_EQ(Takes(), 1);
    EXPECT_EQ(presenter->data().recordList.size(), 1u);
  }
}

TEST_F(ReeldevPayoutTest, PayPalAndOtherAppsUseTheirRoutesOneRequestAtATime) {
  const int a = Redeem(kItemA, PayApp::PayPal);
  const int b = Redeem(kItemB, PayApp::GCASH, "09171234567");
  EXPECT_EQ(autoCash().cashRequestList().size(), 2u);
  // Adds a record that is already waiting, which must not lead to a second payment.
  autoCash().AddCashOutRequest(*presenter->GetRecordData(a));
  EXPECT_EQ(autoCash().cashRequestList().size(), 2u) << "never queued twice";

  presenter->OnSecondTick();
  presenter->OnSecondTick();  // still in flight: nothing more goes out
  // The first tick moved one of the two requests out of the queue. The second tick found it
  // unanswered and left the other one waiting.
  EXPECT_EQ(autoCash().cashRequestList().size(), 1u);
  ASSERT_TRUE(StepUntil([&] { return !autoCash().requestingItem(); }));
  // Only the first payout has reached the service; the second needs another tick.
  EXPECT_EQ(Payments().size(), 1u);
  TickAndAnswer();
  EXPECT_EQ(State(a), SRedeemState::ProcessFinish);
  EXPECT_EQ(State(b), SRedeemState::ProcessFinish);
  auto payments = Payments();
  ASSERT_EQ(payments.size(), 2u);
  // The order of arrival shows that the queue is served first in, first out.
  EXPECT_EQ(payments[0]["acid"], 101);
  EXPECT_NE(payments[0]["route"].get<std::string>().find("pagsmile"), std::string::npos);
  EXPECT_EQ(payments[1]["acid"], 102);
  EXPECT_NE(payments[1]["route"].get<std::string>().find("payermax"), std::string::npos);
}

TEST_F(ReeldevPayoutTest, ARetryOfARefusedPayoutReusesItsRecord) {
  // The refusal applies once; after that reeldev answers the activity as paid, so the retry below
  // succeeds.
  Answer({{"acid", 101}, {"bizCode", "1234"}, {"count", 1}});
  const int id = Redeem(kItemA, PayApp::PayPal);
  TickAndAnswer();
  ASSERT_EQ(State(id), SRedeemState::Failure);
  // Passing the record id makes this a retry of the same record. The new account replaces the old
  // one, and no second record or withdrawal appears.
  EXPECT_EQ(presenter->DoRedeem(kItemA, 0, id, "other@mail.com", PayApp::PayPal.get()), SRedeem::ResultCode::Ok);
  EXPECT_EQ(State(id), SRedeemState::Submitting);
  TickAndAnswer();
  EXPECT_EQ(State(id), SRedeemState::ProcessFinish);
  EXPECT_EQ(presenter->GetRecordData(id)->account, "other@mail.com");
  EXPECT_EQ(presenter->data().recordList.size(), 1u);
  EXPECT_EQ(Takes(), 1) << "the balance is taken once";
}

TEST_F(ReeldevPayoutTest, StatusAnswersSettleSubmittingRecords) {
  // The payout itself is reported as in progress. The two status questions are then answered with
  // 3, still processing, and 1, paid, in that order.
  Answer({{"acid", 101}, {"bizCode", "6700"}, {"history", {3, 1}}});
  const int id = Redeem(kItemA, PayApp::PayPal);
  TickAndAnswer();
  ASSERT_EQ(State(id), SRedeemState::Submitting);
  AskStatus();
  EXPECT_EQ(State(id), SRedeemState::Submitting);
  AskStatus();
  EXPECT_EQ(State(id), SRedeemState::ProcessFinish);
}

TEST_F(ReeldevPayoutTest, AnHttpErrorIsNoRefusalTheStatusAnswerDecides) {
  // No answer from the service (HTTP error): the record stays Submitting and is not sent again;
  // the status answer settles it.
  Answer({{"acid", 101}, {"http_status", 502}, {"count", 1}});
  // Uses an app of the second route, so this also covers an HTTP error outside the PayPal route.
  const int id = Redeem(kItemA, PayApp::GCASH, "09171234567");
  TickAndAnswer();
  ASSERT_EQ(State(id), SRedeemState::Submitting);
  // Returns Ok although nothing is queued; the empty queue checked next is what shows that no
  // second payment can follow.
  EXPECT_EQ(presenter->DoRedeem(kItemA, 0, id, "09171234567", PayApp::GCASH.get()), SRedeem::ResultCode::Ok);
  EXPECT_TRUE(autoCash().cashRequestList().empty()) << "a Submitting record is not sent again";
  AskStatus();
  // reeldev did not take the payout it answered 502 to, so the record is unknown to the service
  // and fails, ready for the player's retry.
  EXPECT_EQ(State(id), SRedeemState::Failure);
  // The same call as before now queues the payout, because the record has failed in the meantime.
  // The single 502 is used up, so this attempt is paid.
  EXPECT_EQ(presenter->DoRedeem(kItemA, 0, id, "09171234567", PayApp::GCASH.get()), SRedeem::ResultCode::Ok);
  TickAndAnswer();
  EXPECT_EQ(State(id), SRedeemState::ProcessFinish);
  EXPECT_EQ(Takes(), 1);
}

TEST_F(ReeldevPayoutTest, ARecordWhoseRequestNeverLeftFailsOnTheNextStatusAnswer) {
  const int id = Redeem(kItemA, PayApp::PayPal);
  // No tick ran before the restart, so the request was neither sent nor kept, while the record was
  // saved as Submitting.
  Restart(Config());  // the queue lived in memory only
  ASSERT_EQ(State(id), SRedeemState::Submitting);
  EXPECT_TRUE(autoCash().cashRequestList().empty());
  presenter->PostRequestRecord();
  EXPECT_TRUE(autoCash().isRequestingRecord);
  ASSERT_TRUE(StepUntil([&] { return !autoCash().isRequestingRecord; }));
  // reeldev never received a payout for the activity, so its status answer does not name it and
  // the record fails. That makes the retry below possible.
  EXPECT_EQ(State(id), SRedeemState::Failure);
  EXPECT_EQ(presenter->DoRedeem(kItemA, 0, id, "ana@mail.com", PayApp::PayPal.get()), SRedeem::ResultCode::Ok);
  TickAndAnswer();
  EXPECT_EQ(State(id), SRedeemState::ProcessFinish);
  EXPECT_EQ(Takes(), 1);
}

// ---- without a server ----

TEST_F(AutoCashTest, NoServerLeavesTheRecordSubmitting) {
  // Nothing is expected to listen on port 1, so the connection fails.
  engine::Settings::Set("sdk.test_host", "http://127.0.0.1:1");
  // A usable key is still needed, because the request is built before the connection is tried.
  engine::Settings::Set("net.api.public_key_xml", test::ApiTestKey().PublicXml());
  Lua("game:SetCash(100000)");
  Start(Config());
  const int id = Redeem(kItemA, PayApp::PayPal);
  TickAndAnswer();
  // Without an answer the client cannot tell whether the payout arrived, so the record is not
  // failed and no refusal is counted.
  EXPECT_EQ(State(id), SRedeemState::Submitting);
  EXPECT_EQ(FailedCount(), 0);
}

TEST_F(AutoCashTest, PayoutRequestsCarryTheFieldsOfTheirRoute) {
  test::ApiServer api;
  // SealAnswer puts the plain answer into the form the client decrypts. The same answer serves
  // both routes.
  api.SetBody(test::SealAnswer(R"({"status":"success","response_data":{"bizCode":"0000","message":"ok"}})"));
  engine::Settings::Set("sdk.test_host", api.base());
  engine::Settings::Set("net.api.public_key_xml", test::ApiTestKey().PublicXml());
  Lua("game:SetCash(100000)");
  Start(Config());
  Redeem(kItemA, PayApp::PayPal, "ana@mail.com");
  presenter->data().payUseNames["GCASH"] = "Ana Cruz";  // the holder name saved for the app
  Redeem(kItemB, PayApp::GCASH, "09171234567");
  // One tick and answer for each request, in the order of the cash-outs, which is why arrivals[0]
  // is the PayPal payout.
  TickAndAnswer();
  TickAndAnswer();
  auto arrivals = api.arrivals();
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0].path, "/vgs-payment/v1.0/wrapper/pagsmile/payment");
  auto paypal = nlohmann::ordered_json::parse(arrivals[0].plain);
  // The common block is removed and the rest is compared as text, so an extra member, a missing
  // one or a changed order all fail.
  paypal.erase("basic");
  EXPECT_EQ(paypal.dump(), R"({"acid":101,"account":"ana@mail.com","country":"US"})");
  EXPECT_EQ(arrivals[1].path, "/vgs-payment/v1.0/wrapper/payermax/payment");
  auto other = nlohmann::ordered_json::parse(arrivals[1].plain);
  other.erase("basic");
  // This route has its own member names for the account and adds the holder name and the app, but
  // sends no country.
  EXPECT_EQ(other.dump(), R"({"acid":102,"payeeAccount":"09171234567","payeeName":"Ana Cruz","payType":"GCASH"})");
}

// What reaches the service decides: an answer it sent moves the record, anything else leaves it
// Submitting for the status request.
TEST_F(AutoCashTest, OnlyAnAnswerOfTheServiceRefusesAPayout) {
  // An answer with status 200 that can be decrypted counts as the service's word, even if its
  // content is unusable, and fails the record. Text that does not decrypt and a 502 say nothing
  // about the payout, so they leave it Submitting.
  struct Case {
    const char* name;
    std::string body;
    int status;
    SRedeemState expected;
  } cases[] = {
      {"unknown code", test::SealAnswer(R"({"status":"success","response_data":{"bizCode":"9999"}})"), 200,
       SRedeemState::Failure},
      {"success without data", test::SealAnswer(R"({"status":"success","response_data":null})"), 200,
       SRedeemState::Failure},
      {"data of the wrong form", test::SealAnswer(R"({"status":"success","response_data":{"bizCode":0}})"), 200,
       SRedeemState::Failure},
      {"unreadable text", test::SealAnswer("not json"), 200, SRedeemState::Failure},
      {"fail without code", test::SealAnswer(R"({"status":"fail"})"), 200, SRedeemState::Failure},
      {"does not decrypt", "!!", 200, SRedeemState::Submitting},
      {"bad gateway", "", 502, SRedeemState::Submitting},
      {"processing", test::SealAnswer(R"({"status":"success","response_data":{"bizCode":"6701"}})"), 200,
       SRedeemState::Submitting},
  };
  // One server for all cases; each case replaces its answer before the payout is sent.
  test::ApiServer api;
  engine::Settings::Set("sdk.test_host", api.base());
  engine::Settings::Set("net.api.public_key_xml", test::ApiTestKey().PublicXml());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api.SetBody(c.body, c.status);
    Lua("game:SetCash(100000)");
    Fresh(Config());
    const int id = Redeem(kItemA, PayApp::PayPal);
    TickAndAnswer();
    EXPECT_EQ(State(id), c.expected);
    EXPECT_EQ(FailedCount(), c.expected == SRedeemState::Failure ? 1 : 0);
  }
}

// Combining the entries of a status answer, and records the answer does not name.
TEST_F(AutoCashTest, StatusEntriesCombinePerRecord) {
  // A paid entry wins wherever it stands. Otherwise a processing entry keeps the record
  // Submitting, even next to a failed one. It fails only if neither is present, which includes an
  // unknown status and an answer that does not name it.
  struct Case {
    const char* name;
    std::vector<int> statuses;  // entries for the record, in answer order
    SRedeemState expected;
  } cases[] = {
      {"failed then paid", {2, 1}, SRedeemState::ProcessFinish},
      {"paid then failed", {1, 2}, SRedeemState::ProcessFinish},
      {"paid then processing", {1, 3}, SRedeemState::ProcessFinish},
      {"failed then processing", {2, 3}, SRedeemState::Submitting},
      {"processing then failed", {3, 2}, SRedeemState::Submitting},
      {"failed", {2}, SRedeemState::Failure},
      {"unknown status", {9}, SRedeemState::Failure},
      {"processing", {3}, SRedeemState::Submitting},
      {"paid", {1}, SRedeemState::ProcessFinish},
      {"no entry", {}, SRedeemState::Failure},
  };
  // The answers are handed to the callback directly, so no server has to reply.
  engine::Settings::Set("sdk.test_host", "http://127.0.0.1:1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lua("game:SetCash(100000)");
    Fresh(Config());
    const int id = Redeem(kItemA, PayApp::PayPal);
    // Needed because a queued record is not touched by status answers.
    Restart(Config());  // Submitting, no longer queued
    RecordResp resp;
    resp.isResponseSuccess = true;
    // Makes the list present but empty. For the case without entries this is a valid answer that
    // does not know the record.
    resp.data.emplace();
    SAutoRecordNetBean other;
    // This entry has the failed status, so it would show if entries were applied without comparing
    // their activity.
    other.acId = 555;  // not asked: ignored
    other.status = 2;
    resp.data->push_back(other);
    for (int s : c.statuses) {
      SAutoRecordNetBean bean;
      // Answers name the activity, 101, while the map of asked records is keyed by the redeem id,
      // 10101.
      bean.acId = 101;
      bean.status = s;
      resp.data->push_back(bean);
    }
    AutoCashRecordMap datas;
    // A copy of the record as it was when the status was asked for, not a reference to the live
    // one.
    datas[kItemA] = *presenter->GetRecordData(id);
    autoCash().OnRecordCallback(resp, datas, false);
    EXPECT_EQ(State(id), c.expected);
  }
}

TEST_F(AutoCashTest, StatusAnswersWithoutAUsableAnswerAndQueuedRecordsChangeNothing) {
  engine::Settings::Set("sdk.test_host", "http://127.0.0.1:1");
  Lua("game:SetCash(100000)");
  Start(Config());
  const int queued = Redeem(kItemA, PayApp::PayPal);
  AutoCashRecordMap datas;
  datas[kItemA] = *presenter->GetRecordData(queued);
  // An empty text means there is nothing to ask about: the payout has not been sent yet, so the
  // service cannot know it.
  EXPECT_EQ(autoCash().GetActivityIdStr(datas, nullptr), "") << "a queued record is left out";

  RecordResp failed;
  failed.errCode = 3012;
  RecordResp empty;
  empty.isResponseSuccess = true;
  empty.data.emplace();
  // A lost answer, an error from the service, and a valid answer without entries. The last one
  // would fail a record that had already left the queue; here the queued request protects it.
  const std::optional<RecordResp> answers[] = {std::nullopt, failed, empty};
  for (const auto& answer : answers) {
    autoCash().OnRecordCallback(answer, datas, true);
    EXPECT_EQ(State(queued), SRedeemState::Submitting);
    EXPECT_FALSE(autoCash().isRequestingRecord);
  }
  // Empties the queue but keeps the record, so from here on the record can be asked about.
  Restart(Config());
  // Copied again because the records were loaded anew.
  datas[kItemA] = *presenter->GetRecordData(queued);
  EXPECT_EQ(autoCash().GetActivityIdStr(datas, nullptr), "101");
  autoCash().OnRecordCallback(failed, datas, false);
  EXPECT_EQ(State(queued), SRedeemState::Submitting) << "an unsuccessful answer changes nothing";
  // Only Submitting records the service does not know fail; settled ones stay as they are.
  for (auto settle : {&SRedeem::SRedeemPresenter::OnAutoCashSuccess, &SRedeem::SRedeemPresenter::OnAutoCashFailed}) {
    ((*presenter).*settle)(queued);
    // The second pass starts from the state the first one left, so the state is read back here
    // instead of being assumed.
    const SRedeemState settled = State(queued);
    // The copy now carries the settled state, so the empty answer has no Submitting record left to
    // fail.
    datas[kItemA] = *presenter->GetRecordData(queued);
    autoCash().OnRecordCallback(empty, datas, false);
    EXPECT_EQ(State(queued), settled);
  }
}

// Status requests per route: each route's answer settles its own records, whatever happens to
// the other route's request, and a failed request never stops the next one.
class StatusRouteTest : public AutoCashTest {
 protected:
  void SetUp() override {
    AutoCashTest::SetUp();
    engine::Settings::Set("sdk.test_host", api.base());
    engine::Settings::Set("net.api.public_key_xml", test::ApiTestKey().PublicXml());
    Lua("game:SetCash(100000)");
    Start(Config());
  }
  // Answers the history route whose path contains `route` with `answer` (status and body).
  void AnswerHistory(std::function<std::pair<int, std::string>(const std::string& path)> answer) {
    // The function is copied into the handler, because it is called for requests that arrive after
    // this helper has returned.
    api.SetAnswer([answer](const test::ApiArrival& a, httplib::Response& res) {
      auto [status, body] = answer(a.path);
      res.status = status;
      res.set_content(body, "text/plain");
    });
  }
  static std::string Statuses(const std::string& entries) {
    // Takes the entries as bare JSON, such as {"acId":102,"status":3}, and wraps them in a sealed
    // success answer.
    return test::SealAnswer(R"({"status":"success","response_data":[)" + entries + "]}");
  }
  void AskStatus() {
    presenter->PostRequestRecord();
    // Without this check a status request that was never sent would look like one that had been
    // answered.
    ASSERT_GT(autoCash().recordRequestsInFlight(), 0) << "a status request went out";
    // The count covers both routes, so the wait ends only when neither has a request open.
    ASSERT_TRUE(StepUntil([&] { return autoCash().recordRequestsInFlight() == 0; }));
    EXPECT_FALSE(autoCash().isRequestingRecord);
  }
  size_t Asked(const char* route) {
    size_t n = 0;
    for (const auto& a : api.arrivals())
      if (a.path == std::string("/vgs-payment/v1.0/wrapper/") + route + "/history") ++n;
    return n;
  }
  // A member, so the server exists before SetUp reads its address and is still there during
  // TearDown.
  test::ApiServer api;
};

TEST_F(StatusRouteTest, OnlyOtherAppsSubmittingKeepsStatusRequestsFlowing) {
  const int id = Redeem(kItemB, PayApp::GCASH, "09171234567");
  Restart(Config());  // Submitting, no longer queued
  // Atomic because the server calls the handler on its own threads while the test runs on this
  // one.
  std::atomic<int> asked{0};
  AnswerHistory([&asked](const std::string&) {
    // The first question gets 3, still processing, and later ones get 1, paid. The second
    // AskStatus works only if the first answer did not stop further requests.
    return std::pair{200, Statuses(++asked == 1 ? R"({"acId":102,"status":3})" : R"({"acId":102,"status":1})")};
  });
  AskStatus();
  EXPECT_EQ(State(id), SRedeemState::Submitting);
  AskStatus();
  EXPECT_EQ(State(id), SRedeemState::ProcessFinish);
  EXPECT_EQ(Asked("payermax"), 2u);
  // No PayPal record is open, so its route is not asked at all.
  EXPECT_EQ(Asked("pagsmile"), 0u);
}

TEST_F(StatusRouteTest, AFailedPayPalStatusRequestStopsNothing) {
  // The request fails at three different levels: the HTTP status, the decryption, and an error
  // reported by the service itself.
  struct Case {
    const char* name;
    int status;
    std::string body;
  } failures[] = {
      {"bad gateway", 502, ""},
      {"does not decrypt", 200, "!!"},
      {"service error", 200, test::SealAnswer(R"({"status":"fail","error_code":3012,"error":"busy"})")},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.name);
    Lua("game:SetCash(100000); game.costs = {}");
    Fresh(Config());
    const int paypal = Redeem(kItemA, PayApp::PayPal);
    const int other = Redeem(kItemB, PayApp::GCASH, "09171234567");
    // Takes both payouts out of the queue, so both records have to be settled by status answers.
    Restart(Config());
    std::atomic<bool> paypalDown{true};
    // Status and body are copied for this case, while the flag is captured by reference so that
    // the test can bring the route back without installing a new handler.
    AnswerHistory([&paypalDown, status = c.status, body = c.body](const std::string& path) {
      if (path.find("pagsmile") != std::string::npos) {
        if (paypalDown) return std::pair{status, body};
        return std::pair{200, Statuses(R"({"acId":101,"status":1})")};
      }
      return std::pair{200, Statuses(R"({"acId":102,"status":1})")};
    });
    // Asks both routes at once; the failing one must not hold back the answer of the other.
    AskStatus();
    EXPECT_EQ(State(paypal), SRedeemState::Submitting) << "no usable answer changes nothing";
    EXPECT_EQ(State(other), SRedeemState::ProcessFinish) << "the other route's answer still settles";
    // From now on the PayPal route reports the payout as paid, so the next request settles the
    // record that was left open.
    paypalDown = false;
    AskStatus();
    EXPECT_EQ(State(paypal), SRedeemState::ProcessFinish);
  }
}

}  // namespace
