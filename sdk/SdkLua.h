#pragma once
namespace engine::lua {
class Api;
}

// The SDK facade, its bridges and the main-thread queue for the game scripts (host.sdk...).
void RegisterSdkLua(engine::lua::Api& api);
