#pragma once
namespace engine::lua {
class Api;
}
// SoundManager for the scripts.
void RegisterSoundLua(engine::lua::Api& api);
