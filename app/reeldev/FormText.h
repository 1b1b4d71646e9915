#pragma once
// URL-encoded form bodies ("a=1&b=x%20y"): "+" is a blank, %XX a byte.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FormText {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;
  static std::string Decode(std::string_view text);
  static Fields Parse(std::string_view body);
  // The first field of that name, or "" when absent.
  static std::string Get(const Fields& fields, std::string_view name);
};
