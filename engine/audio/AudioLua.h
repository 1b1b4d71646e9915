#pragma once
namespace engine::lua {
class Api;
}
namespace engine::audio {
// host.engine.AudioClip, host.engine.AudioSource and host.engine.Audio.
void RegisterAudioLua(engine::lua::Api& api);
}  // namespace engine::audio
