#pragma once
// Apple sign-in: not offered here, so every sign-in request answers "NotAvailable".
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace sdk {

class AppleSignin : public engine::Behaviour {
 public:
  bool isAvailable = false;  // scene set-up
  std::function<void(int32_t code, const std::string& message)> onResult;
  std::function<void(const std::string&)> onRevoke;

  bool Available() const { return isAvailable; }
  void IsValidLogin(const std::string& userId);
  void QuickLogin();
  void ClickLogin();

 private:
  void AnswerNotAvailable();
};

}  // namespace sdk
