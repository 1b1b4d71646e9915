#pragma once
namespace engine::lua {
class Api;
}
// UIManager and UIListMsg for the scripts.
void RegisterUIManagerLua(engine::lua::Api& api);
