/*
 * Receives callbacks from Java and answers them from the registered listeners. The proxy built in
 * the constructor forwards a method name and its arguments to Invoke, which maps the name to an
 * Op, decodes the arguments in that operation's layout and walks the matching listener list.
 * Notifications reach all listeners of the list, while queries stop at the first one that answers.
 * The registry is shared with the bridge and may be replaced at any time, so a callback takes its
 * own reference once and keeps to it.
 */
#include "sdk/bridge/android/AndroidCall.h"

#include <atomic>
#include <stdexcept>

#include "engine/base/Ascii.h"
#include "sdk/bridge/SdkLog.h"
#include "sdk/bridge/android/AndroidClass.h"
#include "sdk/bridge/android/JavaValues.h"

namespace sdk::bridge::android {

namespace ej = engine::java;

// Shared with the bridge that built it; assigning a newer instance releases this reference to the
// older one.
std::shared_ptr<AndroidCall> AndroidCall::_imp;

namespace {

// Invoke casts an index of _methodNames to this type, so the order must match the constructor's
// list and the two tables below.
enum Op { kOn, kDo, kIs, kJump, kSet, kGetInt, kGetString, kGetLong, kGetFloat, kGetDouble, kGetObject };
const char* const kOpNames[] = {"On",        "Do",      "Is",       "Jump",      "Set",      "GetInt",
                                "GetString", "GetLong", "GetFloat", "GetDouble", "GetObject"};
const char* const kCalledTags[] = {
    "[on]:",        "[Do]:",      "[Is]:",       "[jump]:",      "[set]:",      "[getInt]:",
    "[getString]:", "[getLong]:", "[getFloat]:", "[getDouble]:", "[getObject]:"};

// Argument readers; a failure names the position and what was there.
struct Args {
  // Only a reference, so an Args must not outlive the vector it reads.
  const std::vector<ej::Value>& values;

  const ej::Value* At(size_t i) const { return i < values.size() ? &values[i] : nullptr; }
  std::string Text(size_t i) const {
    const ej::Value* v = At(i);
    // A missing or null argument reads as empty text instead of failing, unlike Int and Bool,
    // which throw.
    if (v == nullptr || std::holds_alternative<std::monostate>(*v)) return "";
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    return ArgText(*v);
  }
  int32_t Int(size_t i) const {
    const ej::Value* v = At(i);
    if (v == nullptr) throw std::invalid_argument("argument " + std::to_string(i) + " is missing");
    // Any Java number, as Number.intValue() reads it.
    if (const auto* x = std::get_if<int32_t>(v)) return *x;
    // Keeps the low 32 bits, as Java does: 4294967297 becomes 1.
    if (const auto* x = std::get_if<int64_t>(v)) return static_cast<int32_t>(*x);
    if (const auto* x = std::get_if<float>(v)) return static_cast<int32_t>(*x);
    if (const auto* x = std::get_if<double>(v)) return static_cast<int32_t>(*x);
    throw std::invalid_argument("argument " + std::to_string(i) + " is not a number: " + ArgText(*v));
  }
  bool Bool(size_t i) const {
    const ej::Value* v = At(i);
    if (v == nullptr) throw std::invalid_argument("argument " + std::to_string(i) + " is missing");
    // Numbers are not accepted as booleans: an int32_t 1 throws.
    if (const auto* b = std::get_if<bool>(v)) return *b;
    throw std::invalid_argument("argument " + std::to_string(i) + " is not a boolean: " + ArgText(*v));
  }
};

std::string Joined(const std::vector<ej::Value>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ",";
    out += ArgText(args[i]);
  }
  return out;
}

// The empty answer of each operation (none for on, do, set).
std::optional<ej::Value> Empty(Op op) {
  // A monostate means the callback was handled and has no value, which differs from the nullopt
  // Invoke returns for an unknown method.
  switch (op) {
    case kIs:
    case kJump: return ej::Value(false);
    case kGetInt: return ej::Value(int32_t{0});
    case kGetString: return ej::Value(std::string());
    case kGetLong: return ej::Value(int64_t{0});
    case kGetFloat: return ej::Value(0.0f);
    case kGetDouble: return ej::Value(0.0);
    default: return ej::Value(std::monostate{});
  }
}

// Asks listeners in list order and stops at the first engaged optional. False or 0 counts as an
// answer: replies of nullopt, false, true give false, and the third listener is not called.
template <class R, class Items, class... A>
std::optional<R> FirstAnswer(const Items& items, const A&... a) {
  for (const auto& [id, listener] : items)
    if (std::optional<R> answer = listener(a...)) return answer;
  return std::nullopt;
}

}  // namespace

// Copies the names, so AndroidClass must have been loaded before construction; a later load does
// not change this object.
AndroidCall::AndroidCall()
    : _methodNames{
          AndroidClass::_ILaneOnMethod,        AndroidClass::_ILaneDoMethod,       AndroidClass::_ILaneIsMethod,
          AndroidClass::_ILaneJumpMethod,      AndroidClass::_ILaneSetMethod,      AndroidClass::_ILaneGetIntMethod,
          AndroidClass::_ILaneGetStringMethod, AndroidClass::_ILaneGetLongMethod,  AndroidClass::_ILaneGetFloatMethod,
          AndroidClass::_ILaneGetDoubleMethod, AndroidClass::_ILaneGetObjectMethod} {
  // The lambda holds this, which is why the class cannot be copied. The proxy is declared last, so
  // it is built after the names and listeners it needs and destroyed before them.
  _proxy = std::make_unique<ej::Proxy>(
      AndroidClass::_ILaneClass,
      [this](const std::string& method, const std::vector<ej::Value>& args) { return Invoke(method, args); });
}

std::optional<ej::Value> AndroidCall::Invoke(const std::string& method, const std::vector<ej::Value>& args) {
  int found = -1;
  // Letter case is ignored, so "GETINT" finds "getInt". If two operations had the same name, the
  // lower index would win.
  for (int i = 0; i < 11 && found < 0; ++i)
    if (engine::AsciiEqualsIgnoreCase(method, _methodNames[static_cast<size_t>(i)])) found = i;
  if (found < 0) return std::nullopt;
  const Op op = static_cast<Op>(found);
  // Built before decoding, so the log line for invalid arguments can show what arrived.
  const std::string joined = Joined(args);
  const Args a{args};

  std::string key, str;
  int32_t intValue = 0;
  bool boolValue = false;
  try {
    key = a.Text(0);
    // Three layouts exist: jump has key, text, integer; do and set have key, integer, boolean,
    // text; the others have key, integer, text.
    switch (op) {
      case kJump:
        str = a.Text(1);
        intValue = a.Int(2);
        break;
      case kDo:
      case kSet:
        intValue = a.Int(1);
        boolValue = a.Bool(2);
        str = a.Text(3);
        break;
      default:
        intValue = a.Int(1);
        str = a.Text(2);
        break;
    }
  } catch (const std::exception& e) {
    // The first part is text, not a bool, so this line is not forced and appears only with the log
    // switch on.
    SdkLog::LogError(kTypeName, std::string(".") + kOpNames[op] + "(", joined, ") parameter is invalid :", e.what());
    if (op == kGetObject) return ej::Value(int32_t{0});
    return Empty(op);
  }
  // Listeners are not asked about an empty key, which is also what a null first argument becomes.
  if (key.empty()) {
    if (op == kGetObject) return ej::Value(0.0f);
    return Empty(op);
  }

  // This reference keeps the registry alive for the rest of the callback even if UseListeners
  // replaces it meanwhile.
  const auto registry = listeners();
  switch (op) {
    case kOn: {
      // Notifications are logged before the walk, so the line precedes whatever the listeners log
      // themselves.
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined);
      const auto items = registry->Get<OnAction>();  // alive for the whole walk
      for (const auto& [id, listener] : *items) listener(key, intValue, str);
      return ej::Value(std::monostate{});
    }
    case kDo: {
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined);
      const auto items = registry->Get<DoAction>();  // alive for the whole walk
      for (const auto& [id, listener] : *items) listener(key, intValue, boolValue, str);
      return ej::Value(std::monostate{});
    }
    case kSet: {
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined);
      // The fifth argument is optional: a call with four passes an empty object to the listeners.
      SdkObject any = args.size() > 4 ? FromJava(args[4]) : SdkObject();
      const auto items = registry->Get<SetAction>();  // alive for the whole walk
      for (const auto& [id, listener] : *items) listener(key, intValue, boolValue, str, any);
      return ej::Value(std::monostate{});
    }
    case kIs: {
      // The list that Get returns lasts until the end of this statement, which covers the walk
      // inside FirstAnswer.
      bool r = FirstAnswer<bool>(*registry->Get<IsAction>(), key, intValue, str).value_or(false);
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined, "=>", r);
      return ej::Value(r);
    }
    case kJump: {
      bool r = FirstAnswer<bool>(*registry->Get<JumpAction>(), key, str, intValue).value_or(false);
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined, "=>", r);
      return ej::Value(r);
    }
    case kGetInt: {
      // Java receives 0 both when no listener answered and when one answered 0.
      int32_t r = FirstAnswer<int32_t>(*registry->Get<GetIntAction>(), key, intValue, str).value_or(0);
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined, "=>", r);
      return ej::Value(r);
    }
    case kGetString: {
      std::string r = FirstAnswer<std::string>(*registry->Get<GetStringAction>(), key, intValue, str).value_or("");
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined, "=>", r);
      return ej::Value(r);
    }
    case kGetLong: {
      int64_t r = FirstAnswer<int64_t>(*registry->Get<GetLongAction>(), key, intValue, str).value_or(0);
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined, "=>", r);
      return ej::Value(r);
    }
    case kGetFloat: {
      float r = FirstAnswer<float>(*registry->Get<GetFloatAction>(), key, intValue, str).value_or(0.0f);
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined, "=>", r);
      return ej::Value(r);
    }
    case kGetDouble: {
      double r = FirstAnswer<double>(*registry->Get<GetDoubleAction>(), key, intValue, str).value_or(0.0);
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined, "=>", r);
      return ej::Value(r);
    }
    case kGetObject: {
      SdkObject r;
      const auto items = registry->Get<GetObjectAction>();  // alive for the whole walk
      // These listeners return a plain SdkObject, so FirstAnswer does not fit; a none value means
      // "no answer" and the walk goes on.
      for (const auto& [id, listener] : *items) {
        r = listener(key, intValue, str);
        if (!r.IsNone()) break;
      }
      SdkLog::Log("Called", kCalledTags[op], key, "--", joined, "=>", r);
      return ToJava(r);
    }
  }
  return std::nullopt;
}

}  // namespace sdk::bridge::android
