#pragma once
// The desktop bridge: canned answers with every switch on and simulated ad callbacks.
#include <memory>

#include "sdk/bridge/LocalProxy.h"

namespace sdk::bridge {

class DefaultProxy : public LocalProxy {
 public:
  DefaultProxy() : LocalProxy(true) {}
  static std::unique_ptr<DefaultProxy> Create() { return std::make_unique<DefaultProxy>(); }
  static void SetTestJson(const nlohmann::json& table);
  static nlohmann::json GetTestJson();
  static nlohmann::json GetTestConfig();
  // The test device header answered for "header".
  static nlohmann::ordered_json TestHeader();
  static void ResetForTests();
  std::string TypeName() const override { return "DefaultProxy"; }

 protected:
  nlohmann::json TestConfigJson() const override { return GetTestConfig(); }
  nlohmann::json TestJson() const override { return GetTestJson(); }
};

}  // namespace sdk::bridge
