/*
 * Collects an event's pairs in a vector and turns them into the JSON text that Commit hands to
 * Sdk::Do. The typed Put overloads convert their value to text and end in the optional-string Put,
 * which alone edits the vector and enforces unique keys. The Track shortcuts go through Make,
 * which fills the slots, adds the free pairs and commits if asked.
 */
#include "sdk/track/SdkTrack.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "sdk/Sdk.h"
#include "sdk/SdkConst.h"

namespace sdk {

SdkTrack::SdkTrack(int32_t src, std::string name) : _src(src), _name(std::move(name)) {}

SdkTrack& SdkTrack::Put(const std::string& key, const std::optional<std::string>& value) {
  if (key.empty()) return *this;
  // A linear search in a vector keeps the insertion order, which ToJson relies on.
  auto it = std::find_if(_dictionary.begin(), _dictionary.end(), [&](const auto& p) { return p.first == key; });
  if (!value) {
    if (it != _dictionary.end()) _dictionary.erase(it);
    return *this;
  }
  if (it != _dictionary.end()) throw DuplicateKeyError("An item with the same key has already been added. Key: " + key);
  _dictionary.emplace_back(key, *value);
  return *this;
}

// Without this overload a string literal would pick the bool one, because pointer to bool is a
// standard conversion and ranks above building an optional.
SdkTrack& SdkTrack::Put(const std::string& key, const char* value) {
  return Put(key, value ? std::optional<std::string>(value) : std::nullopt);
}
SdkTrack& SdkTrack::Put(const std::string& key, int32_t value) {
  return Put(key, std::optional(std::to_string(value)));
}
SdkTrack& SdkTrack::Put(const std::string& key, int64_t value) {
  return Put(key, std::optional(std::to_string(value)));
}
SdkTrack& SdkTrack::Put(const std::string& key, bool value) {
  return Put(key, std::optional<std::string>(value ? "True" : "False"));
}

SdkTrack& SdkTrack::Put(const std::optional<KeyValues>& keyValues) {
  if (!keyValues) return *this;
  // Pairs go in one at a time: if the third throws on a duplicate key, the first two stay in the
  // event.
  for (const auto& [k, v] : *keyValues) Put(k, v);
  return *this;
}

SdkTrack& SdkTrack::Put1(int32_t value) { return Put(EbKey1, value); }
SdkTrack& SdkTrack::Put1(const std::optional<std::string>& value) { return Put(EbKey1, value); }
SdkTrack& SdkTrack::Put2(int32_t value) { return Put(EbKey2, value); }
SdkTrack& SdkTrack::Put2(const std::optional<std::string>& value) { return Put(EbKey2, value); }

// Absent means something else here than in Put1 and Put2: after Put1("a"), Put1(nullopt) removes
// "eb_key1", whereas Put12(nullopt, "b") keeps "a" and adds "eb_key2".
SdkTrack& SdkTrack::Put12(const std::optional<std::string>& value1, const std::optional<std::string>& value2) {
  if (value1) Put1(value1);
  if (value2) Put2(value2);
  return *this;
}
SdkTrack& SdkTrack::Put12(int32_t value1, int32_t value2) { return Put1(value1).Put2(value2); }
SdkTrack& SdkTrack::Put12(const std::optional<std::string>& value1, int32_t value2) {
  if (value1) Put1(value1);
  return Put2(value2);
}
SdkTrack& SdkTrack::Put12(int32_t value1, const std::optional<std::string>& value2) {
  Put1(value1);
  if (value2) Put2(value2);
  return *this;
}

std::string SdkTrack::ToJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j[EVENT_NAME] = _name;
  // A free pair named "eventName" replaces the name's value but stays first in the text.
  for (const auto& [k, v] : _dictionary) j[k] = v;  // a repeated member keeps its place
  // Indents by 2; the replace handler puts U+FFFD in place of invalid UTF-8, where the default
  // handler would throw.
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void SdkTrack::Commit() { Sdk::Do(SdkConst::TRACK, _src, false, ToJson()); }

namespace {

template <class A, class B>
SdkTrack Make(int32_t src, const std::string& name, const A& v1, const B& v2, const SdkTrack::Pairs& kv, bool commit) {
  SdkTrack t(src, name);
  t.Put12(v1, v2);
  t.Put(kv);
  if (commit) t.Commit();
  return t;
}

}  // namespace

// Each use defines four functions for one pair of slot types, so the four uses below give the 16
// overloads declared in the header.
#define REEL_TRACK_SHORTCUTS(A, B)                                                       \
  SdkTrack SdkTrack::Track512(const std::string& n, A v1, B v2, const Pairs& kv) {       \
    return Make(512, n, v1, v2, kv, false);                                              \
  }                                                                                      \
  SdkTrack SdkTrack::Track513(const std::string& n, A v1, B v2, const Pairs& kv) {       \
    return Make(513, n, v1, v2, kv, false);                                              \
  }                                                                                      \
  SdkTrack SdkTrack::Track512Commit(const std::string& n, A v1, B v2, const Pairs& kv) { \
    return Make(512, n, v1, v2, kv, true);                                               \
  }                                                                                      \
  SdkTrack SdkTrack::Track513Commit(const std::string& n, A v1, B v2, const Pairs& kv) { \
    return Make(513, n, v1, v2, kv, true);                                               \
  }

REEL_TRACK_SHORTCUTS(const Text&, const Text&)
REEL_TRACK_SHORTCUTS(int32_t, int32_t)
REEL_TRACK_SHORTCUTS(const Text&, int32_t)
REEL_TRACK_SHORTCUTS(int32_t, const Text&)

#undef REEL_TRACK_SHORTCUTS

}  // namespace sdk
