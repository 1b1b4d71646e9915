#pragma once
#include "engine/lua/Api.h"

namespace currency {

// Script API of the currency model: host.currency.Currency, PayApp, PayAppSort.
void RegisterCurrencyLua(engine::lua::Api& api);

}  // namespace currency
