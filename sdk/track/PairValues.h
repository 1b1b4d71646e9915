/*
 * Turns Lua values into the argument types that event builders take. SlotOf and PairsOf rest on
 * TextOf and IntegerOf, and the Put templates at the end choose a builder overload from the
 * result. Each of them returns the builder by reference, so calls can be chained.
 */
#pragma once
// Script values for event builders: a value slot is an integer or a text (nil = absent), a
// key/value table becomes pairs sorted by key (Lua tables have no order).
#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/lua/LuaRef.h"

namespace sdk::lua {

using Slot = std::variant<std::optional<std::string>, int32_t>;

inline std::optional<std::string> TextOf(const engine::lua::LuaRef& v) {
  switch (v.type()) {
    case engine::lua::Type::None:
    case engine::lua::Type::Nil: return std::nullopt;
    case engine::lua::Type::Boolean: return std::string(v.As<bool>() ? "True" : "False");
    case engine::lua::Type::String: return v.As<std::string>();
    default: return v.ToString();
  }
}

// An integral number, if v is one.
inline std::optional<int64_t> IntegerOf(const engine::lua::LuaRef& v) {
  if (v.type() != engine::lua::Type::Number) return std::nullopt;
  // A number that As refuses by throwing is answered as nullopt, so callers go on to its text
  // form.
  try {
    return v.As<int64_t>();
  } catch (const std::exception&) { return std::nullopt; }
}

inline Slot SlotOf(const engine::lua::LuaRef& v) {
  // A slot holds 32 bits: 2147483647 goes as an integer, while 2147483648 falls through and goes
  // as text.
  if (auto i = IntegerOf(v); i && *i >= INT32_MIN && *i <= INT32_MAX) return static_cast<int32_t>(*i);
  return TextOf(v);
}

inline std::optional<std::vector<std::pair<std::string, std::optional<std::string>>>> PairsOf(
    const engine::lua::LuaRef& t) {
  if (!t.IsTable()) return std::nullopt;
  std::vector<std::pair<std::string, std::optional<std::string>>> out;
  for (auto& [k, v] : t.Pairs()) {
    auto key = TextOf(k);
    // Keys are turned into text as well, and entries whose key has none are left out.
    if (key) out.emplace_back(*key, TextOf(v));
  }
  // The sort compares keys only, so two keys with the same text both stay, in no fixed order.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

// b.Put1/Put2/Put12/Put with script values; B is SdkTrack or AdEvent.
template <class B>
B& Put1(B& b, const engine::lua::LuaRef& v) {
  return std::visit([&](const auto& x) -> B& { return b.Put1(x); }, SlotOf(v));
}
template <class B>
B& Put2(B& b, const engine::lua::LuaRef& v) {
  return std::visit([&](const auto& x) -> B& { return b.Put2(x); }, SlotOf(v));
}
template <class B>
B& Put12(B& b, const engine::lua::LuaRef& v1, const engine::lua::LuaRef& v2) {
  return std::visit([&](const auto& x, const auto& y) -> B& { return b.Put12(x, y); }, SlotOf(v1), SlotOf(v2));
}
template <class B>
B& Put(B& b, const engine::lua::LuaRef& keyOrTable, const engine::lua::LuaRef& value) {
  // With a table as first argument, value is ignored.
  if (keyOrTable.IsTable()) return b.Put(PairsOf(keyOrTable));
  auto key = TextOf(keyOrTable);
  if (!key) return b;
  // Tested before the text fallback, so the builder gets a real bool and not "True".
  if (value.type() == engine::lua::Type::Boolean) return b.Put(*key, value.As<bool>());
  // Unlike a slot, this passes the full 64-bit integer.
  if (auto i = IntegerOf(value)) return b.Put(*key, *i);
  return b.Put(*key, TextOf(value));
}

}  // namespace sdk::lua
