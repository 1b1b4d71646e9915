/*
 * Stands in for the Android bridge: calls are written to a shared list, and answers come from
 * tables that a test fills by key. The tables live in one static object and not in the bridge, so
 * a test can set them before a bridge exists and read the calls without holding one. Install must
 * come first in a test, as it empties the tables and selects the platform and factory. Fire goes
 * the other way and calls the listeners directly on the caller's thread.
 */
#pragma once
// A desktop bridge that records every Do/Is/Get call, answers from a per-test table and keeps
// lets tests fire the SDK layer's callbacks to the OnAction listeners themselves.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../SdkFixture.h"
#include "sdk/bridge/DefaultProxy.h"
#include "sdk/bridge/Mgr.h"

namespace test {

// One recorded call. The op is the name of the method, such as Do or GetInt; for calls other than
// Do, boolValue is false because they take no such argument.
struct BridgeCall {
  std::string op, key;
  int32_t intValue = 0;
  bool boolValue = false;
  std::string strValue;
};

class RecordingBridge : public sdk::bridge::DefaultProxy {
 public:
  struct Script {
    // Guards the list and the tables inside the bridge's methods, since calls may come from
    // threads other than the test's.
    std::mutex lock;
    std::vector<BridgeCall> calls;
    std::map<std::string, bool> is;       // key -> answer
    std::map<std::string, int32_t> ints;  // key (or key + "|" + str) -> answer
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
    std::map<std::string, int64_t> longs;
    sdk::ActionId nextId = 1;
  };
  static Script& S() {
    static Script s;
    return s;
  }
  static void Install() {
    auto& s = S();
    std::lock_guard l(s.lock);
    s.calls.clear();
    s.is.clear();
    s.ints.clear();
    s.floats.clear();
    s.strings.clear();
    s.longs.clear();
    // The factory below is the one for Android, so the platform is switched along with it.
    engine::Platform::Set(engine::RuntimePlatform::Android);
    sdk::bridge::SetAndroidBridgeFactory([] { return std::make_unique<RecordingBridge>(); });
  }
  // The SDK layer's callback On(key, position, str) to every listener.
  static void Fire(const std::string& key, int32_t position, const std::string& str = "") {
    // Works on the listeners obtained here and does not hold the script's lock, so a listener may
    // call the bridge while it runs.
    const auto listeners = sdk::bridge::Mgr::Listeners().Get<sdk::OnAction>();
    for (const auto& [id, a] : *listeners) a(key, position, str);
  }
  // Returns copies in call order, so later calls or ClearCalls do not change a result already
  // taken. An empty key selects the whole list.
  static std::vector<BridgeCall> Calls(const std::string& key = "") {
    std::lock_guard l(S().lock);
    std::vector<BridgeCall> out;
    for (auto& c : S().calls)
      if (key.empty() || c.key == key) out.push_back(c);
    return out;
  }
  static size_t ListenerCount() { return sdk::bridge::Mgr::Listeners().Count<sdk::OnAction>(); }
  static void ClearCalls() {
    std::lock_guard l(S().lock);
    S().calls.clear();
  }

  std::string TypeName() const override { return "AndroidBridge"; }

  void Do(const std::string& k, int32_t i, bool b, const std::string& s) override { Record("Do", k, i, b, s); }
  bool Is(const std::string& k, int32_t i, const std::string& s) override {
    Record("Is", k, i, false, s);
    // Taken after Record has released it: the mutex is not recursive, so calling Record with the
    // lock held would deadlock.
    std::lock_guard l(S().lock);
    auto it = S().is.find(k);
    // Answers by key alone, whatever the number or text argument; a missing key means false.
    return it != S().is.end() && it->second;
  }
  int32_t GetInt(const std::string& k, int32_t i, const std::string& s) override {
    Record("GetInt", k, i, false, s);
    return Find(S().ints, k, s, -1);
  }
  float GetFloat(const std::string& k, int32_t i, const std::string& s) override {
    Record("GetFloat", k, i, false, s);
    return Find(S().floats, k, s, -1.0f);
  }
  std::string GetString(const std::string& k, int32_t i, const std::string& s) override {
    Record("GetString", k, i, false, s);
    return Find(S().strings, k, s, std::string());
  }
  int64_t GetLong(const std::string& k, int32_t i, const std::string& s) override {
    Record("GetLong", k, i, false, s);
    return Find(S().longs, k, s, int64_t{-1});
  }

 private:
  static void Record(const char* op, const std::string& k, int32_t i, bool b, const std::string& s) {
    std::lock_guard l(S().lock);
    S().calls.push_back({op, k, i, b, s});
  }
  // Looks for the key joined with the text first, then for the key alone, then falls back. With
  // ab_intValue and level it tries ab_intValue|level, then ab_intValue, and GetInt finally returns
  // -1.
  template <class V>
  static V Find(const std::map<std::string, V>& m, const std::string& k, const std::string& s, V def) {
    std::lock_guard l(S().lock);
    if (auto it = m.find(k + "|" + s); it != m.end()) return it->second;
    if (auto it = m.find(k); it != m.end()) return it->second;
    return def;
  }
};

}  // namespace test
