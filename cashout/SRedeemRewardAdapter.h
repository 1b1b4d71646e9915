#pragma once
// This game's reward adapter: the base behaviour over the scripts' "game" table.
#include "cashout/SRewardAdapter.h"

namespace SRedeem {

class SRedeemRewardAdapter : public SRewardAdapter {
 public:
  static constexpr const char* kName = "SRedeemRewardAdapter";

  int GetTaskValue() override;
  void AddTaskValue(int value) override;
  std::string GetItemIcon(int costType) override;

  // Adds this adapter to the registry (once; later calls do nothing).
  static void Register();
};

}  // namespace SRedeem
