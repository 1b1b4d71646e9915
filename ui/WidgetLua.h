#pragma once
namespace engine::lua {
class Api;
}
// The widgets for the scripts: progress bars, the name limiter, UIButton, SliderControl,
// GradientEx.
void RegisterWidgetLua(engine::lua::Api& api);
