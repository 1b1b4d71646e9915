#pragma once
// Script API of the cash-out cards, their helpers and the cash-out pages.
namespace engine::lua {
class Api;
}

void RegisterRedeemCardLua(engine::lua::Api& api);
