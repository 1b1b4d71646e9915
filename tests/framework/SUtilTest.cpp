/*
 * Checks how numbers turn into text under different number cultures, plus a Base64 round trip and
 * the initial values of two switches. One fixture, used under three alias names, saves the current
 * culture before a test and restores it afterwards, clearing SUtil's cached culture data at each
 * change. The expected texts are literals chosen at cutting, sign and range borders. Tests that
 * select no culture expect a dot for decimals and a comma for groups, so they depend on the
 * culture that is current when they begin.
 */
#include "framework/util/SUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/Culture.h"
#include "support/LogCapture.h"

namespace {

// Switches the device's number culture for one test and puts the previous one back.
class CultureTest : public ::testing::Test {
 protected:
  // Clears whatever an earlier test left in the cache, since SUtil holds on to it across culture
  // changes.
  void SetUp() override {
    saved_ = engine::NumberCulture::Current();
    SUtil::ResetCultureCache();
  }
  // The cache has to be dropped along with the culture, or a decimal comma from a de-DE test could
  // outlive it.
  void TearDown() override {
    engine::NumberCulture::SetCurrent(saved_);
    SUtil::ResetCultureCache();
  }
  // Both steps are needed: SetCurrent alone leaves the cached decimal character as it was, which
  // DecimalCommaIsDeterminedOnce demonstrates.
  void Use(const char* name) {
    engine::NumberCulture::SetCurrent(engine::NumberCulture::ByName(name));
    SUtil::ResetCultureCache();
  }

 private:
  engine::NumberCulture saved_;
};

using NumberToString = CultureTest;
using KMBT = CultureTest;
using Thousands = CultureTest;

}  // namespace

TEST_F(NumberToString, CutsAsTheNumberReads) {
  struct Case {
    double value;
    int keep;
    bool trim;
    const char* text;
  };
  // Decimals beyond `keep` are cut, not rounded: 1.239 at two gives 1.23 and 12.9 at none gives
  // 12. Scaling by 100 and truncating would turn 2.01 into 2.00. With `trim`, trailing zeros go,
  // and the separator too when nothing follows it, so 3.0 gives 3. The last two values lie outside
  // the int64_t range, so a detour through that type would break them.
  const Case cases[] = {
      {2.01, 2, false, "2.01"},  // 2.01 * 100 is 200.99999999999997
      {4.35, 2, true, "4.35"},
      {1.239, 2, false, "1.23"},
      {2.675, 2, false, "2.67"},
      {0.1 + 0.2, 2, false, "0.30"},
      {0.1 + 0.2, 2, true, "0.3"},
      {2.5, 3, true, "2.5"},
      {2.5, 3, false, "2.500"},
      {3.0, 3, true, "3"},
      {0.0, 2, false, "0.00"},
      {0.0, 2, true, "0"},
      {0.00012, 4, false, "0.0001"},
      {1e-7, 3, true, "0"},
      {12.9, 0, false, "12"},
      {123456.789, 2, false, "123456.78"},
      {-1.239, 2, false, "-1.23"},
      {-2.5, 3, true, "-2.5"},
      {-0.001, 2, false, "0.00"},  // cut to zero: no sign
      {-0.0, 3, true, "0"},
      {1e20, 2, false, "100000000000000000000.00"},
      {-1.5e19, 2, true, "-15000000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(SUtil::NumberToString(c.value, c.keep, c.trim), c.text) << c.value;
}

// The culture changes the decimal separator but adds no grouping, so 1234.5 becomes 1234,5. NaN
// and infinity are written as zero in the requested format, and a negative `keep` counts as no
// decimals.
TEST_F(NumberToString, UsesTheCultureSeparatorAndLogsBadInput) {
  Use("de-DE");
  EXPECT_EQ(SUtil::NumberToString(2.5, 3, false), "2,500");
  EXPECT_EQ(SUtil::NumberToString(1234.5, 2, true), "1234,5");
  EXPECT_EQ(SUtil::NumberToString(7.0, 2, true), "7");

  // Capturing starts after the valid calls, so the count of three means one error for each bad
  // call below.
  test::LogCapture log;
  EXPECT_EQ(SUtil::NumberToString(std::nan(""), 2, false), "0,00");
  EXPECT_EQ(SUtil::NumberToString(INFINITY, 2, true), "0");
  EXPECT_EQ(SUtil::NumberToString(1.25, -1, false), "1");
  EXPECT_EQ(log.Count(engine::LogType::Error), 3);
}

TEST_F(KMBT, AbbreviatesByGroupsOfThreeDigits) {
  struct Case {
    int64_t value;
    const char* text;
  };
  // Three leading digits are kept and the rest cut: 1234 gives 1.23K, 12345 gives 12.3K, 123456
  // gives 123K. 999'999'999 stays 999M because nothing rounds up into the next unit. Q is the last
  // unit, so larger values get more digits in front of it, as in 9223Q. INT64_MIN has no positive
  // counterpart in int64_t, so simply negating it would overflow.
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1.00K"},
      {1234, "1.23K"},
      {12345, "12.3K"},
      {123456, "123K"},
      {1234567, "1.23M"},
      {999'999'999, "999M"},
      {1'234'567'890'123, "1.23T"},
      {1'234'567'890'123'456, "1.23Q"},
      {12'345'678'901'234'567, "12.3Q"},
      {123'456'789'012'345'678, "123Q"},
      {INT64_MAX, "9223Q"},
      {-999, "-999"},
      {-1234567, "-1.23M"},
      {INT64_MIN, "-9223Q"},
  };
  // The integer and the text entry points must agree on every row.
  for (const Case& c : cases) {
    EXPECT_EQ(SUtil::ToKMBTUnitStringL(c.value), c.text) << c.value;
    EXPECT_EQ(SUtil::ToKMBTUnitStringStr(std::to_string(c.value)), c.text) << c.value;
  }
  // The double version drops the fraction first, so -0.5 becomes 0 without a sign. It also reaches
  // past int64_t: 1e20 divided by 1e15 gives 100000Q.
  EXPECT_EQ(SUtil::ToKMBTUnitString(1234.99), "1.23K");
  EXPECT_EQ(SUtil::ToKMBTUnitString(-12345.6), "-12.3K");
  EXPECT_EQ(SUtil::ToKMBTUnitString(-0.5), "0");
  EXPECT_EQ(SUtil::ToKMBTUnitString(1e20), "100000Q");
  EXPECT_EQ(SUtil::ToKMBTUnitString(-3e19), "-30000Q");
  // A std::string can carry a NUL inside its length, where printed output may not show it.
  for (int64_t v : {1000, 123456, 1234567})
    EXPECT_EQ(SUtil::ToKMBTUnitString(static_cast<double>(v)).find('\0'), std::string::npos);
}

// The whole text is checked before anything is abbreviated, so a stray character in the middle, as
// in 12a45, is enough to return the input. One leading minus is accepted, but a plus or a second
// minus is not.
TEST_F(KMBT, TextThatIsNotADigitStringComesBackUnchanged) {
  for (const char* s : {"", "-", "abcd", "12a45", "+1234", "--1234", "1 234", "1234.5", "-12x45"})
    EXPECT_EQ(SUtil::ToKMBTUnitStringStr(s), s);
}

TEST_F(KMBT, DecimalCommaIsDeterminedOnce) {
  Use("de-DE");
  EXPECT_EQ(SUtil::GetDotChar(), ',');
  EXPECT_EQ(SUtil::ToKMBTUnitStringL(1000), "1,00K");
  EXPECT_EQ(SUtil::ToKMBTUnitStringL(12345), "12,3K");
  // A later culture change is not seen until the cache is reset.
  engine::NumberCulture::SetCurrent(engine::NumberCulture::ByName("en-US"));
  EXPECT_EQ(SUtil::GetDotChar(), ',');
  SUtil::ResetCultureCache();
  EXPECT_EQ(SUtil::ToKMBTUnitStringL(1000), "1.00K");
}

// The fraction is cut before grouping, so 1234567.99 does not round up and -0.4 loses its sign
// together with its digits.
TEST_F(Thousands, GroupsTheIntegerPart) {
  EXPECT_EQ(SUtil::ToThousandsTagString(0), "0");
  EXPECT_EQ(SUtil::ToThousandsTagString(-0.4), "0");
  EXPECT_EQ(SUtil::ToThousandsTagString(999), "999");
  EXPECT_EQ(SUtil::ToThousandsTagString(1000), "1,000");
  EXPECT_EQ(SUtil::ToThousandsTagString(1234567), "1,234,567");
  EXPECT_EQ(SUtil::ToThousandsTagString(1234567.99), "1,234,567");
  EXPECT_EQ(SUtil::ToThousandsTagString(-1234567), "-1,234,567");
  EXPECT_EQ(SUtil::ToThousandsTagString(1e20), "100,000,000,000,000,000,000");
  EXPECT_EQ(SUtil::ToThousandsTagStringL(0), "0");
  EXPECT_EQ(SUtil::ToThousandsTagStringL(123456), "123,456");
  EXPECT_EQ(SUtil::ToThousandsTagStringL(INT64_MIN), "-9,223,372,036,854,775,808");

  // In German the dot is the group separator, the same character that marks decimals in the tests
  // above.
  Use("de-DE");
  EXPECT_EQ(SUtil::ToThousandsTagString(1234567), "1.234.567");
  EXPECT_EQ(SUtil::ToThousandsTagStringL(-1234567), "-1.234.567");
}

TEST(SUtilBase64, RoundTripsTextAndRejectsBadInput) {
  // The comma ends the hex escape; a hex digit in its place would be read as part of it.
  const std::string text = "caf\xC3\xA9,1700000000,0,0";
  EXPECT_EQ(SUtil::ToBase64String("foobar"), "Zm9vYmFy");
  EXPECT_EQ(SUtil::FromBase64String(SUtil::ToBase64String(text)), text);
  EXPECT_EQ(SUtil::FromBase64String(""), "");

  // The samples fail for different reasons: a length that is no multiple of four, a character
  // outside the alphabet, and padding in the middle. A fresh capture per sample keeps one sample's
  // error from satisfying the next check.
  for (const char* bad : {"Zm9vYmF", "Zm9v!mFy", "Zg==Zg=="}) {
    test::LogCapture log;
    EXPECT_EQ(SUtil::FromBase64String(bad), std::nullopt) << bad;
    EXPECT_TRUE(log.Contains("SUtil->FromBase64String", engine::LogType::Error)) << bad;
    EXPECT_FALSE(log.Contains(bad)) << "the input itself is not logged";
  }
}

// The switches are static, so this also requires that no earlier test in the same process leaves
// one turned on.
TEST(SUtilSwitches, StartWithTheirDefaults) {
  EXPECT_FALSE(SUtil::IsLog);
  EXPECT_FALSE(SUtil::IsTestMode);
}
