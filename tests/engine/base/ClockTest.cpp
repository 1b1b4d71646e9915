/*
 * Covers the virtual clock, ASCII case mapping and number cultures. The clock's mode is static
 * state, so each clock test goes back to real time at its end.
 */
#include <gtest/gtest.h>

#include "engine/base/Ascii.h"
#include "engine/base/Clock.h"
#include "engine/base/Culture.h"

using engine::Clock;

TEST(Clock, VirtualModeMovesWallClockAndRealtimeTogether) {
  Clock::UseVirtual(1'700'000'000'000);
  EXPECT_EQ(Clock::UnixMillis(), 1'700'000'000'000);
  EXPECT_DOUBLE_EQ(Clock::Realtime(), 0.0);
  // Three steps make 1.2 ms: the wall clock shows the whole 1, and the remaining 0.2 still counts
  // in Realtime below.
  for (int i = 0; i < 3; ++i) Clock::Advance(0.0004);  // sub-millisecond steps accumulate
  EXPECT_EQ(Clock::UnixMillis(), 1'700'000'000'001);
  Clock::Advance(86400.0);
  EXPECT_EQ(Clock::UnixMillis(), 1'700'086'400'001);
  EXPECT_NEAR(Clock::Realtime(), 86400.0012, 1e-6);
  Clock::UseReal();
  EXPECT_FALSE(Clock::IsVirtual());
  EXPECT_GT(Clock::UnixMillis(), 1'700'000'000'000);
}

TEST(Clock, VirtualModeFromTheWallClockStartsOnAWholeSecond) {
  // The millisecond a run started at must not show in what it computes from whole seconds.
  for (int i = 0; i < 3; ++i) {
    Clock::UseVirtual();
    EXPECT_EQ(Clock::UnixMillis() % 1000, 0);
  }
  Clock::UseReal();
}

TEST(Ascii, CaseMappingIgnoresLocale) {
  // The two bytes of the UTF-8 letter pass through unchanged.
  EXPECT_EQ(engine::AsciiToUpper("android-\xC3\xA9i"), "ANDROID-\xC3\xA9I");
  EXPECT_EQ(engine::AsciiToLower("TITLE"), "title");
  EXPECT_TRUE(engine::AsciiEqualsIgnoreCase("DoString", "dostring"));
}

TEST(Culture, NamedCulturesGiveTheirSeparators) {
  EXPECT_EQ(engine::NumberCulture::ByName("de-DE").decimalSeparator, ",");
  // An unknown name falls back to en-US.
  EXPECT_EQ(engine::NumberCulture::ByName("en-US").decimalSeparator, ".");
  EXPECT_EQ(engine::NumberCulture::ByName("xx-YY").name, "en-US");
}
