#pragma once
namespace engine::lua {
class Api;
}
// LoadManager, the engine's assets and asset bundles in the script API.
void RegisterLoadManagerLua(engine::lua::Api& api);
