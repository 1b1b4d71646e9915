/*
 * Formats doubles as money text and floors products in decimal rather than binary. Both jobs start
 * from the shortest digits that read back as the same double, so a value counts as it prints, not
 * as its binary expansion. The two formatters share ToFixed, which rounds the digit string by
 * hand, and differ in grouping and zero trimming. FloorProduct multiplies two Decimals as integers
 * and leaves the cut to FloorDecimal.
 */
#include "currency/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/base/Debug.h"

namespace currency {

namespace {

using u128 = unsigned __int128;

// A finite decimal: sign, digits (no leading zeros; "0" for zero) and the power of ten they scale by.
struct Decimal {
  bool negative = false;
  u128 mantissa = 0;
  int exponent = 0;
};

// The shortest round-trip digits of v.
Decimal ToDecimal(double v) {
  // v must be finite, since the loop below reads every character before the 'e' as a digit or a
  // point. Shortest scientific form has at most 17 significant digits, so the buffer and the
  // mantissa have ample room.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string s(buf, res.ptr);
  Decimal d;
  size_t i = 0;
  if (s[i] == '-') {
    d.negative = true;
    ++i;
  }
  int fracDigits = 0;
  bool afterPoint = false;
  for (; i < s.size() && s[i] != 'e'; ++i) {
    if (s[i] == '.') {
      afterPoint = true;
      continue;
    }
    d.mantissa = d.mantissa * 10 + static_cast<unsigned>(s[i] - '0');
    if (afterPoint) ++fracDigits;
  }
  int exp10 = (i < s.size()) ? std::atoi(s.c_str() + i + 1) : 0;
  // 12.34 prints as 1.234e+01, which gives mantissa 1234 and exponent 1 - 3 = -2.
  d.exponent = exp10 - fracDigits;
  return d;
}

std::string Digits(u128 v) {
  if (v == 0) return "0";
  std::string out;
  while (v > 0) {
    out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return out;
}

u128 Pow10(int n) {
  u128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

double ParseDouble(const std::string& text) {
  double out = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  if (res.ec != std::errc()) return std::strtod(text.c_str(), nullptr);  // out of range: +-inf or 0
  return out;
}

// d cut to `decimals` places, toward negative infinity, as the nearest double.
double FloorDecimal(Decimal d, int32_t decimals) {
  if (d.mantissa == 0) return 0.0;
  if (d.exponent >= -decimals) {
    return ParseDouble((d.negative ? "-" : "") + Digits(d.mantissa) + "e" + std::to_string(d.exponent));
  }
  // -1.239 to 2 places is 1239 with exponent -3: shift is 1, q is 123 with a remainder, and the
  // negative sign pushes q to 124, so the result is -1.24.
  int shift = -decimals - d.exponent;
  u128 q = 0;
  bool cut = true;
  // 10^38 is the largest power of ten that fits in 128 bits. Past it the mantissa of at most 34
  // digits is smaller than the divisor, so q = 0 with cut = true is already the exact answer.
  if (shift <= 38) {
    u128 div = Pow10(shift);
    q = d.mantissa / div;
    cut = d.mantissa % div != 0;
  }
  if (d.negative && cut) ++q;
  if (q == 0) return 0.0;
  return ParseDouble((d.negative ? "-" : "") + Digits(q) + "e-" + std::to_string(decimals));
}

// Fixed-notation text of v rounded half away from zero to `decimals` places: sign, integer
// digits, fraction digits (exactly `decimals` of them).
struct Fixed {
  bool negative = false;
  std::string integer;
  std::string fraction;
};

Fixed ToFixed(double v, int32_t decimals) {
  Fixed f;
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(v)) {
    f.integer = std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    return f;
  }
  std::string s = ShortestDecimal(v);
  if (!s.empty() && s[0] == '-') {
    f.negative = true;
    s.erase(0, 1);
  }
  size_t dot = s.find('.');
  std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  // The first dropped digit alone decides. 1.005 to 2 places sees the '5' and gives 1.01, although
  // the binary value lies slightly below the half.
  bool roundUp = frac.size() > static_cast<size_t>(decimals) && frac[static_cast<size_t>(decimals)] >= '5';
  frac.resize(static_cast<size_t>(decimals), '0');
  if (roundUp) {
    std::string all = intPart + frac;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[static_cast<size_t>(i)] == '9') {
        all[static_cast<size_t>(i)] = '0';
      } else {
        ++all[static_cast<size_t>(i)];
        break;
      }
    }
    // The carry ran past the first digit: 9.995 to 2 places goes from "999" to "000" to "1000".
    // The integer part may have grown, so the split below counts from the right and yields "10"
    // and "00".
    if (i < 0) all.insert(all.begin(), '1');
    intPart = all.substr(0, all.size() - frac.size());
    frac = all.substr(all.size() - frac.size());
  }
  f.integer = intPart;
  f.fraction = frac;
  if (f.integer.find_first_not_of('0') == std::string::npos && f.fraction.find_first_not_of('0') == std::string::npos)
    f.negative = false;  // no "-0"
  return f;
}

}  // namespace

std::string ShortestDecimal(double v) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

double FloorProduct(double a, double b, int32_t decimals) {
  double product = a * b;
  // A finite product implies finite factors, which ToDecimal needs; overflow and NaN go back
  // unchanged.
  if (!std::isfinite(product)) return product;
  if (decimals < 0) decimals = 0;
  Decimal da = ToDecimal(a), db = ToDecimal(b);
  Decimal d;
  d.negative = da.negative != db.negative;
  // 0.29 * 100 becomes 29 * 1 with exponent -2 + 2 = 0, so it floors to 29, where the double
  // product is just under 29.
  d.mantissa = da.mantissa * db.mantissa;  // at most 17 + 17 digits
  d.exponent = da.exponent + db.exponent;
  if (d.mantissa == 0) return 0.0;
  return FloorDecimal(d, decimals);
}

std::string FormatNumberN(double v, const NumberFormatInfo& info) {
  Fixed f = ToFixed(v, info.NumberDecimalDigits);
  if (!std::isfinite(v)) return f.integer;
  std::string grouped;
  size_t size = info.NumberGroupSize > 0 ? static_cast<size_t>(info.NumberGroupSize) : 0;
  for (size_t i = 0; i < f.integer.size(); ++i) {
    // A separator goes in where the digits left are a multiple of the group size: 1234567 gets one
    // with 6 and with 3 left. The i > 0 test keeps 123456 from starting with one, and size 0 turns
    // grouping off before the modulo.
    if (size > 0 && i > 0 && (f.integer.size() - i) % size == 0) grouped += info.NumberGroupSeparator;
    grouped += f.integer[i];
  }
  std::string out = (f.negative ? "-" : "") + grouped;
  if (!f.fraction.empty()) out += info.NumberDecimalSeparator + f.fraction;
  return out;
}

std::string FormatNumberTrim(double v, int32_t maxDecimals, const engine::NumberCulture& culture) {
  Fixed f = ToFixed(v, maxDecimals);
  if (!std::isfinite(v)) return f.integer;
  while (!f.fraction.empty() && f.fraction.back() == '0') f.fraction.pop_back();
  if (f.fraction.empty() && f.integer.find_first_not_of('0') == std::string::npos) f.negative = false;
  std::string out = (f.negative ? "-" : "") + f.integer;
  if (!f.fraction.empty()) out += culture.decimalSeparator + f.fraction;
  return out;
}

}  // namespace currency
