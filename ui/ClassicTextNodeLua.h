#pragma once
namespace engine::lua {
class Api;
}

namespace ui {
// The adapter of classic UI texts (host.ClassicTextNode). Called by RegisterTweenLua.
void RegisterClassicTextNodeLua(engine::lua::Api& api);
}  // namespace ui
