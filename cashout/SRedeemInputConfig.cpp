/*
 * Holds the dial prefixes by country code and decides which account text a pay app accepts. The
 * prefix table is filled once by the constructor of a shared holder, and the static lookups go
 * through instance(). Format checks need no table: VerifyTextFormat picks the rule from the pay
 * app's InputType, and the digit helpers work byte by byte.
 */
#include "cashout/SRedeemInputConfig.h"

#include <memory>

#include "currency/Currency.h"
#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"
#include "engine/base/UnicodeRegex.h"

namespace SRedeem {

namespace {

// A word character: any Unicode letter, non-spacing mark, decimal digit or connector (underscore).
#define REEL_WORD "[\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]"
// Each separator needs a word character on both sides, so "a.b" is accepted before the @ but
// "a..b" and ".a" are not. The part after the @ needs at least one dot. The anchors make a search
// cover the whole text.
constexpr const char* kMailPattern =
    "^" REEL_WORD "+([-+.]" REEL_WORD "+)*@" REEL_WORD "+([-.]" REEL_WORD "+)*\\." REEL_WORD "+([-.]" REEL_WORD "+)*$";
#undef REEL_WORD

// Compiled once. "$" matches only at the very end, so a trailing newline is not an address.
const engine::UnicodeRegex& MailRegex() {
  static const engine::UnicodeRegex re(kMailPattern, true);
  // A static initializer runs once, so a pattern that fails to compile is logged a single time and
  // not on each check.
  static const bool checked = [] {
    if (!re.ok()) engine::Debug::LogError("SRedeemInputConfig->mail pattern, " + re.error());
    return true;
  }();
  (void)checked;
  return re;
}

// Compares ASCII values directly, so bytes of multi-byte UTF-8 characters never count as digits,
// whatever the signedness of char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

SRedeemInputConfig::SRedeemInputConfig() {
  static const std::pair<const char*, const char*> rows[] = {
      {"MY", "+60"}, {"TH", "+66"},  {"VN", "+84"}, {"PH", "+63"}, {"ID", "+62"},  {"PK", "+92"},
      {"IN", "+91"}, {"BR", "+55"},  {"CO", "+57"}, {"MX", "+52"}, {"CHL", "+56"}, {"PE", "+51"},
      {"AR", "+54"}, {"MA", "+212"}, {"EG", "+20"}, {"RU", "+7"},
  };
  for (const auto& [code, prefix] : rows) telPrefixNumbers[code] = prefix;
}

SRedeemInputConfig& SRedeemInputConfig::instance() {
  // Built on first use, so the table is ready even for a caller that runs during static
  // initialization.
  static SRedeemInputConfig holder;
  return holder;
}

std::string SRedeemInputConfig::GetPrefixNumber(const std::string& code) {
  const auto& table = instance().telPrefixNumbers;
  auto it = table.find(code);
  return it == table.end() ? std::string() : it->second;
}

std::string SRedeemInputConfig::currentPrefixNumber() {
  // The lookup matches keys exactly and the table uses capitals, so a lower-case country code
  // would find nothing without this step.
  return GetPrefixNumber(engine::AsciiToUpper(currency::Currency::GetCountryCode()));
}

bool SRedeemInputConfig::IsMailFormat(const std::string& str) {
  // Text that is not UTF-8 is not an address.
  return !str.empty() && MailRegex().Search(str);
}

bool SRedeemInputConfig::VerifyTextFormat(const std::string& str, const currency::PayApp* payApp) {
  if (str.empty() || !payApp) return false;
  // Input types other than EMAIL and TEL accept any text that is not empty.
  switch (payApp->InputType) {
    case currency::PayApp::EMAIL: return IsMailFormat(str);
    case currency::PayApp::TEL:
      for (char c : str)
        if (!IsDigit(c) && c != '-') return false;
      return true;
    default: return true;
  }
}

// Keeps the order and leading zeros, since the result stays text: "012-345" becomes "012345".
std::string SRedeemInputConfig::GetDigitString(const std::string& str) {
  std::string out;
  for (char c : str)
    if (IsDigit(c)) out.push_back(c);
  return out;
}

int SRedeemInputConfig::GetDigitCount(const std::string& text) {
  int n = 0;
  for (char c : text)
    if (IsDigit(c)) ++n;
  return n;
}

// Empty text counts as all digits, so a caller that needs a number must test for empty itself.
bool SRedeemInputConfig::IsFullDigitStr(const std::string& str) {
  for (char c : str)
    if (!IsDigit(c)) return false;
  return true;
}

// A digit passes even with a null pay app; the hyphen needs a TEL app.
bool SRedeemInputConfig::IsValidTelChar(char c, const currency::PayApp* payApp) {
  if (IsDigit(c)) return true;
  return c == '-' && payApp && payApp->InputType == currency::PayApp::TEL;
}

// Only the character set and the count are checked: eleven digits pass with dots and hyphens in
// any place, while ten digits or a space fail.
bool SRedeemInputConfig::IsValidCPF(const std::string& text) {
  int digits = 0;
  for (char c : text) {
    if (IsDigit(c)) ++digits;
    else if (c != '-' && c != '.') return false;
  }
  return digits == 11;
}

}  // namespace SRedeem
