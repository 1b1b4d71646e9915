#pragma once
// One analytics event under construction: a name, the two conventional value slots and free
// pairs in insertion order. Commit() sends it to the SDK layer as indented JSON via Do("track").
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

// Adding a key that an event already holds.
class DuplicateKeyError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class SdkTrack {
 public:
  static constexpr const char* EbKey1 = "eb_key1";
  static constexpr const char* EbKey2 = "eb_key2";
  static constexpr const char* EVENT_NAME = "eventName";

  // Pairs in insertion order; an absent value removes the key.
  using KeyValues = std::vector<std::pair<std::string, std::optional<std::string>>>;

  SdkTrack(int32_t src, std::string name);

  // Empty key: nothing. Absent value: the key is removed. A key already present throws
  // DuplicateKeyError.
  SdkTrack& Put(const std::string& key, const std::optional<std::string>& value);
  SdkTrack& Put(const std::string& key, const char* value);  // null = absent
  SdkTrack& Put(const std::string& key, int32_t value);
  SdkTrack& Put(const std::string& key, int64_t value);
  SdkTrack& Put(const std::string& key, bool value);  // "True"/"False"
  // Every pair through Put(key, value); absent or empty changes nothing.
  SdkTrack& Put(const std::optional<KeyValues>& keyValues);

  SdkTrack& Put1(int32_t value);
  SdkTrack& Put1(const std::optional<std::string>& value);
  SdkTrack& Put2(int32_t value);
  SdkTrack& Put2(const std::optional<std::string>& value);

  // "eb_key1" then "eb_key2"; an absent text is skipped.
  SdkTrack& Put12(const std::optional<std::string>& value1, const std::optional<std::string>& value2);
  SdkTrack& Put12(int32_t value1, int32_t value2);
  SdkTrack& Put12(const std::optional<std::string>& value1, int32_t value2);
  SdkTrack& Put12(int32_t value1, const std::optional<std::string>& value2);

  // Sends Do("track", src, false, json); may be called again with the pairs as they are then.
  void Commit();
  // The JSON text Commit() sends.
  std::string ToJson() const;

  int32_t src() const { return _src; }
  const std::string& name() const { return _name; }
  const std::vector<std::pair<std::string, std::string>>& pairs() const { return _dictionary; }

  using Text = std::optional<std::string>;
  using Pairs = std::optional<KeyValues>;
  static SdkTrack Track512(const std::string& name, const Text& value1, const Text& value2,
                           const Pairs& keyValues = {});
  static SdkTrack Track512(const std::string& name, int32_t value1, int32_t value2, const Pairs& keyValues = {});
  static SdkTrack Track512(const std::string& name, const Text& value1, int32_t value2, const Pairs& keyValues = {});
  static SdkTrack Track512(const std::string& name, int32_t value1, const Text& value2, const Pairs& keyValues = {});
  static SdkTrack Track513(const std::string& name, const Text& value1, const Text& value2,
                           const Pairs& keyValues = {});
  static SdkTrack Track513(const std::string& name, int32_t value1, int32_t value2, const Pairs& keyValues = {});
  static SdkTrack Track513(const std::string& name, const Text& value1, int32_t value2, const Pairs& keyValues = {});
  static SdkTrack Track513(const std::string& name, int32_t value1, const Text& value2, const Pairs& keyValues = {});
  static SdkTrack Track512Commit(const std::string& name, const Text& value1, const Text& value2,
                                 const Pairs& keyValues = {});
  static SdkTrack Track512Commit(const std::string& name, int32_t value1, int32_t value2, const Pairs& keyValues = {});
  static SdkTrack Track512Commit(const std::string& name, const Text& value1, int32_t value2,
                                 const Pairs& keyValues = {});
  static SdkTrack Track512Commit(const std::string& name, int32_t value1, const Text& value2,
                                 const Pairs& keyValues = {});
  static SdkTrack Track513Commit(const std::string& name, const Text& value1, const Text& value2,
                                 const Pairs& keyValues = {});
  static SdkTrack Track513Commit(const std::string& name, int32_t value1, int32_t value2, const Pairs& keyValues = {});
  static SdkTrack Track513Commit(const std::string& name, const Text& value1, int32_t value2,
                                 const Pairs& keyValues = {});
  static SdkTrack Track513Commit(const std::string& name, int32_t value1, const Text& value2,
                                 const Pairs& keyValues = {});

 private:
  int32_t _src;
  std::string _name;
  std::vector<std::pair<std::string, std::string>> _dictionary;
};

}  // namespace sdk
