#include "engine/base/Settings.h"

#include <charconv>
#include <mutex>
// toml++'s debug assertions fire on some malformed table headers ("[ =") that its parser then
// refuses with an error, as a release build does; without them a Debug build refuses the file
// too instead of aborting.
#define TOML_ASSERT(expr) static_assert(true)
#include <toml++/toml.h>

#include "engine/base/Ascii.h"

namespace engine {
namespace {

std::mutex g_mutex;
std::map<std::string, std::string>& Values() {
  static std::map<std::string, std::string> v;
  return v;
}
std::map<std::string, SettingKind>& Kinds() {
  static std::map<std::string, SettingKind> k;
  return k;
}

struct Flat {
  std::map<std::string, std::string> values;
  std::map<std::string, SettingKind> kinds;
};

void Flatten(const toml::table& table, const std::string& prefix, Flat& flat) {
  auto& out = flat.values;
  for (auto&& [k, node] : table) {
    std::string key = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
    if (auto* t = node.as_table()) {
      Flatten(*t, key, flat);
    } else if (auto* s = node.as_string()) {
      out[key] = s->get();
      flat.kinds[key] = SettingKind::String;
    } else if (auto* i = node.as_integer()) {
      out[key] = std::to_string(i->get());
      flat.kinds[key] = SettingKind::Integer;
    } else if (auto* f = node.as_floating_point()) {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, f->get());
      out[key] = std::string(buf, r.ptr);
      flat.kinds[key] = SettingKind::Float;
    } else if (auto* b = node.as_boolean()) {
      out[key] = b->get() ? "true" : "false";
      flat.kinds[key] = SettingKind::Boolean;
    } else if (auto* a = node.as_array()) {
      std::string joined;
      for (auto&& el : *a) {
        if (!joined.empty()) joined += ",";
        if (auto* es = el.as_string()) joined += es->get();
        else if (auto* ei = el.as_integer()) joined += std::to_string(ei->get());
      }
      out[key] = joined;
      flat.kinds[key] = SettingKind::Array;
    }
  }
}

template <class Parse>
bool Merge(Parse&& parse, std::string* error) {
  toml::table table;
  try {
    table = parse();
  } catch (const toml::parse_error& e) {
    if (error != nullptr) *error = std::string(e.description());
    return false;
  }
  Flat flat;
  Flatten(table, "", flat);
  std::lock_guard lock(g_mutex);
  for (auto& [k, v] : flat.values) Values()[k] = v;
  for (auto& [k, kind] : flat.kinds) Kinds()[k] = kind;
  return true;
}

}  // namespace

bool Settings::LoadFile(const std::string& path, std::string* error) {
  return Merge([&] { return toml::parse_file(path); }, error);
}

bool Settings::LoadString(const std::string& text, std::string* error) {
  return Merge([&] { return toml::parse(text); }, error);
}

bool Settings::SetFromAssignment(const std::string& assignment) {
  auto eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  Set(assignment.substr(0, eq), assignment.substr(eq + 1));
  return true;
}

void Settings::Set(const std::string& key, const std::string& value) {
  std::lock_guard lock(g_mutex);
  Values()[key] = value;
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
  return it == Values().end() ? def : it->second;
}

int64_t Settings::GetInt(const std::string& key, int64_t def) {
  std::string s = GetString(key, "");
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return (r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty()) ? v : def;
}

double Settings::GetDouble(const std::string& key, double def) {
  std::string s = GetString(key, "");
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return (r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty()) ? v : def;
}

bool Settings::GetBool(const std::string& key, bool def) {
  std::string s = AsciiToLower(GetString(key, ""));
  if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
  if (s == "false" || s == "0" || s == "no" || s == "off") return false;
  return def;
}

std::map<std::string, std::string> Settings::All() {
  std::lock_guard lock(g_mutex);
  return Values();
}

void Settings::Clear() {
  std::lock_guard lock(g_mutex);
  Values().clear();
  Kinds().clear();
}

}  // namespace engine
