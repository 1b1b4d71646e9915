#pragma once
// The script API of the subsystems up to the Lua host: every one registers its classes through
// one function; this adds them all to the binding's registry (before a state is set up).
namespace engine::lua {
class Api;
}

void RegisterLuaHostLua(engine::lua::Api& api);
void AddScriptApiRegistrars();
