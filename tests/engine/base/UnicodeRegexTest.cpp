/*
 * Checks Unicode-aware matching: word characters of several scripts, text that is not valid UTF-8,
 * the end anchor, and patterns that do not compile.
 */
#include <gtest/gtest.h>

#include "engine/base/UnicodeRegex.h"

namespace {

TEST(UnicodeRegexTest, WordClassSeesEveryScriptAndBadTextNeverMatches) {
  engine::UnicodeRegex word("^\\w+$");
  ASSERT_TRUE(word.ok());
  struct Case {
    const char* text;
    bool match;
  } cases[] = {{"abc_1", true}, {"José", true},   {"Нина", true}, {"李雷", true},
               {"a b", false},  {"a\xff", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(word.Search(c.text), c.match) << c.text;
}

TEST(UnicodeRegexTest, DollarEndOnlyRefusesAFinalNewline) {
  // By default "$" also matches just before a final newline. The second constructor argument turns
  // that off.
  EXPECT_TRUE(engine::UnicodeRegex("^a$").Search("a\n"));
  EXPECT_FALSE(engine::UnicodeRegex("^a$", true).Search("a\n"));
}

TEST(UnicodeRegexTest, BadPatternReportsItsError) {
  engine::UnicodeRegex bad("(");
  EXPECT_FALSE(bad.ok());
  EXPECT_FALSE(bad.error().empty());
  // A pattern that failed to compile matches nothing, so Search may still be called on it.
  EXPECT_FALSE(bad.Search("("));
}

}  // namespace
