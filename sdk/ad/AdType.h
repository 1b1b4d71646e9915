#pragma once
// Listener notification kinds and the listener callback of ad placements.
#include <cstdint>
#include <functional>

namespace sdk::ad {

enum class AdType { AdShow = 0, AdReward = 1, AdClose = 2, AdFail = 3, AdClick = 4 };

using AdAction = std::function<void(int32_t position, AdType type)>;

}  // namespace sdk::ad
