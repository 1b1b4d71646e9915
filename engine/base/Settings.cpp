/*
 * Holds the settings as two parallel maps, key to text and key to kind, filled from TOML or by
 * Set. TOML text passes through MapUnclassified, the parser and Flatten before Merge writes it
 * into the maps; Restore undoes the character mapping on the way out. The last write to a key
 * wins, so command-line values must be applied after the file they override. Typed getters parse
 * the stored text at each call and fall back to the caller's default.
 */
#include "engine/base/Settings.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
// toml++'s debug assertions fire on some malformed table headers ("[ =") that its parser then
// refuses with an error, as a release build does; without them a Debug build refuses the file
// too instead of aborting.
#define TOML_ASSERT(expr) static_assert(true)
#include <toml++/toml.h>

#include "engine/base/Ascii.h"

namespace engine {
namespace {

// Guards both maps. Values() and Kinds() do not lock, so their callers must hold it.
std::mutex g_mutex;
std::map<std::string, std::string>& Values() {
  static std::map<std::string, std::string> v;
  return v;
}
std::map<std::string, SettingKind>& Kinds() {
  static std::map<std::string, SettingKind> k;
  return k;
}

// toml++ 3.3 cannot classify some non-ASCII code points as whitespace or not (its generated table
// ends in __builtin_unreachable for U+00A1-U+0499, U+2C5E-U+3057 except U+3000, U+FB26-U+FEFE)
// when it meets them outside a string or comment. Before parsing, each such code point c is
// replaced by U+F0000 + c, which toml++ classifies like c (an ordinary non-ASCII character), and
// keys, texts and errors are mapped back. A file that already holds one of those stand-ins, as
// a character or a \U escape, is refused, so the mapping stays exact.
constexpr char32_t kStandIn = 0xF0000;

bool Unclassified(char32_t c) {
  return (c >= 0xA1 && c <= 0x499) || (c >= 0x2C5E && c <= 0x3057 && c != 0x3000) || (c >= 0xFB26 && c <= 0xFEFE);
}

bool IsContinuation(char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}

// The well-formed 2- to 4-byte sequence at s[i], or 0 (nothing to map) and its length in n.
char32_t DecodeAt(const std::string& s, size_t i, size_t& n) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length; ASCII and stray continuation bytes count as 1.
  n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
  if (n == 1 || i + n > s.size()) return n = 1, 0;
  // Keeps the payload bits of the lead byte: for C3 A9, n is 2, the mask is 0x1F and c starts as
  // 3; the loop then makes it 0xE9.
  char32_t c = b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if (!IsContinuation(s[i + k])) return n = 1, 0;
    c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  return c;
}

// Only code points the mapping can produce count. U+F0041 is left alone, because U+0041 is never
// replaced.
bool IsStandIn(char32_t c) { return c >= kStandIn && c < kStandIn + 0x10000 && Unclassified(c - kStandIn); }

std::string StandInError(char32_t c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "the private-use character U+%05X is not accepted in a settings file",
                static_cast<unsigned>(c));
  return buf;
}

// The text toml++ may see, or false with a reason.
bool MapUnclassified(const std::string& text, std::string& out, std::string& error) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\\' && i + 10 <= text.size() && text[i + 1] == 'U') {
      uint32_t c = 0;
      auto r = std::from_chars(text.data() + i + 2, text.data() + i + 10, c, 16);
      if (r.ec == std::errc() && r.ptr == text.data() + i + 10 && IsStandIn(c)) return error = StandInError(c), false;
    }
    size_t n = 1;
    const char32_t c = static_cast<unsigned char>(text[i]) < 0x80 ? 0 : DecodeAt(text, i, n);
    if (IsStandIn(c)) return error = StandInError(c), false;
    if (Unclassified(c)) AppendUtf8(out, kStandIn + c);
    else out.append(text, i, n);
    i += n;
  }
  return true;
}

// Keys, texts and error messages back with the original characters.
std::string Restore(std::string_view s) {
  if (s.find('\xF3') == std::string_view::npos && s.find("\\U000F") == std::string_view::npos) return std::string(s);
  std::string in(s), out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    if (in.compare(i, 6, "\\U000F") == 0 && i + 10 <= in.size()) {
      uint32_t e = 0;
      auto r = std::from_chars(in.data() + i + 6, in.data() + i + 10, e, 16);
      if (r.ec == std::errc() && r.ptr == in.data() + i + 10 && Unclassified(e)) {
        out.append("\\u").append(in, i + 6, 4);
        i += 10;
        continue;
      }
    }
    size_t n = 1;
    const char32_t c = static_cast<unsigned char>(in[i]) < 0x80 ? 0 : DecodeAt(in, i, n);
    if (IsStandIn(c)) AppendUtf8(out, c - kStandIn);
    else out.append(in, i, n);
    i += n;
  }
  return out;
}

struct Flat {
  std::map<std::string, std::string> values;
  std::map<std::string, SettingKind> kinds;
};

void Flatten(const toml::table& table, const std::string& prefix, Flat& flat) {
  auto& out = flat.values;
  for (auto&& [k, node] : table) {
    // Nested tables join their names with dots: bundle_key under [startup] becomes
    // "startup.bundle_key". Tables themselves get no entry, only the values inside them.
    std::string key = prefix.empty() ? Restore(k.str()) : prefix + "." + Restore(k.str());
    if (auto* t = node.as_table()) {
      Flatten(*t, key, flat);
    } else if (auto* s = node.as_string()) {
      out[key] = Restore(s->get());
      flat.kinds[key] = SettingKind::String;
    } else if (auto* i = node.as_integer()) {
      out[key] = std::to_string(i->get());
      flat.kinds[key] = SettingKind::Integer;
    } else if (auto* f = node.as_floating_point()) {
      char buf[64];
      // Without a precision, to_chars writes the shortest text that reads back as the same double,
      // whatever the locale: 0.50 is stored as "0.5" and 1.0 as "1".
      auto r = std::to_chars(buf, buf + sizeof buf, f->get());
      out[key] = std::string(buf, r.ptr);
      flat.kinds[key] = SettingKind::Float;
    } else if (auto* b = node.as_boolean()) {
      out[key] = b->get() ? "true" : "false";
      flat.kinds[key] = SettingKind::Boolean;
    } else if (auto* a = node.as_array()) {
      // Strings and integers are joined with commas and no quoting: [1, 2] becomes "1,2". A comma
      // inside a string element therefore looks like a separator to a reader.
      std::string joined;
      for (auto&& el : *a) {
        if (!joined.empty()) joined += ",";
        if (auto* es = el.as_string()) joined += Restore(es->get());
        else if (auto* ei = el.as_integer()) joined += std::to_string(ei->get());
      }
      out[key] = joined;
      flat.kinds[key] = SettingKind::Array;
    }
  }
}

bool Merge(const std::string& text, std::string_view source, std::string* error) {
  std::string mapped, reason;
  if (!MapUnclassified(text, mapped, reason)) {
    if (error != nullptr) *error = reason;
    return false;
  }
  toml::table table;
  try {
    // The source name is only attached to the parsed document's positions; LoadString has none to
    // give.
    table = source.empty() ? toml::parse(mapped) : toml::parse(mapped, source);
  } catch (const toml::parse_error& e) {
    if (error != nullptr) *error = Restore(e.description());
    return false;
  }
  // Everything is flattened into a local copy first, so a refused text leaves the settings
  // untouched and the lock is not held during parsing.
  Flat flat;
  Flatten(table, "", flat);
  std::lock_guard lock(g_mutex);
  // Keys the new text does not mention keep their earlier value and kind.
  for (auto& [k, v] : flat.values) Values()[k] = v;
  for (auto& [k, kind] : flat.kinds) Kinds()[k] = kind;
  return true;
}

}  // namespace

bool Settings::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error != nullptr) *error = "File could not be opened for reading";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Merge(text.str(), path, error);
}

bool Settings::LoadString(const std::string& text, std::string* error) { return Merge(text, {}, error); }

bool Settings::SetFromAssignment(const std::string& assignment) {
  auto eq = assignment.find('=');
  // The first "=" splits, so "a=b=c" sets a to "b=c". "a=" stores an empty value, while "=b" is
  // refused.
  if (eq == std::string::npos || eq == 0) return false;
  Set(assignment.substr(0, eq), assignment.substr(eq + 1));
  return true;
}

void Settings::Set(const std::string& key, const std::string& value) {
  std::lock_guard lock(g_mutex);
  Values()[key] = value;
  // The kind is replaced along with the value, so a key first read from TOML as Integer becomes
  // Text once overridden.
  Kinds()[key] = SettingKind::Text;
}

bool Settings::Has(const std::string& key) {
  std::lock_guard lock(g_mutex);
  return Values().count(key) > 0;
}

SettingKind Settings::KindOf(const std::string& key) {
  std::lock_guard lock(g_mutex);
  auto it = Kinds().find(key);
  return it == Kinds().end() ? SettingKind::None : it->second;
}

std::string Settings::GetString(const std::string& key, const std::string& def) {
  std::lock_guard lock(g_mutex);
  auto it = Values().find(key);
  // The default is for a missing key only; a key stored with an empty value returns the empty
  // string.
  return it == Values().end() ? def : it->second;
}

int64_t Settings::GetInt(const std::string& key, int64_t def) {
  // GetString takes the lock, so this method must not: the mutex is not recursive.
  std::string s = GetString(key, "");
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number in range. "12px", " 12", "+12", "1.5" and an overflowing value
  // all give the default.
  return (r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty()) ? v : def;
}

double Settings::GetDouble(const std::string& key, double def) {
  std::string s = GetString(key, "");
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Same rule as GetInt: trailing characters or an out-of-range value give the default.
  return (r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty()) ? v : def;
}

bool Settings::GetBool(const std::string& key, bool def) {
  std::string s = AsciiToLower(GetString(key, ""));
  if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
  if (s == "false" || s == "0" || s == "no" || s == "off") return false;
  // A missing key and an unrecognised word such as "maybe" both end here.
  return def;
}

std::map<std::string, std::string> Settings::All() {
  std::lock_guard lock(g_mutex);
  // The map is copied under the lock, so the caller can walk it while others change the settings.
  return Values();
}

void Settings::Clear() {
  std::lock_guard lock(g_mutex);
  Values().clear();
  Kinds().clear();
}

}  // namespace engine
