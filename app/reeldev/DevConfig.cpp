/*
 * Turns the flat dotted settings into a checked DevConfig. FromSettings reads the sections in turn
 * and stops at the first bad value, so after a false return the structure is partly filled and not
 * to be used. Simple keys are looked up by name; faults, devices and TCP rules have names chosen
 * by the user, so they are found by walking all settings and matching a prefix.
 */
#include "app/reeldev/DevConfig.h"

#include <charconv>

#include "engine/base/Settings.h"

namespace {

using engine::Settings;

// 3,153,600,000 seconds, more than a 32-bit int holds, hence the LL. Times 1000 in Envelope::Open
// it still fits easily in 64 bits.
constexpr int64_t kMaxSeconds = 100LL * 365 * 86400;
// Keeps the sum in Envelope::AuthToken in range: even with a divisor of 1 it stays near 1.1e16,
// while int64_t reaches about 9.2e18.
constexpr int64_t kMaxAddend = 1'000'000'000'000'000;

// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

// "/a/b/" -> "/a/b"; "" and "/" -> "".
std::string NormalisePrefix(std::string p) {
  while (!p.empty() && p.back() == '/') p.pop_back();
  // "cdn" becomes "/cdn". An empty prefix stays empty, and the content route then starts directly
  // at /Android.
  if (!p.empty() && p.front() != '/') p.insert(p.begin(), '/');
  return p;
}

// The whole text has to be a number in range: "12x", "+5", "" and "3000000000" fail, "-1" passes.
bool ParseInt32(const std::string& s, int32_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

bool ReadFrame(const std::string& prefix, GameFrame& frame, std::string* error) {
  frame.id = static_cast<int32_t>(Settings::GetInt(prefix + ".id", 0));
  frame.subid = static_cast<int32_t>(Settings::GetInt(prefix + ".subid", 0));
  frame.body = Settings::GetString(prefix + ".body", "");
  // Checked at start, so an oversized body is reported with its key instead of turning up when the
  // frame is sent.
  if (frame.body.size() > GameFrame::kMaxBody) return Fail(error, prefix + ".body does not fit in one frame");
  return true;
}

// content.faults.<path>.<field>: the path may hold dots, so the field is cut from the end.
bool ReadFaults(ContentConfig& content, std::string* error) {
  const std::string head = "content.faults.";
  std::map<std::string, FaultTable::Entry> byPath;
  for (const auto& [key, value] : Settings::All()) {
    if (key.rfind(head, 0) != 0) continue;
    // "content.faults.maps/a.txt.count" splits at its last dot into the path "maps/a.txt" and the
    // field "count".
    auto dot = key.rfind('.');
    // Catches a key without a path: in "content.faults.fault" the last dot is the one that ends
    // the head.
    if (dot <= head.size()) return Fail(error, "bad fault key " + key);
    std::string path = key.substr(head.size(), dot - head.size());
    std::string field = key.substr(dot + 1);
    // The fields of one path arrive as separate keys in whatever order; the map gathers them into
    // one entry.
    FaultTable::Entry& e = byPath[path];
    e.path = path;
    if (field == "fault") {
      auto kind = FaultTable::ParseKind(value);
      if (!kind) return Fail(error, key + ": unknown fault '" + value + "' (truncate, corrupt, 500, drop, slow)");
      e.kind = *kind;
    } else if (field == "count") {
      e.count = Settings::GetInt(key, 1);
    } else if (field == "delay_ms") {
      e.delayMs = Settings::GetInt(key, 2000);
    } else {
      return Fail(error, "unknown fault field " + key);
    }
  }
  for (auto& [path, e] : byPath) {
    // Without this test a path with just a count would quietly become a 500 fault, the default
    // kind of an entry.
    if (!Settings::Has(head + path + ".fault")) return Fail(error, head + path + " has no fault");
    content.faults.push_back(e);
  }
  return true;
}

bool ReadTcp(TcpConfig& tcp, std::string* error) {
  // The presence of the key switches the TCP side on, so port 0 counts as enabled.
  tcp.enabled = Settings::Has("tcp.port");
  tcp.port = static_cast<int>(Settings::GetInt("tcp.port", 0));
  if (tcp.port < 0 || tcp.port > 65535) return Fail(error, "tcp.port out of range");
  // An id or a body is enough for a welcome frame; a subid alone is not.
  tcp.hasWelcome = Settings::Has("tcp.on_connect.id") || Settings::Has("tcp.on_connect.body");
  if (tcp.hasWelcome && !ReadFrame("tcp.on_connect", tcp.welcome, error)) return false;

  const std::string head = "tcp.rules.";
  for (const auto& [key, value] : Settings::All()) {
    if (key.rfind(head, 0) != 0) continue;
    // Here the first dot after the head ends the id: "tcp.rules.1001.reply.body" gives 1001 and
    // the rest "reply.body".
    auto dot = key.find('.', head.size());
    if (dot == std::string::npos) return Fail(error, "bad rule key " + key);
    int32_t id = 0;
    if (!ParseInt32(key.substr(head.size(), dot - head.size()), id)) return Fail(error, "bad frame id in " + key);
    // Other keys just have their id checked. The reply fields are fetched by name once the action
    // "reply" is met, so key order doesn't matter.
    if (key.substr(dot + 1) != "action") continue;
    TcpRule rule;
    if (value == "echo") rule.action = TcpRule::Action::Echo;
    else if (value == "close") rule.action = TcpRule::Action::Close;
    else if (value == "twice") rule.action = TcpRule::Action::Twice;
    else if (value == "split") rule.action = TcpRule::Action::Split;
    else if (value == "silent") rule.action = TcpRule::Action::Silent;
    else if (value == "reply") {
      rule.action = TcpRule::Action::Reply;
      if (!ReadFrame(key.substr(0, dot) + ".reply", rule.reply, error)) return false;
    } else {
      return Fail(error, key + ": unknown action '" + value + "' (echo, close, twice, split, reply, silent)");
    }
    tcp.rules[id] = rule;
  }
  return true;
}

}  // namespace

// A new setting that names a file or folder has to be added here, or a relative value won't be
// taken from the config file's folder.
bool DevConfig::IsPathKey(const std::string& key) {
  return key == "startup.bundle" || key == "content.root" || key == "log.file" || key == "payment.key_file" ||
         key == "payment.answers" || key.rfind("startup.devices.", 0) == 0;
}

bool DevConfig::FromSettings(DevConfig& c, std::string* error) {
  // Passing the current value as the default keeps what the structure already holds when the key
  // is absent.
  c.host = Settings::GetString("server.host", c.host);
  c.port = static_cast<int>(Settings::GetInt("server.port", c.port));
  if (c.port < 0 || c.port > 65535) return Fail(error, "server.port out of range");

  EnvelopeConfig& e = c.envelope;
  e.key = Settings::GetString("envelope.key", e.key);
  e.apiKey = Settings::GetString("envelope.api_key", e.apiKey);
  e.authDivisor = Settings::GetInt("envelope.auth_divisor", e.authDivisor);
  e.authAddend = Settings::GetInt("envelope.auth_addend", e.authAddend);
  e.authInsert = Settings::GetInt("envelope.auth_insert", e.authInsert);
  e.timeWindowSeconds = Settings::GetInt("envelope.time_window", e.timeWindowSeconds);
  if (e.key.size() != 16) return Fail(error, "envelope.key must be 16 characters");
  // AuthToken divides by this value, so zero can't be let through.
  if (e.authDivisor <= 0) return Fail(error, "envelope.auth_divisor must be positive");
  // AuthToken casts this to size_t, where a negative number would turn into a huge position.
  if (e.authInsert < 0) return Fail(error, "envelope.auth_insert must not be negative");
  if (e.timeWindowSeconds < 0 || e.timeWindowSeconds > kMaxSeconds)
    return Fail(error, "envelope.time_window must be between 0 and " + std::to_string(kMaxSeconds));
  if (e.authAddend < -kMaxAddend || e.authAddend > kMaxAddend) return Fail(error, "envelope.auth_addend is too large");

  c.startup.path = Settings::GetString("startup.path", c.startup.path);
  c.startup.bundle = Settings::GetString("startup.bundle", "");
  // 16 is the length of "startup.devices."; what follows is the device type as a whole, dots
  // included.
  for (const auto& [key, value] : Settings::All())
    if (key.rfind("startup.devices.", 0) == 0) c.startup.devices[key.substr(16)] = value;

  ContentConfig& ct = c.content;
  ct.root = Settings::GetString("content.root", "");
  ct.prefix = NormalisePrefix(Settings::GetString("content.prefix", ct.prefix));
  std::string layout = Settings::GetString("content.layout", "flat");
  if (layout != "flat" && layout != "versioned") return Fail(error, "content.layout must be flat or versioned");
  ct.versioned = layout == "versioned";
  ct.delayMs = Settings::GetInt("content.delay_ms", 0);
  if (!ReadFaults(ct, error)) return false;

  c.timePath = Settings::GetString("time.path", c.timePath);
  std::string unit = Settings::GetString("time.unit", "s");
  if (unit != "s" && unit != "ms") return Fail(error, "time.unit must be s or ms");
  c.timeMillis = unit == "ms";
  c.timeOffsetSeconds = Settings::GetDouble("time.offset", 0);
  c.datePath = Settings::GetString("date.path", c.datePath);
  c.dateOffsetSeconds = Settings::GetDouble("date.offset", 0);

  int64_t cap = Settings::GetInt("reports.capacity", static_cast<int64_t>(c.reportCapacity));
  // Tested while still signed: cast to size_t first, -1 would pass as an enormous capacity.
  if (cap < 1) return Fail(error, "reports.capacity must be at least 1");
  c.reportCapacity = static_cast<size_t>(cap);
  c.admin = Settings::GetBool("admin.enabled", true);

  // These paths are used as written, unlike content.prefix, which gets its leading slash added
  // above.
  for (const std::string* p : {&c.startup.path, &c.timePath, &c.datePath})
    if (p->empty() || p->front() != '/') return Fail(error, "route paths must start with '/': " + *p);
  return ReadTcp(c.tcp, error);
}
