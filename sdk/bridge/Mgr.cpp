/*
 * Picks one bridge for the current platform and sends the SDK operations through it. GetBridge
 * returns the published pointer without locking when there is one; otherwise it chooses a bridge
 * under g_lock, gives it a fresh listener registry and then publishes it. Operations without a
 * result are logged before the bridge call, those with a result after it, so that the line can
 * carry the answer. A bridge that cannot be built is replaced by EmptyProxy, so callers need no
 * error path for that case.
 */
#include "sdk/bridge/Mgr.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/base/Platform.h"
#include "sdk/bridge/BridgeFactory.h"
#include "sdk/bridge/DefaultProxy.h"
#include "sdk/bridge/EmptyProxy.h"
#include "sdk/bridge/SdkLog.h"

namespace sdk::bridge {

namespace {

// Guards creation and reset. It is not recursive, so code reached from Choose or UseListeners must
// not call GetBridge on the same thread before the bridge is published.
std::mutex g_lock;
std::unique_ptr<IBridge> g_bridge;  // _bridge
// Non-owning copy of g_bridge for the lock-free path; it is non-null only once the bridge has its
// listeners.
std::atomic<IBridge*> g_current{nullptr};
std::shared_ptr<BridgeListeners> g_listeners;  // handed to the chosen bridge

// A result-bearing call is logged after it returns: tag, key, the arguments and "=>" result.
template <class R>
R LoggedResult(const char* tag, const std::string& key, int32_t intValue, const std::string& strValue, R result) {
  // The bridge call is an argument of this function, so it has finished by now. GetInt("level", 2,
  // "x") answering 7 logs "UBridge:[GetInt]--level--2--x=>7".
  SdkLog::Log(tag, key, "--", intValue, "--", strValue, "=>", result);
  return result;
}

std::unique_ptr<IBridge> BuildAndroidBridge() {
  // A missing factory and a null product both become exceptions, which Choose turns into its
  // fallback.
  AndroidBridgeFactory factory = GetAndroidBridgeFactory();
  if (!factory) throw std::runtime_error("no Android bridge factory registered");
  auto bridge = factory();
  if (!bridge) throw std::runtime_error("the Android bridge factory yielded no bridge");
  return bridge;
}

std::unique_ptr<IBridge> Choose() {
  auto platform = engine::Platform::Current();
  // Handlers run in order: standard exceptions are logged with their text, anything else without.
  // Both log with force, so the fallback is reported even while the log switch is off.
  try {
    if (platform == engine::RuntimePlatform::Android) return BuildAndroidBridge();
    // The other phone platform has no bridge of its own here.
    if (platform == engine::RuntimePlatform::IPhonePlayer) throw std::runtime_error("no bridge for this platform");
    return DefaultProxy::Create();
  } catch (const std::exception& e) {
    SdkLog::LogError(true, "Mgr->create bridge failed, using EmptyProxy: ", e.what());
  } catch (...) { SdkLog::LogError(true, "Mgr->create bridge failed, using EmptyProxy"); }
  // Outside the try: an exception from here leaves GetBridge with g_bridge still null, and the
  // next call chooses again.
  return EmptyProxy::Create();
}

}  // namespace

IBridge& Mgr::GetBridge() {
  if (IBridge* b = g_current.load(std::memory_order_acquire)) return *b;
  std::lock_guard lock(g_lock);
  // Tested again under the lock, because another thread may have built the bridge while this one
  // waited.
  if (!g_bridge) {
    g_bridge = Choose();
    g_listeners = std::make_shared<BridgeListeners>();
    g_bridge->UseListeners(g_listeners);
    // Must stay last: the release store pairs with the acquire load above, so a thread that sees
    // the pointer also sees the registry handed over.
    g_current.store(g_bridge.get(), std::memory_order_release);
  }
  return *g_bridge;
}

// Asking this builds the bridge if there is none yet.
bool Mgr::IsEmptyPackage() { return dynamic_cast<EmptyProxy*>(&GetBridge()) != nullptr; }

void Mgr::ResetForTests() {
  std::lock_guard lock(g_lock);
  // Cleared before the bridge is destroyed, so the fast path cannot return a dead object.
  // References obtained earlier from GetBridge dangle after this.
  g_current.store(nullptr);
  g_bridge.reset();
  g_listeners.reset();
}

void Mgr::On(const std::string& key, int32_t intValue, const std::string& strValue) {
  SdkLog::Log("[On]--", key, "--", intValue, "--", strValue);
  GetBridge().On(key, intValue, strValue);
}

void Mgr::Do(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue) {
  SdkLog::Log("[Do]--", key, "--", intValue, "--", boolValue, "--", strValue);
  GetBridge().Do(key, intValue, boolValue, strValue);
}

void Mgr::Set(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue,
              const SdkObject& anyObject) {
  SdkLog::Log("[Set]--", key, "--", intValue, "--", boolValue, "--", strValue, "--", anyObject);
  GetBridge().Set(key, intValue, boolValue, strValue, anyObject);
}

bool Mgr::Is(const std::string& key, int32_t intValue, const std::string& strValue) {
  return LoggedResult("[Is]--", key, intValue, strValue, GetBridge().Is(key, intValue, strValue));
}

// Does not use LoggedResult, because here the string comes before the integer, in the log line as
// well as in the call.
bool Mgr::Jump(const std::string& key, const std::string& strValue, int32_t intValue) {
  bool result = GetBridge().Jump(key, strValue, intValue);
  SdkLog::Log("[Jump]--", key, "--", strValue, "--", intValue, "=>", result);
  return result;
}

int32_t Mgr::GetInt(const std::string& key, int32_t intValue, const std::string& strValue) {
  return LoggedResult("[GetInt]--", key, intValue, strValue, GetBridge().GetInt(key, intValue, strValue));
}

std::string Mgr::GetString(const std::string& key, int32_t intValue, const std::string& strValue) {
  return LoggedResult("[GetString]--", key, intValue, strValue, GetBridge().GetString(key, intValue, strValue));
}

int64_t Mgr::GetLong(const std::string& key, int32_t intValue, const std::string& strValue) {
  return LoggedResult("[GetLong]--", key, intValue, strValue, GetBridge().GetLong(key, intValue, strValue));
}

float Mgr::GetFloat(const std::string& key, int32_t intValue, const std::string& strValue) {
  return LoggedResult("[GetFloat]--", key, intValue, strValue, GetBridge().GetFloat(key, intValue, strValue));
}

double Mgr::GetDouble(const std::string& key, int32_t intValue, const std::string& strValue) {
  return LoggedResult("[GetDouble]--", key, intValue, strValue, GetBridge().GetDouble(key, intValue, strValue));
}

SdkObject Mgr::GetObject(const std::string& key, int32_t intValue, const std::string& strValue) {
  return LoggedResult("[GetObject]--", key, intValue, strValue, GetBridge().GetObject(key, intValue, strValue));
}

}  // namespace sdk::bridge
