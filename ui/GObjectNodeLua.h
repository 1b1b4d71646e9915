#pragma once
namespace engine::lua {
class Api;
}

namespace ui {
// The adapter of toolkit nodes (host.GObjectNode); makes host.ui.GObject known to the facade's
// overloads. Called by RegisterTweenLua.
void RegisterGObjectNodeLua(engine::lua::Api& api);
}  // namespace ui
