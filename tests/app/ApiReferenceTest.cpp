/*
 * Runs the host program as a child process and checks the script API reference it writes. The
 * first test looks for members and parameters without a description or a real name, the second for
 * broken links between the pages. Both write into a temporary directory and use /dev/null as an
 * empty configuration.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {

// Gives the exit code, or -1 if the command did not exit normally, so a crash never passes for 0.
int RunCommand(const std::string& cmd) {
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole script API of the runner: every public function, parameter, class and member is
// described and named. A failure lists each gap with the place to fill it in.
TEST(ApiReferenceTest, EveryClassMemberAndParameterIsDescribedAndNamed) {
  test::TempDir dir;
  const std::string bin = std::string(REEL_BINARY_DIR) + "/app/reelhost --config /dev/null";
  ASSERT_EQ(RunCommand(bin + " --lua-api-doc " + dir.path() + "/ref >/dev/null 2>" + dir.path() + "/gaps.txt"), 0);
  // The gaps arrive on stderr, and comparing the text with "" makes a failure print them.
  EXPECT_EQ(test::ReadAll(dir / "gaps.txt"), "");

  ASSERT_EQ(RunCommand(bin + " --lua-api " + dir.path() + "/api.lua"), 0);
  const std::string api = test::ReadAll(dir / "api.lua");
  std::istringstream lines(api);
  std::string line, unnamed, undescribed;
  // Matches generated names such as "---@param p1 ", "(p1: " or ", p2: "; a real name like "price"
  // has no digit after the p and passes.
  const std::regex placeholder(R"((^---@param p\d+ )|([(,] ?p\d+: ))");
  bool described = false;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, placeholder)) unnamed += line + "\n";
    if (line.rfind("--- ", 0) == 0) described = true;
    if (line.rfind("function ", 0) == 0) {
      if (!described) undescribed += line + "\n";
      // A description counts for one function only, and a blank line also ends it, so a stray
      // comment further up cannot cover the next function.
      described = false;
    }
    if (line.empty()) described = false;
  }
  EXPECT_EQ(unnamed, "");
  EXPECT_EQ(undescribed, "");
}

TEST(ApiReferenceTest, WritesAnIndexWhoseLinksAllResolve) {
  test::TempDir dir;
  const std::string bin = std::string(REEL_BINARY_DIR) + "/app/reelhost --config /dev/null";
  ASSERT_EQ(RunCommand(bin + " --lua-api-doc " + dir.path() + "/ref >/dev/null 2>/dev/null"), 0);
  const std::string index = test::ReadAll(dir / "ref/index.md");
  for (const char* page : {"host.md", "host.sdk.md", "host.SRedeem.md", "host.engine.md"})
    EXPECT_NE(index.find(std::string("](") + page + ")"), std::string::npos) << page;
  // Every link of every page names a page that exists and an anchor on it.
  const std::regex link(R"(\]\(([^)#]+\.md)(#([^)]+))?\))");
  std::map<std::string, std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "ref"))
    pages[entry.path().filename().string()] = test::ReadAll(entry.path().string());
  // Guards the loop below, which would pass without checking anything if no pages were written.
  ASSERT_GT(pages.size(), 10u);
  for (const auto& [name, text] : pages) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
      auto target = pages.find((*it)[1].str());
      ASSERT_NE(target, pages.end()) << name << " links " << (*it)[0];
      // Group 3 is the anchor without its "#"; a link to a whole page has none and needs only the
      // page.
      if ((*it)[3].matched) {
        EXPECT_NE(target->second.find("<a id=\"" + (*it)[3].str() + "\">"), std::string::npos)
            << name << " links " << (*it)[0];
      }
    }
  }
  // /dev/null is not a directory, so the reference cannot be written below it and the program has
  // to report failure.
  EXPECT_NE(RunCommand(bin + " --lua-api-doc /dev/null/ref >/dev/null 2>/dev/null"), 0);
}

}  // namespace
