#pragma once
namespace engine::lua {
class Api;
}
namespace engine::ui {
// host.ui: the node kinds, their events and the root.
void RegisterUiLua(engine::lua::Api& api);
}  // namespace engine::ui
