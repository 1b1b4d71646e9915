#pragma once
namespace engine::lua {
class Api;
}

// host.SRedeem.SRedeemUIManager. Needs the UI toolkit's and the cash-out model's classes.
void RegisterRedeemUILua(engine::lua::Api& api);
