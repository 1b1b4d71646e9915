/*
 * Compiles a pattern once with PCRE2 and searches text with it. A pattern that fails to compile
 * leaves code_ null and error_ filled, and each Search then returns false, so callers should check
 * ok() to tell a bad pattern from no match.
 */
#include "engine/base/UnicodeRegex.h"

// Must come before the include: it makes the unsuffixed pcre2_ names mean the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace engine {

struct UnicodeRegex::Code {
  pcre2_code* code;
};

UnicodeRegex::UnicodeRegex(std::string_view pattern, bool dollarEndOnly) {
  int err = 0;
  PCRE2_SIZE offset = 0;
  uint32_t options = PCRE2_UTF | PCRE2_UCP | (dollarEndOnly ? PCRE2_DOLLAR_ENDONLY : 0);
  pcre2_code* c =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &err, &offset, nullptr);
  if (c == nullptr) {
    PCRE2_UCHAR msg[256];
    pcre2_get_error_message(err, msg, sizeof msg);
    // The offset counts bytes into the pattern, not characters.
    error_ = std::string(reinterpret_cast<const char*>(msg)) + " at " + std::to_string(offset);
    return;
  }
  code_ = new Code{c};
}

UnicodeRegex::~UnicodeRegex() {
  if (code_ != nullptr) pcre2_code_free(code_->code);
  delete code_;
}

bool UnicodeRegex::Search(std::string_view text) const {
  if (code_ == nullptr) return false;
  // Match data is made for each call, so searches share only the compiled pattern.
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(code_->code, nullptr);
  if (md == nullptr) return false;
  int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, md, nullptr);
  pcre2_match_data_free(md);
  return rc >= 0;  // errors (text that is not UTF-8, exhausted limits) are no match
}

}  // namespace engine
