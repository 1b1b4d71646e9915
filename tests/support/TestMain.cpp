#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Debug.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests are quiet unless REEL_TEST_LOG is set; listeners still see every message.
  if (std::getenv("REEL_TEST_LOG") == nullptr) engine::Debug::SetConsoleEnabled(false);
  return RUN_ALL_TESTS();
}
