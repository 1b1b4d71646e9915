// Long random sequences of player actions, ads, days, network losses, payout answers from a real
// reeldev, clock steps and restarts (saved and killed), with the money and durability invariants
// checked after every step against a model kept here.
//
// Replay: REEL_CASHOUT_SEED=<seed> [REEL_CASHOUT_STEPS=<n>] cashout_invariant_tests
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "InvariantFixture.h"
#include "support/ReeldevProcess.h"

namespace {

using nlohmann::json;
using SRedeem::ResultCode;
using SRedeem::SRedeemMode;
using SRedeem::SRedeemRecordData;
using SRedeem::SRedeemState;

constexpr int kLimitItem = 6;
// These numbers have to agree with costType in the items and with the kind in the game's "take"
// entries, because both are compared with them.
constexpr int kCash = 1, kCoin = 2, kChip = 4;

// What each item costs as configured below: balance kind and amount (cash in atoms).
struct Cost {
  int kind;
  // One unit of cash is 10000 atoms, so a target of 0.5 is written as 5000; coins and chips are
  // plain counts.
  int64_t amount;
  int repeat;  // 0 once, n times, negative without limit
  int prefix;  // redeem id that must have a record first
};
// Has to be kept in step with Config and the two activity lists below. The limited-time item is
// absent because its price depends on the round, and 10107 because it is expected to be refused.
const std::map<int, Cost> kCosts = {
    {1, {kCash, 5000, -1, 0}},    {2, {kCash, 3000, 2, 0}},       {3, {kCash, 2000, 0, 1}},
    {4, {kCoin, 100, -1, 0}},     {5, {kChip, 50, 3, 0}},         {10101, {kCash, 10000, 0, 0}},
    {10102, {kCoin, 50, 0, 0}},   {10103, {kChip, 20, 0, 10101}}, {10104, {kCash, 10000, 0, 0}},
    {10105, {kCash, 2000, 0, 0}}, {10106, {kCoin, 10, 0, 0}},
};

// Uses the item's id as its activity id as well, so every configured item has a distinct one.
json Item(int id, int costType, double cashValue, double target) {
  return {{"id", id},         {"costType", costType}, {"cashValue", cashValue},
          {"target", target}, {"pageId", 1},          {"activityId", id}};
}

// Normal items with tasks, verification and a queue, a prefix item, coin and chip items and the
// limited-time item (early amounts, or return mode).
json Config(bool returnMode) {
  auto tasks = Item(1, 1, 1.0, 0.5);
  tasks["verifyDay"] = 1;
  // The second number of a task is its need, which CheckLive later compares with the progress
  // made.
  tasks["taskList"] = json::array({json::array({1, 2}), json::array({2, 2, 1})});
  tasks["repeat"] = -1;
  auto queued = Item(2, 1, 0.5, 0.3);
  queued["queueId"] = 3;
  queued["taskList"] = json::array({json::array({3, 5, 1})});
  queued["repeat"] = 2;
  auto prefixed = Item(3, 1, 2.0, 0.2);
  // Item 3 can be cashed out only once item 1 has a record, the same pair as in the last column of
  // the cost table.
  prefixed["prefixId"] = 1;
  prefixed["verifyDay"] = 2;
  auto coins = Item(4, 2, 0.1, 100);
  coins["repeat"] = -1;
  auto chips = Item(5, 4, 0.2, 50);
  chips["repeat"] = 3;
  chips["taskList"] = json::array({json::array({1, 3, 1})});
  auto limited = Item(kLimitItem, 1, 1.0, 1.2);
  limited["limitTime"] = 3600;
  limited["repeat"] = -1;
  // One of the two is set and never both: a return factor of 0.5, which ReturnRound uses in its
  // sum, or a list of early amounts, which RedeemRound looks for.
  if (returnMode) limited["returnFactor"] = 0.5;
  else limited["instantList"] = "0.5|1|2";
  return {{"itemList", {limited, tasks, queued, prefixed, coins, chips}},
          {"pageIdList", {1}},
          {"needCoinType", 2},
          {"a", 100},
          {"r", 0.5},
          {"s", 0.5},
          {"f", 10}};
}

// Activity 101 becomes item 10101, and so on, in the cost table. The amount is cash, so 0.2 for
// 105 gives 2000 atoms. Activity 107 has another country and currency, and its item 10107 must
// answer Error.
const char* kAbItems = R"([{"activity_id":101,"amount":1,"country":"US","currency_code":"USD"},)"
                       R"({"activity_id":102,"amount":2,"country":"US","currency_code":"USD"},)"
                       R"({"activity_id":103,"amount":0.5,"country":"US","currency_code":"USD"},)"
                       R"({"activity_id":104,"amount":1,"country":"US","currency_code":"USD"},)"
                       R"({"activity_id":105,"amount":0.2,"country":"US","currency_code":"USD"},)"
                       R"({"activity_id":106,"amount":0.1,"country":"US","currency_code":"USD"},)"
                       R"({"activity_id":107,"amount":5,"country":"BR","currency_code":"BRL"}])";
// An activity named here is paid in coins or chips and not in cash: 102 costs 50 coins, and 103
// costs 20 chips and needs a record of 101 first. The others cost their amount.
const char* kAbLimits = R"([{"activity_id":102,"need_coin":50},)"
                        R"({"activity_id":103,"need_chip":20,"prefix_activity_id":101},)"
                        R"({"activity_id":106,"need_coin":10}])";

// Payout answers reeldev can give an activity.
const std::vector<json> kAnswers = {
    {{"bizCode", "0000"}},
    {{"bizCode", "0000"}, {"history", {1}}},
    {{"bizCode", "6700"}, {"history", {3, 1}}},
    {{"bizCode", "6701"}, {"history", {3}}},
    {{"bizCode", "6700"}, {"history", {2}}},
    {{"bizCode", "1234"}},
    {{"error_code", 3012}, {"error", "limit"}},
    {{"http_status", 500}},
};

template <class T>
std::string TextOf(const T& v) {
  // The ordered type keeps keys in the order they were written, so the texts of two equal objects
  // can be compared character by character.
  nlohmann::ordered_json j = v;
  return j.dump();
}

// The text of a record option nothing has changed yet.
std::string DefaultText(const std::string& key) {
  // Compared by the end of the key, because the stored key carries a prefix before the type name,
  // as in "__Option_SRedeem.SRedeemData".
  if (key.ends_with(SRedeem::SRedeemData::FullTypeName)) return TextOf(SRedeem::SRedeemData{});
  if (key.ends_with(SRedeem::SRedeemExtraData::FullTypeName)) return TextOf(SRedeem::SRedeemExtraData{});
  if (key.ends_with(SRedeem::SRedeemLimitBonusData::FullTypeName)) return TextOf(SRedeem::SRedeemLimitBonusData{});
  if (key.ends_with(SRedeem::SAutoCashAbCacheData::FullTypeName)) return TextOf(SRedeem::SAutoCashAbCacheData{});
  // For an option not listed here the text is empty, so Check reports it as missing from the store
  // and does not let it pass.
  return "";
}

// Long texts shortened for failure messages.
std::string Cut(const std::string& text) { return text.size() <= 600 ? text : text.substr(0, 600) + "..."; }

bool IsAuto(const SRedeemRecordData& r) { return r.mode == SRedeemMode::AutoCash; }

// State changes a record may make between two steps.
bool LegalMove(const SRedeemRecordData& r, SRedeemState from, SRedeemState to) {
  using S = SRedeemState;
  // Most steps leave most records alone, so staying put is legal in every state.
  if (from == to) return true;
  // Automatic records may go backwards: a retry takes Failure to Submitting, and a later answer
  // from the server can turn a finished record into a failed one or the reverse.
  if (IsAuto(r)) {
    switch (from) {
      case S::Activating: return to == S::Submitting || to == S::ProcessFinish || to == S::Failure;
      case S::Submitting: return to == S::ProcessFinish || to == S::Failure;
      case S::Failure: return to == S::Submitting || to == S::ProcessFinish;
      case S::ProcessFinish: return to == S::Submitting || to == S::Failure;
      default: return false;
    }
  }
  // Other records only move forward. They may skip a state, since one step can hold several
  // seconds or days, but nothing leads out of Processing or ProcessFinish.
  switch (from) {
    case S::Activating: return to == S::Verifying || to == S::Processing || to == S::ProcessFinish;
    case S::Verifying: return to == S::Processing || to == S::ProcessFinish;
    default: return false;
  }
}

// The two kinds rest in different states: automatic records never in Verifying or Processing, the
// others never in Submitting or Failure.
bool SettledState(const SRedeemRecordData& r) {
  using S = SRedeemState;
  if (IsAuto(r))
    return r.state == S::Submitting || r.state == S::ProcessFinish || r.state == S::Failure || r.state == S::Activating;
  return r.state == S::Activating || r.state == S::Verifying || r.state == S::Processing || r.state == S::ProcessFinish;
}

class CashOutInvariants : public test::InvariantTest {
 protected:
  static void SetUpTestSuite() {
    // The directory comes first because the server process is given it. Both are shared by all
    // tests of the suite.
    rdir = new test::TempDir();
    server =
        new test::ReeldevProcess(*rdir, "[payment]\nkey_file = \"payment.pem\"\nkey_bits = 512\ntime_window = 0\n");
  }
  static void TearDownTestSuite() {
    // Deleted in the reverse order, so the process is gone before its directory.
    delete server;
    delete rdir;
    server = nullptr;
    rdir = nullptr;
  }
  void SetUp() override {
    InvariantTest::SetUp();
    ASSERT_TRUE(server->started());
    std::string xml;
    // The server may not have its key ready at once, so this polls until the text is not empty.
    ASSERT_TRUE(StepUntil([&] {
      xml = server->paymentPublicKeyXml();
      return !xml.empty();
    }));
    // The client has to know the key and the address before Run starts the presenter, whose first
    // requests already go to this server.
    engine::Settings::Set("net.api.public_key_xml", xml);
    engine::Settings::Set("sdk.test_host", server->url(""));
  }

  // ---- one run ----

  void Run(uint64_t runSeed, int steps) {
    seed = runSeed;
    // Every choice in a run is drawn from this generator, so the same seed and step count repeat
    // the same choices.
    rng.seed(seed);
    // Odd seeds play with the return factor, even ones with early amounts, so the seed alone fixes
    // the configuration on a replay.
    returnMode = seed % 2 == 1;
    // Printed and flushed before anything can go wrong, so a run that crashes still leaves its
    // seed in the output.
    std::cout << "[ cashout ] REEL_CASHOUT_SEED=" << seed << " steps=" << steps
              << (returnMode ? " (return mode)" : " (early amounts)") << std::endl;
    SCOPED_TRACE("REEL_CASHOUT_SEED=" + std::to_string(seed));

    httplib::Client cli("127.0.0.1", server->port());
    // The server outlives a run and remembers the answers it was given, so the table is emptied or
    // the last run would influence this one.
    auto res = cli.Delete("/__reeldev/payment");
    ASSERT_TRUE(res && res->status == 200);
    runDir = std::filesystem::path(dir.path()) / ("run" + std::to_string(seed));
    NewInstall(runDir / "prefs.db");
    // The activity lists must be in place before Start, which the assertions below check through
    // item 10103.
    sdk::bridge::DefaultProxy::SetTestJson({{"real_withdrawl", kAbItems}, {"real_withdrawal_limit", kAbLimits}});
    engine::Platform::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    test::NetworkSwitchProxy::Install();
    ResetModel();
    SetConfig(Config(returnMode));
    const int64_t startCash = Pick(0, 20000);
    Lua("game:SetCash(" + std::to_string(startCash) + ")");
    // Follows ResetModel, which puts all balances at 0; from here the model and the game start
    // from the same cash.
    modelCash = startCash;
    Start();
    ASSERT_TRUE(autoCash().isOpen());
    // These two checks prove that the activity lists and the limited-time item were accepted.
    // Otherwise the steps would run on refused cash-outs and find nothing.
    ASSERT_NE(presenter->GetItemConfig(10103), nullptr);
    ASSERT_EQ(presenter->GetRedeemMode(kLimitItem), SRedeemMode::LimitTime);
    Frame();
    // The first Check compares with a previous state, so one is taken here, after a frame has let
    // the start settle.
    Snapshot();

    for (step = 1; step <= steps; ++step) {
      DoStep();
      // Stops at the first violation, because from then on the model and the game differ and every
      // later step would only repeat the failure.
      if (HasFatalFailure() || HasFailure()) {
        std::cout << "[ cashout ] stopped at step " << step << " (" << action << "), seed " << seed << std::endl;
        return;
      }
    }
    std::map<std::string, int> states;
    for (const auto& r : presenter->data().recordList)
      states[std::string(IsAuto(r)                          ? "auto "
                         : r.mode == SRedeemMode::LimitTime ? "round "
                                                            : "") +
             ToString(r.state)] += 1;
    std::cout << "[ cashout ]   records:";
    for (const auto& [name, n] : states) std::cout << " " << name << "=" << n;
    std::cout << "; finished rounds " << rounds.size() << ", restarts " << restarts << ", kills " << kills
              << ", payout requests " << payouts << ", cash-outs " << redeems << ", offline steps " << offline
              << std::endl;
  }

  // The fixture object can play several runs in a row, so every count, the network switches and
  // the remembered rounds start afresh with each.
  void ResetModel() {
    modelCash = modelCoin = modelChip = 0;
    modelAds = modelLogin = modelEdits = 0;
    logSeen = 0;
    timeOk = reachable = bridgeUp = true;
    restarts = kills = payouts = redeems = offline = 0;
    prev.clear();
    prevGlobal = 0;
    rounds.clear();
  }

  // Both ends can be drawn, so an index into a list needs its size minus one as the upper end.
  int64_t Pick(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
  // The presenter counts as online only with all three: server time, reachability and the bridge.
  // Check holds its network flag to this.
  bool NetUp() const { return timeOk && reachable && bridgeUp; }

  // A violation names the step, the action and the seed.
  void Expect(bool ok, const std::string& what) {
    // While an action is still running, its text written so far is used; afterwards the finished
    // text in action is.
    if (!ok)
      ADD_FAILURE() << "step " << step << ", action " << (current ? current->str() : action) << ", seed " << seed
                    << ": " << what;
  }

  void DoStep() {
    enum Kind {
      Earn,
      EarnItems,
      Ad,
      Spin,
      Redeem,
      RedeemLimit,
      Retry,
      Existing,
      Account,
      Cancel,
      Return,
      NewDay,
      Clock,
      Net,
      Answer,
      Status,
      Restart,
      Kill,
      Seconds,
      Stop,
      kKinds
    };
    // One weight for each Kind, in the same order. They add up to 107, so an item cash-out at 16
    // comes in about 15 of 100 steps. A new kind needs its weight at the same place.
    static const int weights[kKinds] = {12, 5, 6, 4, 16, 8, 5, 2, 3, 2, 4, 4, 4, 6, 4, 3, 2, 3, 10, 4};
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    const int kind = pick(rng);
    // Movements and new records are expected for this step alone, while the model balances carry
    // on from step to step.
    expectedLog.clear();
    expectCreated = 0;
    restarted = false;
    // Taken before the action. Together with the same test after it, it tells steps that were
    // offline from start to end, in which ordinary records must stand still.
    const bool heldBefore = !presenter->isNetworkOk() && !NetUp();
    std::ostringstream a;
    // Points at a local stream, so it has to be cleared before this function returns.
    current = &a;
    switch (kind) {
      case Earn: {
        const int64_t atoms = Pick(500, 25000);
        a << "earn " << atoms;
        Lua("game:Earn(" + std::to_string(atoms) + ")");
        // Only the balance of the model moves. Nothing goes into expectedLog, as earning is not
        // expected to leave a take or add entry.
        modelCash += atoms;
        break;
      }
      case EarnItems: {
        const int64_t coins = Pick(0, 120), chips = Pick(0, 60);
        a << "earn coins " << coins << " chips " << chips;
        Lua("game.coin = game.coin + " + std::to_string(coins) + "; game.chip = game.chip + " + std::to_string(chips));
        modelCoin += coins;
        modelChip += chips;
        break;
      }
      case Ad:
        a << "ad";
        // Both ad events count as one play each, so the model adds 1 whichever was drawn.
        Lua(Chance(0.5) ? "SdkAdMaster.Finish('OnVideoAdReward')" : "SdkAdMaster.Finish('OnFullAdShow')");
        modelAds += 1;
        break;
      case Spin: {
        const int64_t n = Pick(1, 4);
        a << "spin " << n;
        Lua("game.spinCount = game.spinCount + " + std::to_string(n));
        break;
      }
      case Redeem: RedeemItem(a); break;
      case RedeemLimit: RedeemRound(a); break;
      case Retry: RetryFailed(a); break;
      case Existing: RedeemExisting(a); break;
      case Account: {
        const auto& app = Chance(0.5) ? currency::PayApp::PayPal : currency::PayApp::GCASH;
        // The step number makes every account different, so an account left over from an earlier
        // step cannot pass for the new one.
        const std::string account = "acct" + std::to_string(step);
        a << "account " << app->Name << " " << account;
        const ResultCode code =
            presenter->SubmitLimitBonusAccount(app.get(), account, "Holder " + std::to_string(step), 1);
        // The network is the only thing that may refuse an account here, so the answer can be
        // foretold exactly, and only accepted ones count as edits.
        Expect(code == (NetUp() ? ResultCode::Ok : ResultCode::NetworkError),
               "account submission answered " + std::string(ToString(code)));
        if (code == ResultCode::Ok) modelEdits += 1;
        break;
      }
      case Cancel:
        a << "cancel account";
        presenter->CancelLimitBonusAccount();
        break;
      case Return: ReturnRound(a); break;
      case NewDay: {
        // Goes to the next midnight and up to an hour beyond. From second 100 of day 3 the whole
        // division gives 3, so the target is 4 * 86400 plus the random part.
        const int64_t next = (Now() / 86400 + 1) * 86400 + Pick(0, 3600);
        a << "new day +" << next - Now() << "s";
        SetTime(next);
        presenter->OnNewDay();
        modelLogin += 1;
        break;
      }
      case Clock: {
        // Half of the jumps are short, up to a little over the 3600 s of a round; the others reach
        // three days, enough to pass the one and two days of verification.
        const int64_t delta = Chance(0.5) ? Pick(1, 4000) : Pick(4000, 3 * 86400);
        a << "clock +" << delta << "s";
        engine::Clock::Advance(static_cast<double>(delta));
        SetTime(Now());
        break;
      }
      case Net: {
        const int64_t which = Pick(0, 2);
        // When the network is down, half of the time everything comes back at once. Otherwise a
        // single switch flips, so several causes can overlap and one returning need not bring the
        // network up.
        if (!NetUp() && Chance(0.5)) {
          timeOk = reachable = bridgeUp = true;
        } else if (which == 0) {
          timeOk = !timeOk;
        } else if (which == 1) {
          reachable = !reachable;
        } else {
          bridgeUp = !bridgeUp;
        }
        test::NetworkSwitchProxy::networkUp = bridgeUp;
        a << "network: server time " << timeOk << ", reachable " << reachable << ", bridge " << bridgeUp;
        Lua(std::string("player.date.requestTimeOk = ") + (timeOk ? "true" : "false"));
        engine::Platform::SetInternetReachability(reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                            : engine::NetworkReachability::NotReachable);
        break;
      }
      case Answer: {
        json entry = kAnswers[static_cast<size_t>(Pick(0, static_cast<int64_t>(kAnswers.size()) - 1))];
        // Only the activities 101 to 106 get answers, the ones whose items can be cashed out.
        entry["acid"] = static_cast<int>(Pick(101, 106));
        a << "answer " << entry.dump();
        httplib::Client cli("127.0.0.1", server->port());
        auto res = cli.Post("/__reeldev/payment", entry.dump(), "application/json");
        Expect(res && res->status == 200, "reeldev refused the answer table entry");
        break;
      }
      case Status:
        a << "status request";
        presenter->PostRequestRecord();
        break;
      case Restart:
      case Kill: {
        const bool kill = kind == Kill;
        // In some restarts one or two ads finish before the main scene is there; RestartProcess
        // adds them to the model, so they must not be lost.
        const int ads = Chance(0.3) ? static_cast<int>(Pick(1, 2)) : 0;
        a << (kill ? "kill" : "restart") << " ads before main scene " << ads;
        // In 40 of 100 kills requests are sent first and not waited for, so the records are left
        // waiting for an answer this process will not handle.
        if (kill && Chance(0.4)) {
          // Killed with requests on the wire: their answers find a new process.
          SetTime(Now() + 1);
          presenter->OnSecondTick();
          presenter->PostRequestRecord();
          a << (autoCash().requestingItem() ? " (payout in flight)" : "")
            << (autoCash().recordRequestsInFlight() > 0 ? " (status in flight)" : "");
          Frame();
        }
        action = a.str();
        RestartProcess(kill, ads);
        (kill ? kills : restarts) += 1;
        restarted = true;
        break;
      }
      case Stop: {
        // A cash-out, then the app ends in the same frame and the process goes: the host's way
        // out must have written it.
        static const char* ways[] = {"quit", "close button", "focus lost", "pause"};
        const int way = static_cast<int>(Pick(0, 3));
        // No frame runs between the cash-out and the way out, so the ordinary saving at the end of
        // a frame cannot hide a missing write.
        Chance(0.5) ? RedeemItem(a) : RedeemRound(a);
        a << ", then " << ways[way] << " in the same frame";
        action = a.str();
        if (way == 0) app().SendQuit();
        else if (way == 1) app().Shutdown();
        else if (way == 2) app().SetFocus(false);
        else app().SetPause(true);
        if (way < 2) app().Reset();  // the process ends; the next one has not quit
        // Restarted as a kill, with no saving beforehand; the comparison in there fails if the way
        // out has not written the cash-out.
        RestartProcess(true, 0);
        kills += 1;
        restarted = true;
        break;
      }
      case Seconds: {
        const int64_t n = Pick(1, 5);
        a << n << " seconds";
        // Runs one second fewer than drawn, because every step ends with a Second of its own
        // below.
        for (int64_t i = 1; i < n; ++i) {
          Second();
          Settle();
        }
        break;
      }
    }
    action = a.str();
    current = nullptr;
    // Every action is followed by a second tick and by waiting for the answers, so Check sees
    // records at rest and not halfway through a move.
    Second();
    Settle();
    if (heldBefore && !NetUp() && !restarted) offline += 1;
    Check(heldBefore && !NetUp() && !restarted);
  }

  // Waits for whatever is on the wire, then runs a frame.
  void Settle() {
    // Counted before the wait, since afterwards there is no request left to see.
    if (autoCash().requestingItem()) payouts += 1;
    if (autoCash().requestingItem())
      Expect(StepUntil([&] { return !autoCash().requestingItem(); }, 5), "no payout answer within 5 s");
    if (autoCash().recordRequestsInFlight() > 0)
      Expect(StepUntil([&] { return autoCash().recordRequestsInFlight() == 0; }, 5), "no status answer within 5 s");
    Frame();
  }

  const currency::PayAppPtr& RandomApp() { return Chance(0.5) ? currency::PayApp::PayPal : currency::PayApp::GCASH; }
  // Has to match the game's log entry letter for letter: 5000 atoms of cash for an ordinary item
  // give "take:1:5000:2".
  static std::string TakeText(int kind, int64_t amount, int way) {
    return "take:" + std::to_string(kind) + ":" + std::to_string(amount) + ":" + std::to_string(way);
  }

  void RedeemItem(std::ostringstream& a) {
    // The drawn index runs from 0 to 12 for these 13 ids. The last two, 10107 and 99, are there to
    // be refused.
    static const int ids[] = {1, 2, 3, 4, 5, 10101, 10102, 10103, 10104, 10105, 10106, 10107, 99};
    const int id = ids[Pick(0, 12)];
    const bool refuse = Chance(0.1);
    const auto& app = RandomApp();
    a << "redeem " << id << " via " << app->Name << (refuse ? " (take refused)" : "");
    // Makes the game refuse to take the money, so a cash-out that would otherwise succeed must
    // fail without a record. It is switched off again right after the call.
    if (refuse) Lua("game.refuse = true");
    const size_t before = presenter->data().recordList.size();
    const ResultCode code = presenter->DoRedeem(id, 0, 0, "player@mail.com", app.get());
    Lua("game.refuse = false");
    a << " -> " << ToString(code);
    // The network comes first: offline, even an unknown item answers NetworkError, so the next
    // check applies only when online.
    if (!NetUp())
      Expect(code == ResultCode::NetworkError, "cash-out without network answered " + std::string(ToString(code)));
    if ((id == 99 || id == 10107) && NetUp())
      Expect(code == ResultCode::Error, "an unknown item answered " + std::string(ToString(code)));
    if (refuse) Expect(code != ResultCode::Ok, "a refused take created a record");
    // Other refusals, such as too little cash or a used-up repeat, need no check here. Nothing was
    // added to the expectations, so Check fails if a record or a movement appeared anyway.
    if (code != ResultCode::Ok) return;
    redeems += 1;
    // Only ids in the table get this far; the two unknown ones have been reported if they answered
    // Ok.
    const Cost& cost = kCosts.at(id);
    expectCreated = 1;
    expectedLog.push_back(TakeText(cost.kind, cost.amount, 2));
    (cost.kind == kCash ? modelCash : cost.kind == kCoin ? modelCoin : modelChip) -= cost.amount;
    const auto& list = presenter->data().recordList;
    if (list.size() != before + 1) return;  // reported by Check
    int count = 0;
    bool prefixOk = cost.prefix == 0;
    for (const auto& r : list) {
      if (r.redeemId == id) ++count;
      if (r.redeemId == cost.prefix) prefixOk = true;
    }
    // The new record is already in the count. A repeat of 0 allows one record through the maximum,
    // 2 allows two, and a negative number any amount.
    Expect(cost.repeat < 0 || count <= std::max(cost.repeat, 1),
           "item " + std::to_string(id) + " has " + std::to_string(count) + " records past its repeat limit");
    Expect(prefixOk, "item " + std::to_string(id) + " cashed out before its prefix item");
    // Found through the id the presenter announced and not by position, so the event state is
    // checked along with the record.
    const SRedeemRecordData* created = nullptr;
    for (const auto& r : list)
      if (r.id == presenter->eventState.recordId) created = &r;
    Expect(created != nullptr && created->redeemId == id && created->costType == cost.kind,
           "the new record is not the item's");
    if (created && IsAuto(*created))
      Expect(created->state == SRedeemState::Submitting, "a new automatic record is not Submitting");
  }

  // Cashes out a round of the limited-time item: a finished one, the collecting one (early
  // amount) or an unknown id.
  void RedeemRound(std::ostringstream& a) {
    auto& d = bonus().data();
    std::vector<int> ids;
    for (const auto& r : d.finishItemList) ids.push_back(r.bonusId);
    if (d.curItem) ids.push_back(d.curItem->bonusId);
    // The unknown id is always on the list, so it is never empty and the upper end of the draw
    // never falls below 0.
    ids.push_back(9999);
    const int id = ids[static_cast<size_t>(Pick(0, static_cast<int64_t>(ids.size()) - 1))];
    const bool refuse = Chance(0.1);
    // What the round allows and costs must be worked out before DoRedeem, which changes the round;
    // afterwards it is looked up again.
    const SRedeem::SRedeemLimitBonusItemData* finished = bonus().GetFinishItemData(id);
    const bool isCurrent = !finished && d.curItem && d.curItem->bonusId == id;
    int64_t expectedTake = 0;
    bool allowed = false;
    if (finished) {
      // A finished round can be paid while its state is 2 and its return state is 0 or 2. State 3
      // means already cashed out; return states 3 and 4 mean its cash is due back or was given
      // back.
      allowed = finished->state == 2 && (finished->returnState == 0 || finished->returnState == 2);
      // Cash collected for the running round may not pay an older one. With 12000 atoms, 3000 of
      // them collected now and a reward of 10000, the take is min(9000, 10000) = 9000.
      expectedTake = std::min(modelCash - bonus().curCollectValueAtom(), finished->rewardValue);
    } else if (isCurrent) {
      const auto& cur = *d.curItem;
      // The running round can be paid early only if it has an early amount and its cash has
      // reached it.
      allowed = cur.state == 1 && cur.instantCash > 0 && cur.cashValue() >= cur.instantCash;
      expectedTake = std::min(modelCash, cur.rewardValue);  // the next round starts empty
    }
    a << "redeem round " << id
      << (finished    ? " (finished)"
          : isCurrent ? " (collecting)"
                      : " (unknown)")
      << (refuse ? " (take refused)" : "");
    if (refuse) Lua("game.refuse = true");
    const size_t before = presenter->data().recordList.size();
    const ResultCode code = presenter->DoRedeem(kLimitItem, id, 0, "player@mail.com", RandomApp().get());
    Lua("game.refuse = false");
    a << " -> " << ToString(code) << ", take " << expectedTake;
    if (!NetUp())
      Expect(code == ResultCode::NetworkError, "cash-out without network answered " + std::string(ToString(code)));
    if (code != ResultCode::Ok) return;
    // Checked one way only: an Ok needs an allowed round, while an allowed round may still be
    // turned down for other reasons, such as a refused take.
    Expect(allowed, "a round that may not be cashed out was cashed out");
    Expect(!refuse, "a refused take created a record");
    redeems += 1;
    Expect(expectedTake > 0, "a round was cashed out without taking cash");
    expectCreated = 1;
    // A round is logged with 1 as its last number, where ordinary items have 2.
    expectedLog.push_back(TakeText(kCash, expectedTake, 1));
    modelCash -= expectedTake;
    const auto& list = presenter->data().recordList;
    if (list.size() != before + 1) return;
    // The size check above leaves one new record, and it stands at the end of the list.
    const auto& r = list.back();
    const auto* round = bonus().GetFinishItemData(id);
    Expect(r.limitBonusId == id && r.mode == SRedeemMode::LimitTime, "the new record does not pay the round");
    // Holds for an early cash-out too: the running round must have moved to the finished ones,
    // with state 3.
    Expect(round != nullptr && round->state == 3, "the cashed-out round is not marked cashed out");
    if (round) Expect(r.cashValue == round->cashValue(), "the record's payout is not the round's cash");
  }

  void RetryFailed(std::ostringstream& a) {
    std::vector<int> failed;
    for (const auto& r : presenter->data().recordList)
      if (IsAuto(r) && r.state == SRedeemState::Failure) failed.push_back(r.id);
    // Without a failed automatic record there is nothing to retry; the step then just lets its
    // second pass.
    if (failed.empty()) {
      a << "retry (nothing failed)";
      return;
    }
    const int id = failed[static_cast<size_t>(Pick(0, static_cast<int64_t>(failed.size()) - 1))];
    const int redeemId = presenter->GetRecordData(id)->redeemId;
    const auto& app = RandomApp();
    // Different from the account of the first attempt and from other retries, so the last check
    // can tell that the record took the new one.
    const std::string account = "retry" + std::to_string(step) + "@mail.com";
    const size_t before = presenter->data().recordList.size();
    const ResultCode code = presenter->DoRedeem(redeemId, 0, id, account, app.get());
    a << "retry record " << id << " via " << app->Name << " -> " << ToString(code);
    Expect(code == (NetUp() ? ResultCode::Ok : ResultCode::NetworkError),
           "a retry answered " + std::string(ToString(code)));
    // A retry uses the old record and costs nothing: no new record and no movement are entered as
    // expected, so Check would report either.
    Expect(presenter->data().recordList.size() == before, "a retry changed the number of records");
    if (code != ResultCode::Ok) return;
    const auto* r = presenter->GetRecordData(id);
    Expect(r && r->state == SRedeemState::Submitting && r->account == account && r->cashApp == app->Name,
           "a retried record is not Submitting with the new account");
  }

  void RedeemExisting(std::ostringstream& a) {
    const auto& list = presenter->data().recordList;
    std::vector<const SRedeemRecordData*> others;
    // Leaves out exactly the records RetryFailed works on; for all others a cash-out naming their
    // id must change nothing.
    for (const auto& r : list)
      if (!(IsAuto(r) && r.state == SRedeemState::Failure)) others.push_back(&r);
    if (others.empty()) {
      a << "redeem existing (none)";
      return;
    }
    const auto* r = others[static_cast<size_t>(Pick(0, static_cast<int64_t>(others.size()) - 1))];
    // Copied because the pointer leads into the record list, which should not be relied on once
    // DoRedeem has run.
    const int id = r->id, redeemId = r->redeemId;
    const std::string before = LiveOptions()["__Option_SRedeem.SRedeemData"];
    const ResultCode code = presenter->DoRedeem(redeemId, r->limitBonusId, id, "other@mail.com", RandomApp().get());
    a << "redeem existing record " << id << " -> " << ToString(code);
    Expect(code == (NetUp() ? ResultCode::Ok : ResultCode::NetworkError),
           "a cash-out of an existing record answered " + std::string(ToString(code)));
    // Compares the text of the whole option, so a change to any record or counter is noticed and
    // not just one to this record.
    Expect(LiveOptions()["__Option_SRedeem.SRedeemData"] == before, "a cash-out of an existing record changed it");
  }

  void ReturnRound(std::ostringstream& a) {
    const auto& d = bonus().data();
    std::vector<int> ids = {9999};
    for (const auto& r : d.finishItemList) ids.push_back(r.bonusId);
    const int id = ids[static_cast<size_t>(Pick(0, static_cast<int64_t>(ids.size()) - 1))];
    const auto* round = bonus().GetFinishItemData(id);
    // Copied before the call, which changes the round. An unknown round gets -1, which can never
    // count as due.
    const int stateBefore = round ? round->returnState : -1;
    const int64_t rewardValue = round ? round->rewardValue : 0;
    const ResultCode code = presenter->DoLimitModeReturnCash(kLimitItem, id);
    a << "return round " << id << " (return state " << stateBefore << ") -> " << ToString(code);
    // Cash is due back only in return state 3 and with the network up; the answer must be Ok in
    // that case and in no other.
    const bool due = stateBefore == 3 && NetUp();
    Expect((code == ResultCode::Ok) == due, "a return answered " + std::string(ToString(code)));
    if (code != ResultCode::Ok) return;
    // Turns atoms into cash and applies the return factor of 0.5 from Config; the next line rounds
    // back to whole atoms. A reward of 12000 gives 1.2, then 0.6, then 6000 atoms.
    const double amount = static_cast<double>(rewardValue) * 0.0001 * 0.5;
    const auto atoms = static_cast<int64_t>(std::floor(amount * 10000 + 0.5));
    expectedLog.push_back("add:1:" + std::to_string(atoms) + ":0");
    modelCash += atoms;
    round = bonus().GetFinishItemData(id);
    // State 4 bars a second return, since only state 3 is due.
    Expect(round && round->returnState == 4, "a returned round is not marked returned");
  }

  // Saved restart, or a kill: the store reopened from what its file already holds.
  void RestartProcess(bool kill, int adsBeforeMain) {
    // Taken before anything is shut down; it is the state the next process has to find again.
    const auto live = LiveOptions();
    if (!kill) Master::SDataManager::Instance()->SaveAllDataNow();
    Drop();
    std::filesystem::path next = prefsPath;
    if (kill) {
      // A directory of its own for every kill, because the copy below fails if its target already
      // exists.
      next = runDir / ("killed" + std::to_string(step));
      std::filesystem::create_directories(next);
      next /= "prefs.db";
      // The second file is the database's write-ahead log, which can hold writes not yet in the
      // main file. Both are needed to get what the disk holds at this moment.
      for (const char* suffix : {"", "-wal"}) {
        std::filesystem::path from = prefsPath.string() + suffix;
        if (std::filesystem::exists(from)) std::filesystem::copy_file(from, next.string() + suffix);
      }
      engine::PlayerPrefs::Open(next.string());  // the old store's unsaved sets go to the old file
    } else {
      engine::PlayerPrefs::Close();
      engine::PlayerPrefs::Open(next.string());
    }
    // From now on this is the live store, so a later kill must copy from here and not from the
    // first file.
    prefsPath = next;
    // Loads each of the four options from the reopened store, so that the comparison below has
    // them even before the presenter starts.
    Master::SDataManager::GetOption<SRedeem::SRedeemData>();
    Master::SDataManager::GetOption<SRedeem::SRedeemExtraData>();
    Master::SDataManager::GetOption<SRedeem::SRedeemLimitBonusData>();
    Master::SDataManager::GetOption<SRedeem::SAutoCashAbCacheData>();
    const auto loaded = LiveOptions();
    // Every option that was live must come back with the same text. This runs before Start, which
    // may already change them.
    for (const auto& [key, text] : live) {
      auto it = loaded.find(key);
      Expect(it != loaded.end() && it->second == text, key + " did not come back as it was:\nbefore " + Cut(text) +
                                                           "\nafter  " + Cut(it == loaded.end() ? "-" : it->second));
    }
    Start(adsBeforeMain);
    // The ads shown before the main scene belong to the new process but count in the same total.
    modelAds += adsBeforeMain;
    if (Chance(0.5)) presenter->PostRequestRecord();  // the cash-out page opens
  }

  // ---- invariants ----

  void Check(bool networkHeld) {
    const auto& data = presenter->data();
    const auto& list = data.recordList;
    const int64_t now = Now();

    // Rounds: finished rounds never vanish; a failed round in return mode takes its cash back once.
    std::map<int, const SRedeem::SRedeemLimitBonusItemData*> finished;
    for (const auto& r : bonus().data().finishItemList) {
      Expect(finished.emplace(r.bonusId, &r).second, "round " + std::to_string(r.bonusId) + " is listed twice");
      // The insertion succeeds only the first time a finished round is seen. If its cash is due
      // back by then, the round failed and took its cash, so one take is expected: a cash value of
      // 1.2 means 12000 atoms.
      if (rounds.insert(r.bonusId).second && r.returnState == 3) {
        expectedLog.push_back(TakeText(kCash, static_cast<int64_t>(std::floor(r.cashValue() * 10000 + 0.5)), 2));
        modelCash -= static_cast<int64_t>(std::floor(r.cashValue() * 10000 + 0.5));
      }
    }
    // The set only grows during a run, so a round once finished has to stay on the list through
    // every later step and restart.
    for (int id : rounds) Expect(finished.count(id) == 1, "finished round " + std::to_string(id) + " vanished");

    // Money: every balance movement was expected, and the balances are the model's.
    std::vector<std::string> actual;
    {
      // Reads only the log entries added since the last check, separated by semicolons, and then
      // moves the mark to the end of the log.
      std::string text = LuaText("game:LogSince(" + std::to_string(logSeen) + ")");
      std::stringstream ss(text);
      for (std::string e; std::getline(ss, e, ';');)
        if (!e.empty()) actual.push_back(e);
      logSeen = static_cast<size_t>(LuaInt("#game.log"));
    }
    // The order within a step does not matter, but the number of equal entries does: a take made
    // twice fails. It works on a copy, so the message shows the real order.
    auto sorted = [](std::vector<std::string> v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    auto join = [](const std::vector<std::string>& v) {
      std::string s;
      for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
      return "[" + s + "]";
    };
    Expect(sorted(actual) == sorted(expectedLog),
           "balance movements " + join(actual) + ", expected " + join(expectedLog));
    // Checked apart from the log, so cash that moved without an entry is found as well.
    Expect(LuaInt("game.cashAtom") == modelCash,
           "cash " + std::to_string(LuaInt("game.cashAtom")) + " atoms, model " + std::to_string(modelCash));
    Expect(LuaInt("game.coin") == modelCoin,
           "coins " + std::to_string(LuaInt("game.coin")) + ", model " + std::to_string(modelCoin));
    Expect(LuaInt("game.chip") == modelChip,
           "chips " + std::to_string(LuaInt("game.chip")) + ", model " + std::to_string(modelChip));

    // Records: none deleted or duplicated, ids unique and increasing, one per successful take.
    std::map<int, const SRedeemRecordData*> byId;
    std::map<int, int> perRound;
    for (const auto& r : list) {
      Expect(byId.emplace(r.id, &r).second, "record id " + std::to_string(r.id) + " appears twice");
      if (r.limitBonusId != 0) perRound[r.limitBonusId] += 1;
    }
    // A round may be paid by one record at most, however often it was asked for. Records without a
    // round have the id 0 and are left out.
    for (const auto& [round, n] : perRound)
      Expect(n == 1, "round " + std::to_string(round) + " paid by " + std::to_string(n) + " records");
    // Holds in both directions: a record may neither appear without an Ok answer in this step nor
    // be missing after one.
    Expect(list.size() == prev.size() + static_cast<size_t>(expectCreated),
           std::to_string(list.size()) + " records, expected " + std::to_string(prev.size() + expectCreated));
    Expect(data.globalRecordId == prevGlobal + expectCreated, "globalRecordId " + std::to_string(data.globalRecordId) +
                                                                  ", expected " +
                                                                  std::to_string(prevGlobal + expectCreated));
    for (const auto& [id, r] : byId) {
      auto old = prev.find(id);
      if (old == prev.end()) {
        // A new id must lie above the last counter and not beyond the present one. With a counter
        // going from 7 to 8, only 8 will do.
        Expect(id > prevGlobal && id <= data.globalRecordId,
               "new record id " + std::to_string(id) + " reused or out of range");
        continue;
      }
      CheckRecord(old->second, *r, now, networkHeld);
    }
    // Completes the size check, which one deleted and one extra record would pass.
    for (const auto& [id, r] : prev) Expect(byId.count(id) == 1, "record " + std::to_string(id) + " was deleted");
    for (const auto& r : list) CheckLive(r, now);

    Expect(presenter->isNetworkOk() == NetUp(),
           "the network flag does not follow server time, bridge and reachability");

    // Task totals count everything, across restarts.
    Expect(data.allAdPlay == modelAds,
           "allAdPlay " + std::to_string(data.allAdPlay) + ", model " + std::to_string(modelAds));
    Expect(data.loginDay == modelLogin,
           "loginDay " + std::to_string(data.loginDay) + ", model " + std::to_string(modelLogin));
    Expect(data.accountEditCount == modelEdits,
           "accountEditCount " + std::to_string(data.accountEditCount) + ", model " + std::to_string(modelEdits));

    // Durability: every option reached the store by this frame (the writer thread caught up).
    Master::SDataManager::WaitForWrites();
    for (const auto& [key, text] : LiveOptions()) {
      std::string stored = StoredOption(key);
      // An option never changed has no key yet and counts as stored if it still equals the
      // default. The key test keeps an empty text that really was stored from passing as that.
      if (stored.empty() && !engine::PlayerPrefs::HasKey(key)) stored = DefaultText(key);  // never changed
      Expect(stored == text,
             key + " not in the store after the frame:\nlive   " + Cut(text) + "\nstored " + Cut(stored));
    }
    // Comes last, because the comparisons above still need the previous step's records.
    Snapshot();
  }

  // One record against its previous step.
  void CheckRecord(const SRedeemRecordData& was, const SRedeemRecordData& r, int64_t now, bool networkHeld) {
    const std::string id = "record " + std::to_string(r.id) + " ";
    // A record keeps the terms it was created with, so a later change to its item must not reach
    // it.
    Expect(r.redeemId == was.redeemId && r.costType == was.costType && r.target == was.target &&
               r.cashValue == was.cashValue && r.mode == was.mode && r.createTime1 == was.createTime1 &&
               r.verifyDay == was.verifyDay && r.queueId == was.queueId && r.limitBonusId == was.limitBonusId &&
               r.activityId == was.activityId,
           id + "changed what it copied from its item");
    Expect(LegalMove(r, was.state, r.state),
           id + "moved " + std::string(ToString(was.state)) + " -> " + std::string(ToString(r.state)));
    // Applies to ordinary records, and only if the network was down for the whole step; automatic
    // ones are left to LegalMove alone.
    if (networkHeld && !IsAuto(r))
      Expect(r.state == was.state, id + "moved without network: " + std::string(ToString(was.state)) + " -> " +
                                       std::string(ToString(r.state)));
    // Counted from createTime2 in whole days of 86400 s, so a record with two days may not leave
    // before 172800 s.
    if (was.state == SRedeemState::Verifying && r.state != SRedeemState::Verifying)
      Expect(now - r.createTime2 >= static_cast<int64_t>(r.verifyDay) * 86400,
             id + "left verification after " + std::to_string(now - r.createTime2) + " s");
    // In a stored task the fifth number is its state, and 2 means finished. All tasks must have it
    // before the record moves on, also when it skips a state.
    if (was.state == SRedeemState::Activating && r.state != SRedeemState::Activating)
      for (const auto& t : r.taskList) Expect(t.size() == 5 && t[4] == 2, id + "left its tasks unfinished");
    // Once a task has begun, its fourth number must stay fixed and its state may only rise;
    // otherwise a restart could throw away the player's progress.
    for (size_t i = 0; i < r.taskList.size() && i < was.taskList.size(); ++i)
      if (was.taskList[i].size() == 5 && was.taskList[i][4] != 0)
        Expect(r.taskList[i][3] == was.taskList[i][3] && r.taskList[i][4] >= was.taskList[i][4],
               id + "task " + std::to_string(i) + " restarted");
  }

  // One record against the clock and the totals, after the step's second tick.
  void CheckLive(const SRedeemRecordData& r, int64_t now) {
    const std::string id = "record " + std::to_string(r.id) + " ";
    Expect(SettledState(r), id + "rests in " + std::string(ToString(r.state)));
    // The rules below speak of time and progress, which do not move a record while it is offline,
    // so they wait until the network is back.
    if (!presenter->isNetworkOk()) return;
    // The counterpart to the rule in CheckRecord: together they fix the moment. With one day a
    // record still verifies at 86399 s and must have left at 86400 s.
    if (r.state == SRedeemState::Verifying)
      Expect(now - r.createTime2 < static_cast<int64_t>(r.verifyDay) * 86400,
             id + "still verifying after " + std::to_string(now - r.createTime2) + " s");
    if (r.state == SRedeemState::Activating && !IsAuto(r)) {
      const auto code = presenter->GetRecordTaskCode(r);
      Expect(code != SRedeem::SRedeemTaskCode::None, id + "is activating with no task running");
      // A running task, state 1, must be short of its need. One that has reached it should have
      // turned to 2 in the tick just made.
      for (size_t i = 0; i < r.taskList.size(); ++i)
        if (r.taskList[i].size() == 5 && r.taskList[i][4] == 1)
          Expect(presenter->GetCurTaskValue(r, static_cast<int>(i)) < r.taskList[i][1],
                 id + "task " + std::to_string(i) + " reached its need but is not finished");
    }
  }

  void Snapshot() {
    prev.clear();
    // Copies the records, since the live ones change in place and would otherwise always equal
    // themselves.
    for (const auto& r : presenter->data().recordList) prev[r.id] = r;
    prevGlobal = presenter->data().globalRecordId;
  }

  static inline test::TempDir* rdir = nullptr;
  static inline test::ReeldevProcess* server = nullptr;

  test::TempDir dir;
  std::mt19937_64 rng;
  uint64_t seed = 0;
  bool returnMode = false;
  std::filesystem::path runDir;
  int step = 0;
  std::string action = "start";
  // Set only while DoStep writes the action, null otherwise; Expect then falls back to the
  // finished text.
  const std::ostringstream* current = nullptr;  // the action being written
  int64_t modelCash = 0, modelCoin = 0, modelChip = 0;
  int modelAds = 0, modelLogin = 0, modelEdits = 0;
  // How many entries of the game's log earlier checks have already compared.
  size_t logSeen = 0;
  bool timeOk = true, reachable = true, bridgeUp = true;
  std::vector<std::string> expectedLog;
  // Either 0 or 1, as no step makes more than one cash-out.
  int expectCreated = 0;
  bool restarted = false;
  std::map<int, SRedeemRecordData> prev;
  int prevGlobal = 0;
  int restarts = 0, kills = 0, payouts = 0, redeems = 0, offline = 0;
  std::set<int> rounds;  // bonus ids of finished rounds seen so far
};

int StepsFromEnv(int fallback) {
  const char* v = std::getenv("REEL_CASHOUT_STEPS");
  // An unset or empty variable gives the fallback. Text that is no number reads as 0 and is raised
  // to 1, so at least one step runs.
  return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

TEST_F(CashOutInvariants, RandomSequencesKeepMoneyAndRecordsSound) {
  const int steps = StepsFromEnv(400);
  // With a seed given there is just that one run, which repeats the choices of a reported failure.
  if (const char* s = std::getenv("REEL_CASHOUT_SEED"); s && *s) {
    Run(std::strtoull(s, nullptr, 10), steps);
    return;
  }
  std::random_device rd;
  // Two random draws are joined into one number, the first shifted up by 20 bits, so that separate
  // starts seldom share a seed.
  const uint64_t base = (static_cast<uint64_t>(rd()) << 20) ^ rd();
  // Four seeds in a row hold two odd and two even ones, so both modes are played twice unless a
  // failure ends the loop early.
  for (uint64_t i = 0; i < 4 && !HasFailure(); ++i) Run(base + i, steps);
}

}  // namespace
