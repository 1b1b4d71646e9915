#pragma once
// Log and test switches read from the SDK layer's test configuration.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sdk::bridge {

class SdkTest {
 public:
  static void Init();
  static bool IsNeedLog() { return NeedLog.load(); }
  static void SetEngineLog(bool isLog);
  static void SetTestMode(bool isTestMode);
  static bool IsTestMode() { return TestMode.load(); }

  // The member testKey of the test configuration as M; defaultVal on any failure.
  template <class M>
  static M GetTest(const std::string& testKey, const M& defaultVal) {
    std::string config = TestConfig();
    if (config.empty() || testKey.empty()) return defaultVal;
    try {
      auto json = nlohmann::json::parse(config);
      if (!json.is_object()) return defaultVal;
      auto it = json.find(testKey);
      if (it == json.end()) return defaultVal;
      return it->template get<M>();
    } catch (...) { return defaultVal; }
  }

  static std::string TestConfig();
  static void SetTestConfig(const std::string& config);
  static void ResetForTests();

  static inline std::atomic<bool> NeedLog{false};
  static inline std::atomic<bool> TestMode{false};

 private:
  static inline std::mutex _lock;
  static inline std::string _testConfig;
};

}  // namespace sdk::bridge
