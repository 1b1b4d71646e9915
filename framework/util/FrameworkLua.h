#pragma once
namespace engine::lua {
class Api;
}
// SUtil, TUtil and the engine's DateTime in the script API.
void RegisterFrameworkLua(engine::lua::Api& api);
