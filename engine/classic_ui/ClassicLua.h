#pragma once
namespace engine::lua {
class Api;
}
namespace engine::classic {
// host.classic: the classic UI's components, events, animation and copies.
void RegisterClassicLua(engine::lua::Api& api);
}  // namespace engine::classic
