#pragma once
// One stored preference: a byte string, a 32-bit int or a float. A key holds exactly one of them.
#include <bit>
#include <cstdint>
#include <string>
#include <variant>

namespace engine {

using PrefValue = std::variant<std::string, int32_t, float>;

// Exact equality: floats compare by their bits, so -0 and 0 differ and NaN equals itself.
inline bool SamePrefValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace engine
