/*
 * Routes the three sign-in requests to one helper, which answers inside the call with code -1
 * while isAvailable is false.
 */
#include "sdk/managers/AppleSignin.h"

namespace sdk {

void AppleSignin::AnswerNotAvailable() {
  if (!isAvailable && onResult) onResult(-1, "NotAvailable");
}

void AppleSignin::IsValidLogin(const std::string&) { AnswerNotAvailable(); }
void AppleSignin::QuickLogin() { AnswerNotAvailable(); }
void AppleSignin::ClickLogin() { AnswerNotAvailable(); }

}  // namespace sdk
