/*
 * Turns numbers into display text by working on decimal digits instead of rounding in floating
 * point. A value is first split into a Decimal, by ShortestDecimal, IntegerDecimal or IntegerPart;
 * ApplyPattern then writes it with the culture's separators, or SignedDigits hands plain digits to
 * the unit abbreviation. The separator found by GetDotChar and the trimming patterns are kept in
 * static members between calls. Clock and Base64 helpers pass through to TUtil and the engine.
 */
#include "framework/util/SUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/Culture.h"
#include "engine/base/DateTime.h"
#include "engine/base/Debug.h"
#include "engine/crypto/Base64.h"
#include "framework/util/TUtil.h"

namespace {

// A number split into its decimal digits: no leading zeros in intDigits ("" for zero).
struct Decimal {
  // May stay set when both digit strings are empty, as for -0.0, so the code that writes the text
  // decides whether a sign is shown.
  bool negative = false;
  std::string intDigits;
  std::string fracDigits;
};

// The shortest decimal form that reads back as value (so 2.01 is "2.01", not 2.00999...).
Decimal ShortestDecimal(double value) {
  // The value must be finite, which both callers with outside input check first: the parsing below
  // relies on an exponent being present. 1234.5 is written "1.2345e+03", giving digits "12345" and
  // exponent 3, hence "1234" and "5".
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));  // "-d.ddde+XX"
  Decimal d;
  if (!text.empty() && text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  std::string_view expText = text.substr(e + 1);
  // std::from_chars takes a minus sign but not a plus sign.
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  int exp = 0;
  std::from_chars(expText.data(), expText.data() + expText.size(), exp);
  if (digits.find_first_not_of('0') == std::string::npos) return d;
  if (exp >= 0) {
    const size_t intLen = static_cast<size_t>(exp) + 1;
    // Too few digits to reach the units place: 5e20 has the one digit "5" and needs 20 zeros after
    // it.
    if (digits.size() <= intLen) {
      d.intDigits = digits + std::string(intLen - digits.size(), '0');
    } else {
      d.intDigits = digits.substr(0, intLen);
      d.fracDigits = digits.substr(intLen);
    }
  } else {
    // 0.05 is "5e-02", so one zero goes in front and the fraction is "05".
    d.fracDigits = std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  }
  while (!d.fracDigits.empty() && d.fracDigits.back() == '0') d.fracDigits.pop_back();
  return d;
}

Decimal IntegerDecimal(int64_t value) {
  Decimal d;
  d.negative = value < 0;
  // Negated as unsigned because the magnitude of the smallest int64, 9223372036854775808, does not
  // fit in int64.
  const uint64_t magnitude = d.negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (magnitude != 0) d.intDigits = std::to_string(magnitude);
  return d;
}

// Integer part of value nudged by 1e-14 away from zero; beyond 64 bits the digits as it reads.
Decimal IntegerPart(double value) {
  if (!std::isfinite(value)) {
    engine::Debug::LogError("SUtil->not a finite number");
    return {};
  }
  // The bound is 2^63; casting a double at or beyond it to int64 is undefined. The nudge lifts
  // 2.9999999999999996 to 3 before the cast cuts the fraction.
  if (std::fabs(value) < 9223372036854775808.0) {
    const double sign = value < 0 ? -1.0 : 1.0;
    return IntegerDecimal(static_cast<int64_t>(value + sign * 1e-14));
  }
  Decimal d = ShortestDecimal(value);
  d.fracDigits.clear();
  return d;
}

// Custom numeric patterns of this file: '0' a required digit, '#' an optional one, ',' in the
// integer part groups by three, '.' the decimal point. Extra decimals are cut, never rounded.
std::string ApplyPattern(const Decimal& d, std::string_view pattern) {
  const engine::NumberCulture& culture = engine::NumberCulture::Current();
  const size_t dot = pattern.find('.');
  const std::string_view intPat = pattern.substr(0, dot);
  const std::string_view fracPat = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);

  const size_t minInt = static_cast<size_t>(std::count(intPat.begin(), intPat.end(), '0'));
  std::string intText = d.intDigits;
  if (intText.size() < minInt) intText.insert(0, minInt - intText.size(), '0');
  // A comma anywhere in the integer pattern turns grouping on. Working from the right, 1234567
  // becomes 1234,567 and then 1,234,567, so earlier insertions never shift later positions.
  if (intPat.find(',') != std::string_view::npos) {
    for (size_t at = intText.size(); at > 3; at -= 3) intText.insert(at - 3, culture.groupSeparator);
  }

  // Decimals up to the last '0' of the pattern are required. 2.009 is cut to "00", which "0.00"
  // keeps as 2.00 and "0.##" trims to a plain 2.
  const size_t lastZero = fracPat.rfind('0');
  const size_t minFrac = lastZero == std::string_view::npos ? 0 : lastZero + 1;
  std::string frac = d.fracDigits.substr(0, std::min(d.fracDigits.size(), fracPat.size()));
  if (frac.size() < minFrac) frac.append(minFrac - frac.size(), '0');
  while (frac.size() > minFrac && frac.back() == '0') frac.pop_back();

  // Tested after the cut, so -0.004 with two decimals is written 0.00.
  const bool allZero = d.intDigits.empty() && frac.find_first_not_of('0') == std::string::npos;
  std::string out = d.negative && !allZero ? "-" : "";
  out += intText;
  if (!frac.empty()) out += culture.decimalSeparator + frac;
  return out;
}

std::string SignedDigits(const Decimal& d) {
  if (d.intDigits.empty()) return "0";
  return d.negative ? "-" + d.intDigits : d.intDigits;
}

}  // namespace

std::string SUtil::NumberToString(double value, int keepCount, bool isTrimZero) {
  if (!std::isfinite(value)) {
    engine::Debug::LogError("SUtil->NumberToString: not a finite number");
    value = 0;
  }
  // Clamping also protects the string constructors below, where a negative count would turn into a
  // huge size.
  if (keepCount < 0 || keepCount > 99) {
    engine::Debug::LogError("SUtil->NumberToString: keepCount out of range: " + std::to_string(keepCount));
    keepCount = std::clamp(keepCount, 0, 99);
  }
  std::string pattern;
  if (isTrimZero) {
    // Patterns are cached under the clamped count, so the map holds at most 100 entries.
    auto it = trimFormats.find(keepCount);
    if (it == trimFormats.end()) it = trimFormats.emplace(keepCount, "0." + std::string(keepCount, '#')).first;
    pattern = it->second;
  } else {
    pattern = "0." + std::string(keepCount, '0');
  }
  return ApplyPattern(ShortestDecimal(value), pattern);
}

char SUtil::GetDotChar() {
  if (!s_isCheckDotChar) {
    // Formats a sample and looks for a comma; any other separator counts as '.'.
    s_dotChar = ApplyPattern(ShortestDecimal(3.1415), "0.00").find(',') != std::string::npos ? ',' : '.';
    s_isCheckDotChar = true;
  }
  return s_dotChar;
}

void SUtil::ResetCultureCache() {
  s_isCheckDotChar = false;
  s_dotChar = '.';
}

std::string SUtil::ToKMBTUnitString(double value) { return ToKMBTUnitStringStr(SignedDigits(IntegerPart(value))); }

std::string SUtil::ToKMBTUnitStringL(int64_t value) { return ToKMBTUnitStringStr(SignedDigits(IntegerDecimal(value))); }

std::string SUtil::ToKMBTUnitStringStr(std::string_view numberStr) {
  const bool negative = numberStr.size() > 1 && numberStr.front() == '-';
  const std::string_view digits = negative ? numberStr.substr(1) : numberStr;
  const size_t len = digits.size();
  // Short numbers and text with other characters come back as they are. Leading zeros count
  // towards the length, so callers should pass none.
  if (len < 4 || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::string(numberStr);

  std::string out = negative ? "-" : "";
  // From 18 digits on, everything above the last 15 is written out: 20 digits give five and a Q.
  // This also keeps the UnitList index below in range.
  if (len >= 18) return out.append(digits.substr(0, len - 15)).append("Q");
  const char dot = GetDotChar();
  char unit = UnitList[len / 3];
  // 12345 has remainder 2 and gives 12.3K. With remainder 0 the division points one unit too high:
  // 123456 gives 6 / 3 = 2, which is M, so the unit before it is used.
  switch (len % 3) {
    case 1: out.append(digits.substr(0, 1)).append(1, dot).append(digits.substr(1, 2)); break;
    case 2: out.append(digits.substr(0, 2)).append(1, dot).append(digits.substr(2, 1)); break;
    default:
      out.append(digits.substr(0, 3));
      unit = UnitList[len / 3 - 1];
      break;
  }
  if (unit != '\0') out += unit;
  return out;
}

std::string SUtil::ToThousandsTagString(double value) {
  const Decimal d = IntegerPart(value);
  // The pattern has no required digit, so zero would otherwise come out as empty text.
  return d.intDigits.empty() ? "0" : ApplyPattern(d, "###,###");
}

std::string SUtil::ToThousandsTagStringL(int64_t value) {
  const Decimal d = IntegerDecimal(value);
  return d.intDigits.empty() ? "0" : ApplyPattern(d, "###,###");
}

int64_t SUtil::localTimeStamp() { return TUtil::DateToTimeStamp(engine::DateTime::Now()); }

int64_t SUtil::localTimeStampMill() { return TUtil::DateToTimeStampMill(engine::DateTime::Now()); }

std::string SUtil::ToBase64String(std::string_view value) { return engine::crypto::Base64Encode(value); }

std::optional<std::string> SUtil::FromBase64String(std::string_view value) {
  // Failure is an empty optional, not an empty string, so callers must test the result before
  // reading it.
  auto bytes = engine::crypto::Base64Decode(value);
  if (!bytes) {
    // The text itself is not logged: it may hold stored player data.
    engine::Debug::LogError("SUtil->FromBase64String: not valid Base64 (" + std::to_string(value.size()) +
                            " characters)");
  }
  return bytes;
}
