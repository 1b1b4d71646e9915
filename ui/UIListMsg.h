#pragma once
// A queued pop-up of the UI node manager: which screen, from which resource group, under which
// parent, and what to call with the shown node. An empty group and name make a pure callback.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"

class UIListMsg {
 public:
  using Callback = std::function<void(engine::GameObject*)>;
  std::string group;
  std::string uiName;
  engine::Ref<engine::GameObject> parTrans;
  Callback callback;
};
