#pragma once
// App-wide switches and the shared number texts: truncated decimals, K/M/B/T/Q abbreviations,
// thousands grouping, the device clock as Unix time, and Base64 of text. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class SUtil {
 public:
  static inline bool IsLog = false;      // verbose diagnostic logging across the host
  static inline bool IsTestMode = false;  // test ids on cards, the test-mode dialog (app.is_test_mode)

  // Unit letters by groups of three digits; the first is never written.
  static constexpr char UnitList[6] = {'\0', 'K', 'M', 'B', 'T', 'Q'};

  // value cut (never rounded) to keepCount decimals as the number reads in its shortest form;
  // isTrimZero drops trailing zeros and a bare separator. A result that is all zeros has no sign.
  static std::string NumberToString(double value, int keepCount, bool isTrimZero);

  // ',' when the device culture writes a decimal comma, else '.'; determined once.
  static char GetDotChar();
  // Forgets the separator found by GetDotChar (tests change the culture).
  static void ResetCultureCache();

  // Abbreviation of the integer part: "1234" -> "1.23K", "123456" -> "123K"; digits beyond those
  // shown are dropped. A negative value keeps its sign in front of the abbreviated magnitude.
  static std::string ToKMBTUnitString(double value);
  static std::string ToKMBTUnitStringL(int64_t value);
  // numberStr is an optional '-' and decimal digits; anything else comes back unchanged.
  static std::string ToKMBTUnitStringStr(std::string_view numberStr);

  // Integer part with the culture's group separator; "0" for zero.
  static std::string ToThousandsTagString(double value);
  static std::string ToThousandsTagStringL(int64_t value);

  // Device clock as Unix seconds / milliseconds.
  static int64_t localTimeStamp();
  static int64_t localTimeStampMill();

  static std::string ToBase64String(std::string_view value);
  // Null, with an error line, when value is not valid Base64.
  static std::optional<std::string> FromBase64String(std::string_view value);

 private:
  static inline bool s_isCheckDotChar = false;
  static inline char s_dotChar = '.';
  static inline std::map<int, std::string> trimFormats;  // "0.##..." by number of decimals
};
