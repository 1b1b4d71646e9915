#pragma once
namespace engine::lua {
class Api;
}
// BinaryReader, NetMsg, SocketClient and NetworkManager's socket half in the script API.
void RegisterNetSocketsLua(engine::lua::Api& api);
