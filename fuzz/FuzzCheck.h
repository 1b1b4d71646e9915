#pragma once
// What the fuzz targets share: a failed check names the target and what did not hold, then
// aborts, so that libFuzzer keeps the input as a finding.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* target, const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "%s: %s%s%s\n", target, what, detail.empty() ? "" : " ", detail.c_str());
  std::abort();
}

// The parsers log what they refuse: the lines still go through the log, without the console
// and the stack traces (they would cost more than the parse).
inline void QuietLog() {
  engine::Debug::SetConsoleEnabled(false);
  for (auto type : {engine::LogType::Warning, engine::LogType::Error})
    engine::Debug::SetStackTraceMode(type, engine::StackTraceMode::None);
}

// A value as the JSON text it writes (ordered members; bad UTF-8 replaced), to compare round trips.
template <class T>
std::string JsonText(const T& value) {
  nlohmann::ordered_json j = value;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace fuzz
