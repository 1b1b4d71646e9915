/*
 * Checks the member table in the demo game's README against the demo's real scripts. Each matching
 * row becomes a table, a member and a Lua type name, which is compared with what type() returns
 * after booting. The paths are pointed at the demo before Boot, so that its scripts are the ones
 * loaded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "lua/LuaFixture.h"

using namespace engine;

namespace {

struct Member {
  std::string table, member, kind;
};

// The rows of the member table in the demo game's README.
std::vector<Member> ContractRows() {
  std::ifstream in(std::string(REEL_SOURCE_DIR) + "/games/demo/README.md");
  std::string line;
  std::vector<Member> rows;
  std::regex row(R"(^\| *([A-Za-z_]+) *\| *([A-Za-z_.]+) *\| *(number|boolean|string|function|table) *\|$)");
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, row)) rows.push_back({m[1], m[2], m[3]});
  }
  return rows;
}

class ContractTest : public test::LuaTest {};

TEST_F(ContractTest, TheDemoScriptsOfferEveryMemberTheHostUses) {
  std::string demo = std::string(REEL_SOURCE_DIR) + "/games/demo";
  Paths::SetStreamingAssetsPath(demo);
  Settings::Set("lua.project_dir", demo);
  auto* lm = Boot();
  Frames(2);
  auto rows = ContractRows();
  // An unreadable README or a changed table layout would yield no rows, and the loop below would
  // then pass without checking anything.
  ASSERT_GE(rows.size(), 20u);
  for (const auto& r : rows) {
    auto v = lm->DoString("local v = " + r.table + "." + r.member + "\nreturn type(v)", "contract");
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].ToString(), r.kind) << r.table << "." << r.member;
  }
  // The game loop moves the balances.
  Frames(200, 0.05);
  EXPECT_GT(lm->GetLuaTable("game.spinCount").As<int>(), 10);
}

}  // namespace
