#pragma once
// Script API of the cash-out presenter and the reward adapters.
namespace engine::lua {
class Api;
}

void RegisterRedeemPresenterLua(engine::lua::Api& api);
