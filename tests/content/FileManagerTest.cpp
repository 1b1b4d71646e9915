/*
 * Checks how byte counts become size texts and how file lengths are read.
 */
#include <gtest/gtest.h>

#include "content/FileManager.h"
#include "support/TempDir.h"

// Units change at 1024 and the unit is chosen before rounding: 1048575 is still under 1 MB, so it
// shows as 1024.00KB.
TEST(FileManager, SizeTexts) {
  struct Case {
    float size;
    const char* text;
  } cases[] = {
      {0, "0.00Byte"},     {1023, "1023.00Byte"},     {1024, "1.00KB"},
      {1152, "1.12KB"},  // 1.125: half to even goes down
      {1408, "1.38KB"},  // 1.375: half to even goes up
      {1536, "1.50KB"},    {1048575, "1024.00KB"},    {1048576, "1.00MB"},
      {5767168, "5.50MB"}, {1073741824.0f, "1.00GB"}, {3758096384.0f, "3.50GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileManager::KBConversionMB(c.size), c.text) << c.size;
}

TEST(FileManager, FileLength) {
  test::TempDir dir;
  test::WriteAll(dir / "f", std::string(1500, 'x'));
  EXPECT_EQ(FileManager::FileLength(dir / "f"), 1500);
  EXPECT_EQ(FileManager::FileLength(dir / "missing"), 0);
  EXPECT_EQ(FileManager::FileLength(""), 0);
  // A folder gives 0, just like a missing file.
  EXPECT_EQ(FileManager::FileLength(dir.path()), 0);
}
