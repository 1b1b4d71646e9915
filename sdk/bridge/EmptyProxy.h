#pragma once
// The inert bridge used on Android when the real bridge cannot be built: answers like the
// desktop bridge with every switch off and no host or device header.
#include <memory>

#include "sdk/bridge/LocalProxy.h"

namespace sdk::bridge {

class EmptyProxy : public LocalProxy {
 public:
  EmptyProxy() : LocalProxy(false) {}
  static std::unique_ptr<EmptyProxy> Create() { return std::make_unique<EmptyProxy>(); }
  static void SetTestJson(const nlohmann::json& table);
  static nlohmann::json GetTestJson();
  static nlohmann::json GetTestConfig();
  static void ResetForTests();
  std::string TypeName() const override { return "EmptyProxy"; }

 protected:
  nlohmann::json TestConfigJson() const override { return GetTestConfig(); }
  nlohmann::json TestJson() const override { return GetTestJson(); }
};

}  // namespace sdk::bridge
