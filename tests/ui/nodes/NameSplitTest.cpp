#include <gtest/gtest.h>

#include "ui/NameSplit.h"

namespace {

TEST(NameSplitTest, EachRuleKeepsWhatFitsWithoutCuttingACharacter) {
  struct Case {
    const char* what;
    std::string (*rule)(std::string_view);
    std::string in, out;
  };
  const Case cases[] = {
      {"ASCII: ten plain characters stay", name_split::ByASCII, "abcdefghij", "abcdefghij"},
      {"ASCII: eleven are cut", name_split::ByASCII, "abcdefghijk", "abcdefghij"},
      {"ASCII: six two-weight characters keep five", name_split::ByASCII, "éééééé", "ééééé"},
      {"ASCII: ? weighs two", name_split::ByASCII, "??????", "?????"},
      {"GB: ? weighs one", name_split::ByGB, "??????", "??????"},
      {"GB: CJK weighs two", name_split::ByGB, "名字名字名字", "名字名字名"},
      {"Unicode: Latin-1 weighs one", name_split::ByUnicode, "éééééééééééé", "éééééééééé"},
      {"Unicode: CJK and emoji weigh two", name_split::ByUnicode, "ab名😀字字字", "ab名😀字字"},
      {"UTF8: by bytes", name_split::ByUTF8, "ab名字名", "ab名字"},
      {"UTF8: a four-byte character is never split", name_split::ByUTF8, "abcdefg😀", "abcdefg"},
      {"bad bytes become U+FFFD", name_split::ByUTF8,
       "a\xff"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"empty", name_split::ByASCII, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule(c.in), c.out) << c.what;
  EXPECT_EQ(name_split::FirstCharacters("名字名字名字名字名字名字", 11), "名字名字名字名字名字名");
  EXPECT_EQ(name_split::FirstCharacters("ab", 11), "ab");
}

}  // namespace
