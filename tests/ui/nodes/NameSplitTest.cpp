/*
 * Checks rules that shorten a name to a budget of ten, each weighing characters in its own way,
 * and a plain cut by number of characters.
 */
#include <gtest/gtest.h>

#include "ui/NameSplit.h"

namespace {

TEST(NameSplitTest, EachRuleKeepsWhatFitsWithoutCuttingACharacter) {
  struct Case {
    const char* what;
    std::string (*rule)(std::string_view);
    std::string in, out;
  };
  // A character that would pass ten is dropped whole. ByUnicode keeps "ab名😀字字" at 1+1+2+2+2+2 =
  // 10; ByUTF8 stops "ab名字名" at 2+3+3 = 8 bytes, since the next three would make 11.
  const Case cases[] = {
      {"ASCII: ten plain characters stay", namesplit::ByASCII, "abcdefghij", "abcdefghij"},
      {"ASCII: eleven are cut", namesplit::ByASCII, "abcdefghijk", "abcdefghij"},
      {"ASCII: six two-weight characters keep five", namesplit::ByASCII, "éééééé", "ééééé"},
      {"ASCII: ? weighs two", namesplit::ByASCII, "??????", "?????"},
      {"GB: ? weighs one", namesplit::ByGB, "??????", "??????"},
      {"GB: CJK weighs two", namesplit::ByGB, "名字名字名字", "名字名字名"},
      {"Unicode: Latin-1 weighs one", namesplit::ByUnicode, "éééééééééééé", "éééééééééé"},
      {"Unicode: CJK and emoji weigh two", namesplit::ByUnicode, "ab名😀字字字", "ab名😀字字"},
      {"UTF8: by bytes", namesplit::ByUTF8, "ab名字名", "ab名字"},
      {"UTF8: a four-byte character is never split", namesplit::ByUTF8, "abcdefg😀", "abcdefg"},
      {"bad bytes become U+FFFD", namesplit::ByUTF8,
       "a\xff"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"empty", namesplit::ByASCII, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule(c.in), c.out) << c.what;
  // Counts characters, not bytes or weights: eleven of twelve stay.
  EXPECT_EQ(namesplit::FirstCharacters("名字名字名字名字名字名字", 11), "名字名字名字名字名字名");
  EXPECT_EQ(namesplit::FirstCharacters("ab", 11), "ab");
}

}  // namespace
