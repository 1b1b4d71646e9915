#pragma once
// One persisted record: a preference holding Base64 of the record's JSON text. T is a plain
// copy-assignable struct with `static constexpr const char* FullTypeName` and to_json/from_json
// for nlohmann::ordered_json (see JsonRecord.h; ordered maps in records are Master::OrderedMap).
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"

namespace Master {

class ISDataOption {
 public:
  ISDataOption(std::string optionName, std::type_index type) : name(std::move(optionName)), dataType(type) {}
  virtual ~ISDataOption() = default;
  ISDataOption(const ISDataOption&) = delete;
  ISDataOption& operator=(const ISDataOption&) = delete;

  bool isDirty = false;
  float saveInterval = 10;
  float savePassTime = 0;
  std::string name;
  std::type_index dataType;

  // saveOnUpdate: written on the next frame; otherwise after saveInterval seconds of real time.
  void SetDirty(bool saveOnUpdate = false) {
    isDirty = true;
    if (saveOnUpdate) savePassTime = saveInterval;
  }
  void SaveNow();

  // The record as JSON text; replace it from JSON text (throws on wrong types); reset to default.
  virtual std::string storeObject() const = 0;
  // A copy of the record that builds its JSON text later, on any thread.
  virtual std::function<std::string()> Snapshot() const = 0;
  virtual void SetStoreObject(const std::string& jsonText) = 0;
  virtual void ResetStoreObject() = 0;
};

template <class T>
class SDataOption : public ISDataOption {
 public:
  explicit SDataOption(std::string optionName) : ISDataOption(std::move(optionName), typeid(T)) {}

  T data{};

  // Bytes that are not UTF-8 (a script may hand over any bytes) are written as U+FFFD, so that
  // one bad text never stops the whole record from being saved.
  std::string storeObject() const override { return Text(data, name); }
  // The copy goes into a buffer that no pending write holds any more: assigning into its
  // strings and vectors reuses their memory, so a large record is copied without allocating.
  std::function<std::string()> Snapshot() const override {
    std::shared_ptr<T> copy;
    for (auto& buffer : _copies) {
      if (buffer.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);  // the writer is done with it
        copy = buffer;
        *copy = data;
        break;
      }
    }
    if (!copy) {
      copy = std::make_shared<T>(data);
      if (_copies.size() < kMaxCopies) _copies.push_back(copy);
    }
    return [copy = std::shared_ptr<const T>(std::move(copy)), key = name] { return Text(*copy, key); };
  }
  void SetStoreObject(const std::string& jsonText) override {
    T fresh{};
    nlohmann::ordered_json::parse(jsonText).get_to(fresh);
    data = std::move(fresh);
  }
  void ResetStoreObject() override { data = T{}; }

 private:
  static constexpr size_t kMaxCopies = 3;  // one being written, one pending, one spare
  mutable std::vector<std::shared_ptr<T>> _copies;

  static std::string Text(const T& record, const std::string& key) {
    nlohmann::ordered_json j = record;
    try {
      return j.dump();
    } catch (const nlohmann::json::type_error&) {
      engine::Debug::LogWarning("SDataManager->" + key + ": text that is not UTF-8 saved with U+FFFD in its place");
      return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
  }
};

}  // namespace Master
