#pragma once
// Script API of the cash-out presenter and the reward adapters.
namespace engine::lua {
class Api;
}

void RegisterRedeemPresenterLua(engine::lua::Api& api);
// Removes the presenter listeners the scripts filed (their owners, every event): the in-app
// restart runs it with the Lua world's end, so the next world does not find the old one's.
void RemoveScriptPresenterListeners();
