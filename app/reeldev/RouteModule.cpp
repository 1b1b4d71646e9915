/*
 * Helpers shared by the route groups for patterns, log text and JSON answers.
 */
#include "app/reeldev/RouteModule.h"

#include <cstring>

std::string RouteModule::Exact(std::string_view path) {
  std::string out;
  for (char c : path) {
    // strchr also finds the terminating zero, hence the extra test. "/a.b" becomes "/a\.b".
    if (std::strchr(".^$|()[]{}*+?\\", c) != nullptr && c != '\0') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// max counts bytes before the "..." is added.
std::string RouteModule::Printable(std::string_view text, size_t max) {
  std::string out;
  for (char c : text.substr(0, max)) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
  if (text.size() > max) out += "...";
  return out;
}

void RouteModule::SendJson(httplib::Response& res, const std::string& json, int status) {
  res.status = status;
  res.set_content(json, "application/json");
}
