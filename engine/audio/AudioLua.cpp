/*
 * Exposes clips, players and the mixer to scripts as three classes, each described in one chained
 * registration. Members are bound directly where their signature fits. Lambdas step in where a
 * script may leave out an argument, where a player is created, or where the target is the one
 * AudioSystem instead of an object. Clips and players reach scripts as shared pointers, so they
 * live as long as someone holds them.
 */
#include "engine/audio/AudioLua.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/lua/Api.h"

namespace engine::audio {

void RegisterAudioLua(engine::lua::Api& api) {
  // No setter is bound, so a script cannot alter a clip. isValid, length and frames are worked out
  // at each read and fall to false and 0 once the mixer the clip was decoded for has closed.
  api.Class<AudioClip>("engine.AudioClip",
                       "A sound (WAV or OGG) ready for playing; one that could not be loaded plays silence.")
      .StaticMethod("LoadResource", &AudioClip::LoadResource,
                    "A sound of the built-in resources (path without extension).", {"path"})
      .StaticMethod("LoadFromBundle", &AudioClip::LoadFromBundle, "An \"audio\" entry of an open bundle.",
                    {"bundle", "name"})
      .StaticMethod("Decode",
                    [](const std::string& bytes, std::optional<std::string> name) {
                      // Decode takes a view with an explicit length, so zero bytes inside the
                      // sound data do not cut it short. The samples end up in a chunk of their
                      // own, and the string may go once the call returns.
                      return AudioClip::Decode(bytes, name.value_or("bytes from a script"));
                    },
                    "A sound from WAV or OGG bytes; name appears in error lines.", {"bytes", "name"})
      .Property("name", &AudioClip::name, "The clip's name.")
      .Property("isValid", &AudioClip::isValid, "Whether the clip holds sound (false: it could not be loaded).")
      .Property("length", &AudioClip::length, "Length in seconds.")
      .Property("frames", &AudioClip::frames, "Length in sample frames at 44,100 per second.");

  // A script must keep its player while it sounds: when the last reference goes, the destructor
  // stops the clip and the one-shots.
  api.Class<AudioSource>("engine.AudioSource",
                         "A sound player: one clip, played or looped, plus overlapping one-shots; volume, mute, pause.")
      .StaticMethod(
          "New", [] { return std::make_shared<AudioSource>(); }, "A player without a clip at full volume.")
      .Property("clip", &AudioSource::clip, &AudioSource::SetClip,
                "The clip Play plays (the sound already playing goes on).")
      .Property("loop", &AudioSource::loop, &AudioSource::SetLoop,
                "Whether Play repeats the clip (from the next Play).")
      .Property("volume", &AudioSource::volume, &AudioSource::SetVolume, "Volume from 0 to 1, applied at once.")
      .Property("mute", &AudioSource::mute, &AudioSource::SetMute, "A muted player keeps playing, silently.")
      .Property("isPlaying", &AudioSource::isPlaying, "Whether anything of the player sounds (false while paused).")
      .Property("isPaused", &AudioSource::isPaused, "Whether the player is paused.")
      .Method("Play", &AudioSource::Play,
              "Plays the clip from its start, cutting off the previous clip (not the one-shots).")
      .Method("PlayOneShot",
              [](AudioSource& s, const std::shared_ptr<AudioClip>& clip, std::optional<float> volumeScale) {
                // A C++ default argument is lost when a method is bound by pointer, so the lambda
                // supplies the 1 itself; keep it equal to the default in AudioSource.h. A null
                // clip plays nothing.
                s.PlayOneShot(clip, volumeScale.value_or(1));
              },
              "Plays a clip once over what is playing, at volume times volumeScale (1 by default).",
              {"clip", "volumeScale"})
      .Method("Stop", &AudioSource::Stop, "Stops the clip and the one-shots.")
      .Method("Pause", &AudioSource::Pause, "Holds every sound of the player where it is.")
      .Method("UnPause", &AudioSource::UnPause, "Continues from where Pause held.");

  // Everything here is static, and the lambdas fetch the system when called, so registration
  // itself does not touch the mixer. Clips decoded for an output since closed play silence, so a
  // script that uses Close or Open has to load its clips again.
  api.Class<AudioSystem>("engine.Audio",
                         "The mixer and its output (setting audio.driver: auto, system, dummy or disk).")
      .StaticProperty(
          "driver", [] { return AudioSystem::Get().driver(); },
          "The driver in use (\"system\", \"dummy\", \"disk\"); \"\" when closed.")
      .StaticProperty(
          "diskFile", [] { return AudioSystem::Get().diskFile(); }, "The file the disk driver writes; \"\" otherwise.")
      .StaticProperty(
          "framesMixed", [] { return AudioSystem::Get().framesMixed(); },
          "Sample frames mixed since the output opened.")
      .StaticMethod("Open",
                    [](std::optional<std::string> driver) { return AudioSystem::Get().Open(driver.value_or("auto")); },
                    "Opens the output again on a driver (auto by default); false when no output starts.", {"driver"})
      .StaticMethod(
          "Close", [] { AudioSystem::Get().Close(); }, "Stops every sound and closes the output.");
}

}  // namespace engine::audio
