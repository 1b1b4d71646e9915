/*
 * Holds the merged settings against a table of known keys and reports the first one that does not
 * fit. CheckSettings looks a key up with Find; on a miss KnownSection decides how precise the
 * message can be, and on a hit Problem judges the value by the key's type and the kind it was
 * stored as. Values arrive as strings whatever their kind, so numbers are parsed again here. The
 * kind Text is the lenient one: it is accepted for any type its characters can be read as.
 */
#include "SettingsCheck.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/Settings.h"

namespace {

using engine::SettingKind;
using engine::Settings;

// Problem holds the rule for each of these. A new type needs a case there, because Problem ends by
// returning an empty string, which means the value is fine.
enum class Type {
  Text,  // any string
  List,  // a string of comma-separated items, or an array of strings
  Bool,
  Int,
  Count,     // integer >= 0
  Seconds,   // finite number >= 0
  Positive,  // finite number > 0
  Key16,     // exactly 16 printable ASCII characters
};

// The key is the full dotted name. Its part before the first dot also defines a valid section, so
// a new section needs no list of its own.
struct Known {
  const char* key;
  Type type;
};

// Every key the runner and the libraries it links read (README, "Settings").
constexpr Known kKnown[] = {
    {"app.run_mode", Type::Text},
    {"app.editor_run_mode", Type::Int},
    {"app.server_type", Type::Text},
    {"app.is_log", Type::Bool},
    {"app.is_test_game", Type::Bool},
    {"app.is_test_mode", Type::Bool},
    {"app.app_api_version_code", Type::Int},
    {"app.api_key", Type::Text},
    {"app.channel_id", Type::Text},
    {"app.sub_channel_id", Type::Text},
    {"app.platform", Type::Text},
    {"app.version", Type::Text},
    {"paths.data_dir", Type::Text},
    {"paths.package_dir", Type::Text},
    {"run.frames", Type::Count},
    {"run.seconds", Type::Seconds},
    {"run.step", Type::Seconds},
    {"run.network_hold", Type::Bool},
    {"run.network_hold_seconds", Type::Positive},
    {"run.frame_sleep_ms", Type::Count},
    {"log.level", Type::Text},
    {"log.file", Type::Text},
    {"log.server_url", Type::Text},
    {"engine.platform", Type::Text},
    {"engine.culture", Type::Text},
    {"crypto.aes_key", Type::Text},
    {"crypto.aes_iv", Type::Text},
    {"startup.bundle_key", Type::Text},
    {"startup.config_url", Type::Text},
    {"startup.test_config_url", Type::Text},
    {"content.bundle_key", Type::Key16},
    {"content.public_key", Type::Text},
    {"content.url", Type::Text},
    {"web.ca_bundle", Type::Text},
    {"web.connect_timeout", Type::Seconds},
    {"web.low_speed_time", Type::Seconds},
    {"web.low_speed_bytes", Type::Count},
    {"web.max_body_bytes", Type::Count},
    {"net.socket_max_queued_messages", Type::Count},
    {"net.socket_max_queued_bytes", Type::Count},
    {"net.socket_pump_budget", Type::Count},
    {"net.key", Type::Text},
    {"net.auth_divisor", Type::Int},
    {"net.auth_addend", Type::Int},
    {"net.auth_insert", Type::Int},
    {"net.time_url", Type::Text},
    {"net.time_sites", Type::List},
    {"net.support_mail", Type::Text},
    {"net.api.public_key_xml", Type::Text},
    {"net.api.sign_key", Type::Text},
    {"net.api.key", Type::Text},
    {"net.api.response_iv", Type::Text},
    {"sdk.test_host", Type::Text},
    {"sdk.test_app_name", Type::Text},
    {"sdk.test_email", Type::Text},
    {"sdk.test_package_name", Type::Text},
    {"sdk.event_report_url", Type::Text},
    {"lua.project_dir", Type::Text},
    {"audio.driver", Type::Text},
    {"audio.disk_file", Type::Text},
    {"reeldev.start", Type::Bool},
    {"reeldev.config", Type::Text},
    {"reeldev.binary", Type::Text},
};

// Exact, case-sensitive match. The pointer leads into the constant table and stays valid; it is
// null for an unknown key.
const Known* Find(const std::string& key) {
  for (const Known& k : kKnown)
    if (key == k.key) return &k;
  return nullptr;
}

// Both sides are cut at the first dot: "net.api.key" belongs to section "net", and "net.api" is
// not a section.
bool KnownSection(const std::string& section) {
  for (const Known& k : kKnown) {
    std::string_view key = k.key;
    if (key.substr(0, key.find('.')) == section) return true;
  }
  return false;
}

// The number must fill the whole string: "12" gives 12, while "12s", " 12", "+12", an empty string
// and values beyond 64 bits give none.
std::optional<int64_t> ParseInt(const std::string& s) {
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Same whole-string rule, with fractions and exponents: "1e3" gives 1000. It also accepts "inf"
// and "nan", so callers must test for a finite value.
std::optional<double> ParseNumber(const std::string& s) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Values of the run's own bounds and switches are shown; anything that may be a key or a
// constant shared with a server is not.
thread_local bool g_showValue = false;
// Depends on g_showValue, which CheckSettings sets for the current key before it calls Problem. A
// bad run.step is quoted; a bad net.auth_divisor is not.
std::string Quoted(const std::string& value) { return g_showValue ? "'" + value + "'" : "(value not shown)"; }

// What is wrong with this value for its type, or empty.
std::string Problem(Type type, SettingKind kind, const std::string& value) {
  const bool text = kind == SettingKind::Text;
  switch (type) {
    case Type::Text: return text || kind == SettingKind::String ? "" : "must be a string";
    case Type::List:
      return text || kind == SettingKind::String || kind == SettingKind::Array ? "" : "must be a list of strings";
    case Type::Bool: {
      // Besides a real boolean, only these lower-case words pass, and only as Text: a String
      // "true" or an Integer 1 is refused.
      if (kind == SettingKind::Boolean) return "";
      static const std::vector<std::string> words = {"true", "false", "1", "0", "yes", "no", "on", "off"};
      for (auto& w : words)
        if (text && value == w) return "";
      return "must be true or false, got " + Quoted(value);
    }
    case Type::Int:
    case Type::Count: {
      // A Float is refused here even when it has no fraction, such as 3.0.
      if (!(text || kind == SettingKind::Integer) || !ParseInt(value))
        return "must be a whole number, got " + Quoted(value);
      if (type == Type::Count && *ParseInt(value) < 0) return "must not be negative, got " + Quoted(value);
      // The upper limit holds for Count alone: 3000000000 passes as Int and fails as Count.
      if (type == Type::Count && *ParseInt(value) > INT32_MAX)
        return "must be at most 2147483647, got " + Quoted(value);
      return "";
    }
    case Type::Seconds:
    case Type::Positive: {
      auto v = (text || kind == SettingKind::Integer || kind == SettingKind::Float) ? ParseNumber(value) : std::nullopt;
      if (!v || !std::isfinite(*v)) return "must be a finite number, got " + Quoted(value);
      if (type == Type::Seconds && *v < 0) return "must not be negative, got " + Quoted(value);
      if (type == Type::Positive && *v <= 0) return "must be greater than 0, got " + Quoted(value);
      return "";
    }
    case Type::Key16: {
      if (!(text || kind == SettingKind::String)) return "must be a string of 16 characters";
      // Counts bytes and reports just the length, so the key itself stays out of the message.
      if (value.size() != 16) return "must be 16 characters, got " + std::to_string(value.size());
      for (unsigned char c : value)
        if (c < 0x20 || c > 0x7e) return "must be 16 printable ASCII characters";
      return "";
    }
  }
  return "";
}

}  // namespace

std::optional<std::string> CheckSettings(const FlagNames& flags) {
  for (const auto& [key, value] : Settings::All()) {
    auto flag = flags.find(key);
    const std::string name = flag != flags.end() ? flag->second : key;
    const Known* known = Find(key);
    if (known == nullptr) {
      // For a key without a dot, substr returns the entire key, so that case is answered before
      // the section is looked up.
      std::string section = key.substr(0, key.find('.'));
      if (key.find('.') == std::string::npos) return name + ": unknown key (settings live in sections, e.g. run.step)";
      if (!KnownSection(section)) return name + ": unknown section [" + section + "]";
      return name + ": unknown key";
    }
    // rfind with position 0 tests for a prefix.
    g_showValue = key.rfind("run.", 0) == 0 || key.rfind("app.", 0) == 0 || key.rfind("reeldev.", 0) == 0;
    std::string problem = Problem(known->type, Settings::KindOf(key), value);
    if (!problem.empty()) return name + ": " + problem;
  }
  return std::nullopt;
}
