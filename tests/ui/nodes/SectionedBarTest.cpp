/*
 * Checks how a bar with uneven sections turns a value into a filled fraction. Init takes the
 * maximum, the upper boundary of each section and each section's share of the bar; Refresh then
 * interpolates inside the section the value falls into. A refused Init leaves the former setup in
 * force.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "ui/SectionedBar.h"

namespace {

TEST(SectionedBarTest, ValuesMapOntoTheirSections) {
  SectionedBar bar;
  const std::vector<float> bounds{100, 1000}, halves{0.5f, 0.5f};
  ASSERT_TRUE(bar.Init(1000, &bounds, &halves));
  struct Case {
    float value, fraction;
  };
  // 550 is halfway from 100 to 1000, so it fills the first half and half of the second: 0.5 +
  // 450/900 × 0.5 = 0.75. Values outside 0 to 1000 stop at the ends.
  for (Case c :
       {Case{0, 0}, Case{50, 0.25f}, Case{100, 0.5f}, Case{550, 0.75f}, Case{1000, 1}, Case{5000, 1}, Case{-5, 0}})
    EXPECT_FLOAT_EQ(bar.Refresh(c.value), c.fraction) << c.value;
  // Past the last boundary the bar is full, not measured against the first section.
  const std::vector<float> bounds2{500, 1000}, splits2{0.2f, 0.8f};
  ASSERT_TRUE(bar.Init(1000, &bounds2, &splits2));
  EXPECT_FLOAT_EQ(bar.Refresh(999), 0.2f + 499.f / 500 * 0.8f);
  EXPECT_FLOAT_EQ(bar.Refresh(1000), 1);
}

TEST(SectionedBarTest, BadInitKeepsTheOldState) {
  SectionedBar bar;
  const std::vector<float> bounds{100, 1000}, halves{0.5f, 0.5f}, three{0.2f, 0.3f, 0.5f};
  ASSERT_TRUE(bar.Init(1000, &bounds, &halves));
  test::LogCapture log;
  EXPECT_FALSE(bar.Init(1000, &bounds, nullptr));
  EXPECT_TRUE(log.Contains("========>> Error: UINonLinearProgressBar -> Init() -> splitsTab==null !!!"));
  EXPECT_FALSE(bar.Init(1000, &bounds, &three));  // fewer boundaries than sections
  EXPECT_FALSE(bar.Init(0, &bounds, &halves));
  EXPECT_FALSE(bar.Init(-1, &bounds, &halves));
  EXPECT_EQ(bar.m_sections, 2);
  EXPECT_FLOAT_EQ(bar.Refresh(550), 0.75f);
  SectionedBar fresh;  // default values hold one boundary only
  // Two sections need two boundaries; the single section below fits the default.
  EXPECT_FALSE(fresh.Init(100, nullptr, &halves));
  const std::vector<float> one{1};
  EXPECT_TRUE(fresh.Init(200, nullptr, &one));
  // Full width is 100 × 200 = 20000, and 10000 is half of it.
  EXPECT_FLOAT_EQ(fresh.Refresh(10000), 0.5f);  // the default width, 100 maxima
}

}  // namespace
