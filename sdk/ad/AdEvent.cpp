/*
 * Collects statistics fields into an ordered JSON object whose values are texts or null. The typed
 * overloads turn their value into text and end in the Text overload of Put, the one place that
 * writes _dictionary, so its rules on empty and repeated keys hold for them too. Each call returns
 * the event for chaining.
 */
#include "sdk/ad/AdEvent.h"

#include "sdk/track/SdkTrack.h"

namespace sdk::ad {

AdEvent& AdEvent::Put(const std::string& key, const Text& value) {
  if (key.empty()) return *this;
  // A repeated key throws instead of overwriting, so a second Put1 on the same event fails.
  if (_dictionary.contains(key))
    throw DuplicateKeyError("An item with the same key has already been added. Key: " + key);
  if (value) _dictionary[key] = *value;
  else _dictionary[key] = nullptr;
  return *this;
}

AdEvent& AdEvent::Put(const std::string& key, const char* value) {
  return Put(key, value ? Text(value) : std::nullopt);
}
AdEvent& AdEvent::Put(const std::string& key, int32_t value) { return Put(key, Text(std::to_string(value))); }
AdEvent& AdEvent::Put(const std::string& key, int64_t value) { return Put(key, Text(std::to_string(value))); }
AdEvent& AdEvent::Put(const std::string& key, bool value) { return Put(key, Text(value ? "True" : "False")); }

AdEvent& AdEvent::Put(const std::optional<KeyValues>& keyValues) {
  if (!keyValues) return *this;
  // Pairs go in one by one; if a key repeats, the pairs before it stay in the event.
  for (const auto& [k, v] : *keyValues) Put(k, v);
  return *this;
}

AdEvent& AdEvent::Put1(int32_t value) { return Put(ExtKey1, value); }
AdEvent& AdEvent::Put1(const Text& value) { return Put(ExtKey1, value); }
AdEvent& AdEvent::Put2(int32_t value) { return Put(ExtKey2, value); }
AdEvent& AdEvent::Put2(const Text& value) { return Put(ExtKey2, value); }

AdEvent& AdEvent::Put12(const Text& value1, const Text& value2) {
  // The test leaves the key out altogether, whereas Put1 with an absent text would store null.
  if (value1) Put1(value1);
  if (value2) Put2(value2);
  return *this;
}
AdEvent& AdEvent::Put12(int32_t value1, int32_t value2) { return Put1(value1).Put2(value2); }
AdEvent& AdEvent::Put12(const Text& value1, int32_t value2) {
  if (value1) Put1(value1);
  return Put2(value2);
}
AdEvent& AdEvent::Put12(int32_t value1, const Text& value2) {
  Put1(value1);
  if (value2) Put2(value2);
  return *this;
}

std::string AdEvent::ToString() const {
  // Indent -1 gives one compact line. The replace handler puts U+FFFD in place of invalid UTF-8,
  // where the default handler would throw.
  return _dictionary.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sdk::ad
