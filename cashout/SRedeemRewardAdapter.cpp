/*
 * Forwards each of its overrides to the base reward adapter and registers a factory for itself by
 * name.
 */
#include "cashout/SRedeemRewardAdapter.h"

#include <memory>

namespace SRedeem {

int SRedeemRewardAdapter::GetTaskValue() { return SRewardAdapter::GetTaskValue(); }

void SRedeemRewardAdapter::AddTaskValue(int value) { SRewardAdapter::AddTaskValue(value); }

std::string SRedeemRewardAdapter::GetItemIcon(int costType) { return SRewardAdapter::GetItemIcon(costType); }

void SRedeemRewardAdapter::Register() {
  // RegisterAdapter would replace a factory already stored under kName, so a match returns first.
  for (const auto& entry : RegisteredAdapters())
    if (entry.first == kName) return;
  RegisterAdapter(kName, [] { return std::make_unique<SRedeemRewardAdapter>(); });
}

}  // namespace SRedeem
