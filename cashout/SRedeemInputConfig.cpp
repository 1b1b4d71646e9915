#include "cashout/SRedeemInputConfig.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "currency/Currency.h"
#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"

namespace SRedeem {

namespace {

// A word character: any Unicode letter, non-spacing mark, decimal digit or connector (underscore).
#define REEL_WORD "[\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]"
constexpr const char* kMailPattern =
    "^" REEL_WORD "+([-+.]" REEL_WORD "+)*@" REEL_WORD "+([-.]" REEL_WORD "+)*\\." REEL_WORD "+([-.]" REEL_WORD "+)*$";
#undef REEL_WORD

struct CodeDeleter {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};

// Compiled once. "$" matches only at the very end, so a trailing newline is not an address.
pcre2_code* MailRegex() {
  static std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
    int err = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kMailPattern), PCRE2_ZERO_TERMINATED,
                                  PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &err, &offset, nullptr);
    if (!c) {
      PCRE2_UCHAR msg[256];
      pcre2_get_error_message(err, msg, sizeof msg);
      engine::Debug::LogError(std::string("SRedeemInputConfig->mail pattern, ") + reinterpret_cast<const char*>(msg));
    }
    return std::unique_ptr<pcre2_code, CodeDeleter>(c);
  }();
  return code.get();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

SRedeemInputConfig::SRedeemInputConfig() {
  static const std::pair<const char*, const char*> rows[] = {
      {"MY", "+60"}, {"TH", "+66"}, {"VN", "+84"}, {"PH", "+63"},  {"ID", "+62"}, {"PK", "+92"},
      {"IN", "+91"}, {"BR", "+55"}, {"CO", "+57"}, {"MX", "+52"},  {"CHL", "+56"}, {"PE", "+51"},
      {"AR", "+54"}, {"MA", "+212"}, {"EG", "+20"}, {"RU", "+7"},
  };
  for (const auto& [code, prefix] : rows) telPrefixNumbers[code] = prefix;
}

SRedeemInputConfig& SRedeemInputConfig::instance() {
  static SRedeemInputConfig holder;
  return holder;
}

std::string SRedeemInputConfig::GetPrefixNumber(const std::string& code) {
  const auto& table = instance().telPrefixNumbers;
  auto it = table.find(code);
  return it == table.end() ? std::string() : it->second;
}

std::string SRedeemInputConfig::currentPrefixNumber() {
  return GetPrefixNumber(engine::AsciiToUpper(currency::Currency::GetCountryCode()));
}

bool SRedeemInputConfig::IsMailFormat(const std::string& str) {
  pcre2_code* re = MailRegex();
  if (!re || str.empty()) return false;
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
  if (!md) return false;
  int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(str.data()), str.size(), 0, 0, md, nullptr);
  pcre2_match_data_free(md);
  // Invalid UTF-8 and exhausted match limits are errors (< 0): not an address.
  return rc >= 0;
}

bool SRedeemInputConfig::VerifyTextFormat(const std::string& str, const currency::PayApp* payApp) {
  if (str.empty() || !payApp) return false;
  switch (payApp->InputType) {
    case currency::PayApp::EMAIL: return IsMailFormat(str);
    case currency::PayApp::TEL:
      for (char c : str)
        if (!IsDigit(c) && c != '-') return false;
      return true;
    default: return true;
  }
}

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

bool SRedeemInputConfig::IsFullDigitStr(const std::string& str) {
  for (char c : str)
    if (!IsDigit(c)) return false;
  return true;
}

bool SRedeemInputConfig::IsValidTelChar(char c, const currency::PayApp* payApp) {
  if (IsDigit(c)) return true;
  return c == '-' && payApp && payApp->InputType == currency::PayApp::TEL;
}

bool SRedeemInputConfig::IsValidCPF(const std::string& text) {
  int digits = 0;
  for (char c : text) {
    if (IsDigit(c))
      ++digits;
    else if (c != '-' && c != '.')
      return false;
  }
  return digits == 11;
}

}  // namespace SRedeem
