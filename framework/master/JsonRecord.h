#pragma once
// S_JSON_RECORD(Type, members...): ordered JSON for a persisted record. Members are written in
// the order listed, a missing member keeps its default, a member of the wrong type throws
// nlohmann::json::exception (the record store catches it). Maps keep insertion order when the
// member is a Master::OrderedMap.
//
// S_JSON_RECORD_STRICT(Type, members...): the same text, read member by member with the checks
// of JsonStrict.h: an integer must be a whole number in the member's range, a string a string, a
// nested record an object; a null member keeps its value, an empty std::optional is written as
// null, a float in its shortest form. What a member list cannot say goes into two hooks declared
// before the macro in the record's namespace: `void JsonRecordLoaded(Type&)` (checks and
// repairs after reading) and `void JsonRecordSaved(nlohmann::ordered_json&, const Type&)`
// (derived or null members after writing).
#include <iterator>

#include <nlohmann/json.hpp>

#include "framework/master/JsonStrict.h"

// nlohmann's own _WITH_DEFAULT macro is fixed to nlohmann::json here, so the pair is spelled out
// for ordered_json with the same member helpers.
// Members are appended in order: records are written often and a keyed set would search the
// members already written.
#define S_JSON_RECORD_TO(v1) nlohmann_json_o.emplace_back(#v1, nlohmann_json_t.v1);
#define S_JSON_RECORD(Type, ...)                                                                \
  inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
    nlohmann_json_j = nlohmann::ordered_json::object();                                         \
    auto& nlohmann_json_o = nlohmann_json_j.get_ref<nlohmann::ordered_json::object_t&>();       \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(S_JSON_RECORD_TO, __VA_ARGS__))                    \
  }                                                                                             \
  inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
    const Type nlohmann_json_default_obj{};                                                     \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))     \
  }

#define S_JSON_RECORD_STRICT_NAME(v1) #v1,
#define S_JSON_RECORD_STRICT_TO(v1) nlohmann_json_o.emplace_back(#v1, ::Master::json_strict::Write(nlohmann_json_t.v1));
#define S_JSON_RECORD_STRICT_FROM(v1) ::Master::json_strict::Read(nlohmann_json_j, #v1, nlohmann_json_t.v1);
#define S_JSON_RECORD_STRICT(Type, ...)                                                         \
  inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
    static constexpr const char* nlohmann_json_names[] = {                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(S_JSON_RECORD_STRICT_NAME, __VA_ARGS__))};     \
    nlohmann_json_j = nlohmann::ordered_json::object();                                         \
    auto& nlohmann_json_o = nlohmann_json_j.get_ref<nlohmann::ordered_json::object_t&>();       \
    nlohmann_json_o.reserve(std::size(nlohmann_json_names));                                    \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(S_JSON_RECORD_STRICT_TO, __VA_ARGS__))             \
    using ::Master::json_strict::JsonRecordSaved;                                               \
    JsonRecordSaved(nlohmann_json_j, nlohmann_json_t);                                          \
  }                                                                                             \
  inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
    ::Master::json_strict::CheckObject(nlohmann_json_j, #Type);                                 \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(S_JSON_RECORD_STRICT_FROM, __VA_ARGS__))           \
    using ::Master::json_strict::JsonRecordLoaded;                                              \
    JsonRecordLoaded(nlohmann_json_t);                                                          \
  }

namespace Master {

// A map that keeps insertion order in records and in their JSON text.
template <class K, class V>
class OrderedMap : public nlohmann::ordered_map<K, V> {
 public:
  using Base = nlohmann::ordered_map<K, V>;
  using Base::Base;
  OrderedMap() = default;
  OrderedMap(const OrderedMap&) = default;
  OrderedMap(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(OrderedMap&&) noexcept = default;
  // The entries' keys are const, so a copy is assigned entry by entry (the storage is reused).
  OrderedMap& operator=(const OrderedMap& other) {
    if (this != &other) {
      Base::Container::clear();
      for (const auto& entry : other) Base::Container::push_back(entry);
    }
    return *this;
  }
  using Base::insert;
  // The hinted form, used when a record is read back; the hint is ignored (order of arrival).
  typename Base::iterator insert(typename Base::const_iterator, const typename Base::value_type& value) {
    return Base::insert(value).first;
  }
};

}  // namespace Master
