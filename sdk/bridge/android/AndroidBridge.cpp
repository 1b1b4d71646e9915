/*
 * Carries out bridge operations by calling methods of a Java object whose class, field and method
 * names come from AndroidClass. The constructor loads those names, fetches the object and
 * registers an AndroidCall for the opposite direction. After that, an operation packs its
 * arguments into a vector, TryCall runs Call and absorbs standard exceptions, and As or FromJava
 * unpacks the answer. The Op value ties these steps together as the index of the method name, the
 * cached method and the log name.
 */
#include "sdk/bridge/android/AndroidBridge.h"

#include <stdexcept>

#include "engine/base/Debug.h"
#include "engine/java/Java.h"
#include "sdk/bridge/android/AndroidClass.h"
#include "sdk/bridge/android/JavaValues.h"

namespace sdk::bridge::android {

namespace ej = engine::java;

namespace {

// These values index kOpNames, _methodNames and _methods, so the order must be the same in all of
// them.
enum Op { kOn, kDo, kIs, kJump, kSet, kGetInt, kGetString, kGetLong, kGetFloat, kGetDouble, kGetObject };
const char* const kOpNames[] = {"On",        "Do",      "Is",       "Jump",      "Set",      "GetInt",
                                "GetString", "GetLong", "GetFloat", "GetDouble", "GetObject"};

std::vector<ej::Value> KeyIntText(const std::string& key, int32_t intValue, const std::string& strValue) {
  return {key, intValue, strValue};
}

template <class T>
T As(const ej::Value& v, T fallback) {
  // The value must hold exactly T; nothing is converted. An int64_t 5 read as int32_t gives the
  // fallback, and so does the monostate left by a failed call.
  if (const T* x = std::get_if<T>(&v)) return *x;
  return fallback;
}

}  // namespace

AndroidBridge::AndroidBridge() {
  // Has to come first: the lines below and the AndroidCall constructor read the static names it
  // fills.
  AndroidClass::Load();
  _class = ej::FindClass(AndroidClass::_BridgeClass);
  _androidJavaObject = ej::GetStaticObjectField(_class, AndroidClass::_BridgeInstance);
  // Throwing here lets the code that chooses the bridge fall back to another one.
  if (_androidJavaObject.IsNull())
    throw std::runtime_error("AndroidBridge->" + AndroidClass::_BridgeClass + "." + AndroidClass::_BridgeInstance +
                             " is null");
  // Listed in Op order; a swapped pair would call the wrong Java method.
  _methodNames = {
      AndroidClass::_BridgeOnMethod,        AndroidClass::_BridgeDoMethod,       AndroidClass::_BridgeIsMethod,
      AndroidClass::_BridgeJumpMethod,      AndroidClass::_BridgeSetMethod,      AndroidClass::_BridgeGetIntMethod,
      AndroidClass::_BridgeGetStringMethod, AndroidClass::_BridgeGetLongMethod,  AndroidClass::_BridgeGetFloatMethod,
      AndroidClass::_BridgeGetDoubleMethod, AndroidClass::_BridgeGetObjectMethod};
  call = std::make_shared<AndroidCall>();
  call->UseListeners(_listeners);
  // This static reference keeps the callback object alive even after the bridge is gone, until
  // another one is built.
  AndroidCall::_imp = call;
  // The handshake must reach the SDK layer, else the bridge is unusable.
  Call(kSet, {std::string("game"), int32_t{0}, false, std::string(), call->javaObject()});
}

void AndroidBridge::UseListeners(std::shared_ptr<BridgeListeners> listeners) {
  // The callback object gets its copy first, because the move below gives the parameter away.
  call->UseListeners(listeners);
  IBridge::UseListeners(std::move(listeners));
}

SdkObject AndroidBridge::CallbackObject() const {
  // Shares ownership with call, so the value stays valid by itself; the type name records what the
  // untyped pointer holds.
  return SdkObject(std::shared_ptr<void>(call), AndroidCall::kTypeName);
}

ej::Value AndroidBridge::Call(int op, const std::vector<ej::Value>& args) {
  ej::Object method;
  {
    // The lock covers only the cache slot, not the Java lookup or the invocation, so a Java method
    // may call back into the bridge without deadlock. Two threads may both look up the same method
    // on first use; the later store simply replaces the earlier one.
    std::lock_guard lock(_methodsMutex);
    method = _methods[static_cast<size_t>(op)];
  }
  if (method.IsNull()) {
    // The lookup uses the arguments of the first call, and later calls of the operation reuse its
    // result, so argument kinds and order must stay the same per operation.
    method = ej::FindMethod(_class, _methodNames[static_cast<size_t>(op)], args);
    std::lock_guard lock(_methodsMutex);
    _methods[static_cast<size_t>(op)] = method;
  }
  return ej::Invoke(method, _androidJavaObject, args);
}

ej::Value AndroidBridge::TryCall(int op, const std::string& key, const std::vector<ej::Value>& args) {
  try {
    return Call(op, args);
  } catch (const std::exception& e) {
    // Goes straight to the engine log, so failures show even when the SDK log switch is off.
    engine::Debug::LogError(std::string("AndroidBridge->") + kOpNames[op] + " " + key + " failed: " + e.what());
    return std::monostate{};
  }
}

void AndroidBridge::On(const std::string& key, int32_t intValue, const std::string& strValue) {
  TryCall(kOn, key, KeyIntText(key, intValue, strValue));
}

void AndroidBridge::Do(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue) {
  TryCall(kDo, key, {key, intValue, boolValue, strValue});
}

bool AndroidBridge::Is(const std::string& key, int32_t intValue, const std::string& strValue) {
  return As(TryCall(kIs, key, KeyIntText(key, intValue, strValue)), false);
}

bool AndroidBridge::Jump(const std::string& key, const std::string& strValue, int32_t intValue) {
  // The string precedes the integer here, so KeyIntText does not fit.
  return As(TryCall(kJump, key, {key, strValue, intValue}), false);
}

void AndroidBridge::Set(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue,
                        const SdkObject& anyObject) {
  TryCall(kSet, key, {key, intValue, boolValue, strValue, ToJava(anyObject)});
}

int32_t AndroidBridge::GetInt(const std::string& key, int32_t intValue, const std::string& strValue) {
  return As(TryCall(kGetInt, key, KeyIntText(key, intValue, strValue)), int32_t{0});
}

std::string AndroidBridge::GetString(const std::string& key, int32_t intValue, const std::string& strValue) {
  return As(TryCall(kGetString, key, KeyIntText(key, intValue, strValue)), std::string());
}

int64_t AndroidBridge::GetLong(const std::string& key, int32_t intValue, const std::string& strValue) {
  return As(TryCall(kGetLong, key, KeyIntText(key, intValue, strValue)), int64_t{0});
}

float AndroidBridge::GetFloat(const std::string& key, int32_t intValue, const std::string& strValue) {
  return As(TryCall(kGetFloat, key, KeyIntText(key, intValue, strValue)), 0.0f);
}

double AndroidBridge::GetDouble(const std::string& key, int32_t intValue, const std::string& strValue) {
  return As(TryCall(kGetDouble, key, KeyIntText(key, intValue, strValue)), 0.0);
}

SdkObject AndroidBridge::GetObject(const std::string& key, int32_t intValue, const std::string& strValue) {
  return FromJava(TryCall(kGetObject, key, KeyIntText(key, intValue, strValue)));
}

}  // namespace sdk::bridge::android
