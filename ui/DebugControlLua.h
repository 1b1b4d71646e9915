#pragma once
namespace engine::lua {
class Api;
}

// host.DebugControl; also makes "DebugControl" a component type of object templates.
void RegisterDebugControlLua(engine::lua::Api& api);
void RegisterDebugControlComponent();
