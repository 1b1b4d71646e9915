// The demo's limited-time round played by touch: with the cash-out UI in charge, the demo's short
// round and reeldev started by the runner, the player starts the round by saving an account,
// watches it collect until it holds its target, cashes that round and the next one out, and takes
// the return of a later round that ran out of time. Every cash movement in the log is accounted for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>

#include "RunReelhost.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderFixture.h"

namespace limited_round_test {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Lines of the log that hold `first` and, after it, `then`.
size_t LinesWith(const std::string& log, const std::string& first, const std::string& then) {
  size_t n = 0, begin = 0;
  while (begin < log.size()) {
    size_t end = log.find('\n', begin);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(begin, end - begin);
    const size_t at = line.find(first);
    if (at != std::string::npos && line.find(then, at + first.size()) != std::string::npos) ++n;
    begin = end + 1;
  }
  return n;
}

int64_t Atoms(const std::string& dollars) { return std::llround(std::stod(dollars) * 10000); }

// The demo's log: cash taken by way, the finished rounds' states, what spins paid and what is left.
struct CashLog {
  struct Round {
    int64_t atoms = 0;
    std::map<std::pair<int, int>, int> lines;  // (state, return state) -> lines logged
    int Lines(int state, int returnState) const {
      auto it = lines.find({state, returnState});
      return it == lines.end() ? 0 : it->second;
    }
  };
  std::map<int, int64_t> takenByWay;
  int takenLines = 0;
  std::map<int, Round> rounds;
  int64_t won = -1, final = -1;

  int64_t Taken(int way) const { return takenByWay.count(way) ? takenByWay.at(way) : 0; }

  explicit CashLog(const std::string& log) {
    static const std::regex taken(R"(demo cash: \$([0-9.]+) taken \(way (\d+)\))");
    static const std::regex round(R"(demo limited-time round (\d+) \(\$([0-9.]+)\): state (\d+), return state (\d+))");
    static const std::regex wonLine(R"(demo cash won by spins: (\d+) atoms)");
    static const std::regex finalLine(R"(demo final: .* \((\d+) atoms\))");
    for (std::sregex_iterator it(log.begin(), log.end(), taken), end; it != end; ++it, ++takenLines)
      takenByWay[std::stoi((*it)[2])] += Atoms((*it)[1]);
    for (std::sregex_iterator it(log.begin(), log.end(), round), end; it != end; ++it) {
      Round& r = rounds[std::stoi((*it)[1])];
      r.atoms = Atoms((*it)[2]);
      ++r.lines[{std::stoi((*it)[3]), std::stoi((*it)[4])}];
    }
    std::smatch m;
    if (std::regex_search(log, m, wonLine)) won = std::stoll(m[1]);
    if (std::regex_search(log, m, finalLine)) final = std::stoll(m[1]);
  }
};

TEST(LimitedRoundPlaythrough, RoundsThatReachTheTargetAreCashedOutOnceAndAFailedRoundIsReturnedOnce) {
  test::TempDir dir;
  test::Run run = test::DemoPlaythrough(dir, "demoCashOutUI = true\ndemoLimitRound = true\n", "limited_round.lua", 150);
  const std::string out = dir / "shots";
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* shot : {"01_main", "02_guide_round", "03_collecting", "04_round_finished", "05_confirm", "06_return",
                           "07_return_flying", "08_returned"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + shot + ".png")) << shot;
  // The demo's automatic player stays out of it.
  EXPECT_EQ(run.err.find("account saved"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("demo cash-out: limited-time round"), std::string::npos) << run.err;

  // Two rounds reached their target and were cashed out by touch: one record each for the $0.30
  // the round keeps, paid by the service once, and that cash taken once (way 1).
  EXPECT_NE(run.err.find("demo cash-out: 2 records"), std::string::npos) << run.err;
  for (const std::string record : {"record 1 (item 3, $0.30) ", "record 2 (item 3, $0.30) "}) {
    EXPECT_EQ(Count(run.err, "demo cash-out: " + record + "new ->"), 1u) << record << "\n" << run.err;
    EXPECT_EQ(LinesWith(run.err, "demo cash-out: " + record, "-> ProcessFinish"), 1u) << record << "\n" << run.err;
  }
  const CashLog cash(run.err);
  for (int id : {1, 2}) {
    ASSERT_EQ(cash.rounds.count(id), 1u) << run.err;
    const CashLog::Round& r = cash.rounds.at(id);
    EXPECT_EQ(r.atoms, 3000) << "round " << id;
    EXPECT_EQ(r.Lines(2, 2), 1) << "round " << id << " did not reach its target\n" << run.err;
    EXPECT_EQ(r.Lines(3, 2), 1) << "round " << id << " was not cashed out\n" << run.err;
  }
  EXPECT_EQ(cash.Taken(1), 6000) << run.err;

  // Exactly one round ran out of time short of its target: its cash was taken back once (way 2)
  // and half of it returned once.
  int64_t failedAtoms = 0, returnedAtoms = 0;
  int failed = 0;
  for (const auto& [id, r] : cash.rounds) {
    if (r.Lines(2, 3) == 0) continue;
    ++failed;
    failedAtoms += r.atoms;
    EXPECT_EQ(r.Lines(2, 3), 1) << "round " << id;
    EXPECT_EQ(r.Lines(2, 4), 1) << "round " << id << " was not returned once\n" << run.err;
    EXPECT_EQ(r.Lines(3, 3), 0) << "round " << id << " was cashed out after it failed\n" << run.err;
    returnedAtoms += std::llround(r.atoms * 0.5);
  }
  EXPECT_EQ(failed, 1) << run.err;
  EXPECT_GT(failedAtoms, 0);
  EXPECT_LT(failedAtoms, 3000) << "a failed round holds less than its target";
  EXPECT_EQ(cash.Taken(2), failedAtoms) << run.err;
  EXPECT_EQ(cash.takenLines, 3) << run.err;
  EXPECT_EQ(Count(run.err, "fly cash"), 1u) << run.err;

  // Every balance change is accounted for: what spins paid, less what was taken, plus the return.
  ASSERT_GE(cash.won, 0) << run.err;
  ASSERT_GE(cash.final, 0) << run.err;
  EXPECT_EQ(cash.final, cash.won - cash.Taken(1) - cash.Taken(2) + returnedAtoms) << run.err;

  for (const auto& [name, golden] : {std::pair{"03_collecting", "collecting"}, std::pair{"06_return", "return"},
                                     std::pair{"07_return_flying", "return_flying"}}) {
    auto shot = engine::Texture2D::LoadImage(test::ReadAll(out + "/" + name + ".png"));
    ASSERT_TRUE(shot) << name;
    test::ExpectMatchesGolden(*shot, std::string("limited_round_") + golden, 6, 400);
  }
}

}  // namespace limited_round_test
