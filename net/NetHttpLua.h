#pragma once
namespace engine::lua {
class Api;
}
// NetworkManager's HTTP half and the engine's Texture2D in the script API.
void RegisterNetHttpLua(engine::lua::Api& api);
