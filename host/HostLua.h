#pragma once
namespace engine::lua {
class Api;
}
// GameConfig, GameMaster, CoroutineRunner and the engine's YieldInstruction in the script API.
void RegisterHostLua(engine::lua::Api& api);
