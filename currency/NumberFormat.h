#pragma once
// Number formatting for money: the grouped "N" form and the trimmed form.
#include <cstdint>
#include <string>

#include "engine/base/Culture.h"

namespace currency {

// A neutral number format: "," groups of three, "." decimal point.
struct NumberFormatInfo {
  std::string NumberGroupSeparator = ",";
  int32_t NumberGroupSize = 3;
  std::string NumberDecimalSeparator = ".";
  int32_t NumberDecimalDigits = 2;
};

// v with exactly info.NumberDecimalDigits decimals (half away from zero) and grouped integer digits.
std::string FormatNumberN(double v, const NumberFormatInfo& info);
// v with at most maxDecimals decimals, trailing zeros and a bare point dropped, no groups,
// culture's decimal separator.
std::string FormatNumberTrim(double v, int32_t maxDecimals, const engine::NumberCulture& culture);
// The shortest decimal text that reads back as v (std::to_chars, no exponent).
std::string ShortestDecimal(double v);
// a * b cut to `decimals` places toward negative infinity, taking each factor as it reads (its
// shortest round-trip decimal form) and multiplying exactly, so 0.7 * 0.8 cuts to 0.56, not 0.5599.
double FloorProduct(double a, double b, int32_t decimals);

}  // namespace currency
