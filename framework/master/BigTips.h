#pragma once
// The scripts' transient toast: sui.BigTips:ShowTips(msg).
#include <string>

namespace Master {

class BigTips {
 public:
  static void ShowTips(const std::string& msg);
};

}  // namespace Master
