#pragma once
// A compiled regular expression over UTF-8 text with Unicode properties: \w, \d and \p{..} see
// every script, not only ASCII (PCRE2 with UTF and UCP). Text that is not UTF-8 never matches.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class UnicodeRegex {
 public:
  // dollarEndOnly: "$" matches only at the very end (not before a final newline).
  explicit UnicodeRegex(std::string_view pattern, bool dollarEndOnly = false);
  ~UnicodeRegex();
  UnicodeRegex(const UnicodeRegex&) = delete;
  UnicodeRegex& operator=(const UnicodeRegex&) = delete;

  bool ok() const { return code_ != nullptr; }
  const std::string& error() const { return error_; }
  // A match anywhere in the text (anchor the pattern for a whole-text check).
  bool Search(std::string_view text) const;

 private:
  struct Code;
  Code* code_ = nullptr;
  std::string error_;
};

}  // namespace engine
