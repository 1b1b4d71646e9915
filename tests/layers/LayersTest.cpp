/*
 * Checks the layer rules twice over: on the project's own tree with its real table, and on small
 * trees written to a temporary folder against a fixed table. The fixture writes files with Put,
 * and Check parses the fixed table and returns the problems as one string. Tests compare that
 * string with the exact expected text, so wording, order and line numbers are all part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "layers/LayerCheck.h"
#include "support/TempDir.h"

namespace {

using test::layers::CheckTree;
using test::layers::ParseTable;

// No problems give an empty string, so comparing with "" prints the offending lines when a test
// fails.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

// The tree's own includes against docs/LAYERS.md.
TEST(Layers, EveryIncludeOfTheTreeFollowsTheTable) {
  const std::string root = REEL_SOURCE_DIR;
  std::vector<std::string> problems;
  auto rows = ParseTable(test::ReadAll(root + "/docs/LAYERS.md"), problems);
  // Table problems are checked first, since a faulty table would make the include messages below
  // hard to trust.
  EXPECT_EQ(Joined(problems), "");
  EXPECT_EQ(Joined(CheckTree(root, rows)), "");
}

// Rows run from the bottom layer up, as ParseTable demands. Between them they use an exact wrapped
// header, a wrapped prefix, both wildcards and a row with two folders; changing one alters the
// messages expected below.
constexpr const char* kTable = R"(
| library | folders | may include | wraps |
|---|---|---|---|
| `engine_base` | `engine/base` | | `pcre2.h` |
| `engine_core` | `engine/core` | `engine_base` | `curl/` |
| `low` | `low` | `engine_*` | |
| `mid` | `mid` | `low` | |
| `top` | `top` `top/more` | `mid` | |
| `tests` | `tests` | `*` | |
)";

class LayerFixture : public ::testing::Test {
 protected:
  // Creates missing parent folders, so a test can name a nested path directly, and overwrites a
  // file that is already there.
  void Put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
    test::WriteAll(dir / path, text);
  }
  std::string Check() {
    std::vector<std::string> problems;
    auto rows = ParseTable(kTable, problems);
    // Makes a mistake in kTable show up as such and not as a wrong include.
    EXPECT_EQ(Joined(problems), "");
    return Joined(CheckTree(dir.path(), rows));
  }
  test::TempDir dir;
};

TEST_F(LayerFixture, AcceptsIncludesDownTheTableAndAcrossItsOwnFolders) {
  Put("engine/base/Log.h", "#pragma once\n#include <pcre2.h>\n");
  Put("engine/core/Object.h", "#include \"engine/base/Log.h\"\n#include <curl/curl.h>\n");
  Put("low/Fmt.h", "#include \"engine/core/Object.h\"\n");
  // Other.h is found beside the including file, the first place searched.
  Put("mid/Mid.h", "#include \"low/Fmt.h\"\n#include \"Other.h\"\n");
  Put("mid/Other.h", "\n");
  // Reached through mid and low; a subfolder row of its own.
  Put("top/Top.cpp", "  #  include \"engine/base/Log.h\"\n#include \"top/more/More.h\"\n");
  // Matches a row only once the ".." is resolved. Both folders belong to `top`, so the two may
  // include each other.
  Put("top/more/More.h", "#include \"../Top.h\"\n");
  Put("top/Top.h", "\n");
  // `tests` does not wrap pcre2.h but is let through by its "*".
  Put("tests/support/Fix.h", "#include <pcre2.h>\n#include \"top/Top.h\"\n");
  // Neither tests/top nor the root has support/Fix.h, so this relies on the third place, the
  // root's tests folder.
  Put("tests/top/TopTest.cpp", "#include \"support/Fix.h\"\n");
  // If these two folders were scanned, each file would be reported for having no row.
  Put("build/gen/Bad.h", "#include \"nowhere.h\"\n");
  Put(".hidden/Bad.h", "#include \"nowhere.h\"\n");
  EXPECT_EQ(Check(), "");
}

TEST_F(LayerFixture, NamesFileLineAndRuleOfEachWrongInclude) {
  struct Case {
    std::string file, text, expected;
  } cases[] = {
      {"low/Up.cpp", "// up\n#include \"mid/Mid.h\"\n",
       "low/Up.cpp:2: `low` includes \"mid/Mid.h\" of `mid`; it may include only engine_* and what those may "
       "include\n"},
      {"engine/core/Up.h", "#include \"low/Fmt.h\"\n",
       "engine/core/Up.h:1: `engine_core` includes \"low/Fmt.h\" of `low`; it may include only engine_base and what "
       "those may include\n"},
      {"engine/base/Side.h", "#include \"engine/core/Object.h\"\n",
       "engine/base/Side.h:1: `engine_base` includes \"engine/core/Object.h\" of `engine_core`; it may include no "
       "other row\n"},
      {"mid/Wrap.cpp", "\n\n#include <curl/easy.h>\n",
       "mid/Wrap.cpp:3: includes <curl/easy.h>, which only `engine_core` includes (it wraps that library)\n"},
      {"mid/Gone.cpp", "#include \"low/Gone.h\"\n",
       "mid/Gone.cpp:1: includes \"low/Gone.h\", which is not in the tree\n"},
      {"stray/X.cpp", "\n", "stray/X.cpp: its folder is in no row of the layer table\n"},
      {"top/Stray.cpp", "#include \"stray/X.h\"\n",
       "stray/X.h: its folder is in no row of the layer table\n"
       "top/Stray.cpp:1: includes \"stray/X.h\", whose folder is in no row of the layer table\n"},
  };
  // The targets of the includes must exist, or the cases would report a header missing from the
  // tree instead of the broken rule.
  Put("engine/core/Object.h", "\n");
  Put("low/Fmt.h", "\n");
  Put("mid/Mid.h", "\n");
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    Put(c.file, c.text);
    // This case needs a second file, which is itself reported. Its line comes first because stray/
    // sorts before top/.
    if (c.file == "top/Stray.cpp") Put("stray/X.h", "\n");
    EXPECT_EQ(Check(), c.expected);
    // Each case must leave only the three shared headers behind, or its problem would appear in
    // the next one's output. Removing a path that does not exist is no error.
    std::filesystem::remove_all(std::filesystem::path(dir / c.file));
    std::filesystem::remove_all(std::filesystem::path(dir / "stray"));
  }
}

TEST(LayerTable, RowsMayNameOnlyRowsAboveThem) {
  std::vector<std::string> problems;
  // The second line is correct, as `a` is above it by then. The last has two names in its first
  // cell, which makes it malformed.
  ParseTable("| `a` | `a` | `b` | |\n| `b` | `b` | `a` | |\n| `b` | `c` | | |\n| `c` | | | |\n| `d` `e` | `d` | |\n",
             problems);
  EXPECT_EQ(Joined(problems),
            "table line 1: `a` may include `b`, which is not a row above it\n"
            "table line 3: `b` twice\n"
            "table line 4: `c` has no folder\n"
            "table line 5: expected | `library` | folders | may include | wraps |\n");
  // ParseTable appends to the list and does not clear it.
  problems.clear();
  ParseTable("no table here\n", problems);
  EXPECT_EQ(Joined(problems), "no table rows\n");
}

}  // namespace
