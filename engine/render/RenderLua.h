#pragma once
namespace engine::lua {
class Api;
}
namespace engine::render {
// host.engine.Screen, host.engine.Texture, host.engine.DrawList, host.engine.Text and
// host.engine.Renderer.
void RegisterRenderLua(engine::lua::Api& api);
}  // namespace engine::render
