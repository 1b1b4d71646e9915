#pragma once
namespace engine::lua {
class Api;
}
namespace engine {
// host.engine.Input and host.engine.TouchPhase.
void RegisterInputLua(engine::lua::Api& api);
}  // namespace engine
