#include "framework/master/RandomUtil.h"

#include <cstdint>

#include "engine/crypto/Random.h"

namespace Master {

float RandomUtil::value() {
  uint32_t bits = 0;
  if (!engine::crypto::RandomFill(&bits, sizeof bits)) return 0.0f;
  // 24 bits fill a float's mantissa exactly: k / 2^24 is below 1 for every k.
  return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f);
}

}  // namespace Master
