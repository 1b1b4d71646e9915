#pragma once
// Script API of the limited-time bonus and the automatic payout client.
namespace engine::lua {
class Api;
}

void RegisterRedeemPayoutLua(engine::lua::Api& api);
