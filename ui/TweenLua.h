#pragma once
namespace engine::lua {
class Api;
}
namespace ui {
// host.engine.Tween (tween handles), host.engine.Body2D, host.UINode, host.TWAction and the
// facade host.tw (builders, runners, composites; eases by name: "Linear", "OutQuad", ...).
void RegisterTweenLua(engine::lua::Api& api);
}  // namespace ui
