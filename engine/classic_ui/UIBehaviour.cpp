/*
 * Reads typed settings out of a template's JSON and resolves the object paths written there. The
 * readers share one contract: true only when *out was written, false both for an absent field and
 * for a wrong kind, which is also logged through Bad. Paths are read as plain strings and walked
 * separately by FindRelative, with ReportMissing logging the ones that lead nowhere.
 */
#include "engine/classic_ui/UIBehaviour.h"

#include <cmath>
#include <limits>

#include "engine/base/Debug.h"

namespace engine::classic {

namespace fields {

void Bad(const std::string& where, const char* name, const char* expected) {
  Debug::LogError("ObjectTemplate->'" + where + "': \"" + name + "\" must be " + expected + "; ignored");
}

namespace {
bool FiniteNumber(const nlohmann::json& v, float* out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // Checked as a double before narrowing: 1e39 is finite here but exceeds a float's range.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  *out = float(d);
  return true;
}
}  // namespace

bool Number(const nlohmann::json& f, const char* name, float* out, const std::string& where) {
  auto it = f.find(name);
  if (it == f.end()) return false;
  if (!FiniteNumber(*it, out)) {
    Bad(where, name, "a number");
    return false;
  }
  return true;
}

bool Integer(const nlohmann::json& f, const char* name, int* out, const std::string& where) {
  auto it = f.find(name);
  if (it == f.end()) return false;
  // Tested by JSON type, so 3.0 is refused; 3000000000 is refused because it does not fit an int.
  if (!it->is_number_integer() || it->get<int64_t>() < std::numeric_limits<int>::min() ||
      it->get<int64_t>() > std::numeric_limits<int>::max()) {
    Bad(where, name, "a whole number");
    return false;
  }
  *out = it->get<int>();
  return true;
}

bool Bool(const nlohmann::json& f, const char* name, bool* out, const std::string& where) {
  auto it = f.find(name);
  if (it == f.end()) return false;
  if (!it->is_boolean()) {
    Bad(where, name, "true or false");
    return false;
  }
  *out = it->get<bool>();
  return true;
}

bool Text(const nlohmann::json& f, const char* name, std::string* out, const std::string& where) {
  auto it = f.find(name);
  if (it == f.end()) return false;
  if (!it->is_string()) {
    Bad(where, name, "a string");
    return false;
  }
  *out = it->get<std::string>();
  return true;
}

bool Vec2(const nlohmann::json& f, const char* name, Vector2* out, const std::string& where) {
  auto it = f.find(name);
  if (it == f.end()) return false;
  // Filled apart from *out, so [1, "x"] fails without leaving half a vector behind.
  Vector2 v;
  if (!it->is_array() || it->size() != 2 || !FiniteNumber((*it)[0], &v.x) || !FiniteNumber((*it)[1], &v.y)) {
    Bad(where, name, "an array of 2 numbers");
    return false;
  }
  *out = v;
  return true;
}

bool Colour(const nlohmann::json& f, const char* name, render::Color* out, const std::string& where) {
  auto it = f.find(name);
  if (it == f.end()) return false;
  // A non-string takes the same error path as text that is not a colour.
  auto c = it->is_string() ? render::Color::FromHex(it->get<std::string>()) : std::nullopt;
  if (!c) {
    Bad(where, name, "\"#RRGGBB\" or \"#RRGGBBAA\"");
    return false;
  }
  *out = *c;
  return true;
}

bool Path(const nlohmann::json& f, const char* name, std::string* out, const std::string& where) {
  return Text(f, name, out, where);
}

}  // namespace fields

// Takes one name per turn: "../a/b" goes to the parent, then looks up a, then b. A null from
// parent() or Find ends the walk and is returned.
GameObject* FindRelative(GameObject* from, const std::string& path) {
  GameObject* at = from;
  size_t pos = 0;
  while (at != nullptr && pos < path.size()) {
    size_t slash = path.find('/', pos);
    std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    pos = slash == std::string::npos ? path.size() : slash + 1;
    // Skipping empty parts makes "/a" and "a//b" the same as "a" and "a/b"; a leading slash is no
    // root.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at->parent();
      continue;
    }
    at = at->Find(part);
  }
  return at;
}

void ReportMissing(GameObject* self, const std::string& path, const char* what) {
  Debug::LogError("ObjectTemplate->'" + (self ? self->name() : std::string("?")) + "': no " + what + " at '" + path +
                  "'; the reference stays empty");
}

}  // namespace engine::classic
