#pragma once
namespace engine::lua {
class Api;
}
// Net.NetClient in the script API.
void RegisterNetApiLua(engine::lua::Api& api);
