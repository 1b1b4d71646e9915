#pragma once
// The statistics payload sent with ad page, show and load requests: text pairs in insertion
// order under "ext_key1"/"ext_key2" and free keys; an absent value is stored as JSON null.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk::ad {

class AdEvent {
 public:
  static constexpr const char* ExtKey1 = "ext_key1";
  static constexpr const char* ExtKey2 = "ext_key2";

  using Text = std::optional<std::string>;
  using KeyValues = std::vector<std::pair<std::string, Text>>;

  // Empty key: nothing. A key already present throws sdk::DuplicateKeyError.
  AdEvent& Put(const std::string& key, const Text& value);
  AdEvent& Put(const std::string& key, const char* value);  // null = absent
  AdEvent& Put(const std::string& key, int32_t value);
  AdEvent& Put(const std::string& key, int64_t value);
  AdEvent& Put(const std::string& key, bool value);  // "True"/"False"
  AdEvent& Put(const std::optional<KeyValues>& keyValues);

  AdEvent& Put1(int32_t value);
  AdEvent& Put1(const Text& value);
  AdEvent& Put2(int32_t value);
  AdEvent& Put2(const Text& value);
  // Both slots; an absent text is skipped.
  AdEvent& Put12(const Text& value1, const Text& value2);
  AdEvent& Put12(int32_t value1, int32_t value2);
  AdEvent& Put12(const Text& value1, int32_t value2);
  AdEvent& Put12(int32_t value1, const Text& value2);

  const nlohmann::ordered_json& ToJson() const { return _dictionary; }
  std::string ToString() const;
  // The text sent for an event: "{}" for none.
  static std::string TextOf(const AdEvent* event) { return event ? event->ToString() : "{}"; }
  static std::string TextOf(const std::shared_ptr<AdEvent>& event) { return TextOf(event.get()); }

 private:
  nlohmann::ordered_json _dictionary = nlohmann::ordered_json::object();
};

using AdEventPtr = std::shared_ptr<AdEvent>;

}  // namespace sdk::ad
