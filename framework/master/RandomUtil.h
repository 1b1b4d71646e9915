#pragma once
// Uniform random numbers from the engine's random source.
namespace Master {

class RandomUtil {
 public:
  // Uniform in [0, 1).
  static float value();
};

}  // namespace Master
