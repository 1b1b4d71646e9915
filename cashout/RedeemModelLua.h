#pragma once
#include "engine/lua/Api.h"

namespace SRedeem {

// Script API of the cash-out model: enumerations, configuration, records, views, calculations,
// tracking, pay-app lists and input rules (host.SRedeem.*).
void RegisterRedeemModelLua(engine::lua::Api& api);

}  // namespace SRedeem
