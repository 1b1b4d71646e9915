/*
 * Exposes SoundManager to Lua as one class: the live instance as a static property, the players
 * and stored settings as fields, and the operations as methods. Most entries bind a member
 * function directly. Lambdas stand in where the arguments from Lua need translating: PlaySound
 * chooses an overload by the type of its first argument, and PlaySoundPro and SlotPlaySound fill
 * in a Loop that was left out. Entries carry a help text and, where they take arguments, the
 * argument names.
 */
#include "ui/SoundLua.h"

#include "engine/lua/Api.h"
#include "engine/lua/LuaRef.h"
#include "ui/SoundManager.h"

void RegisterSoundLua(engine::lua::Api& api) {
  using S = SoundManager;
  using engine::audio::AudioClip;
  // A field entry reaches the data member itself, with none of the setters' effects. BGMvolume,
  // for example, is the number PlayAllBGM applies later, while SetBGMValue stores it and also
  // gives it to the player. In the same way isAllBGMPlay and isAllSoundPlay decide whether the
  // setters reach the players, but changing them alone alters no player's volume; the CloseAll and
  // PlayAll methods do both.
  api.Class<S>(
         "SoundManager",
         "Music and sound effects on the scene's players: effects players (0 general, 1 slot one-shots, 1 to 3 slot "
         "players paused together) and music players (0 hall, 1 slot), with volumes and mute switches.")
      .StaticProperty("Instance", &S::Instance, "The live SoundManager.")
      .Field("SoundSource", &S::SoundSource, "The effects players.")
      .Field("BGMSource", &S::BGMSource, "The music players.")
      .Field("BGMvolume", &S::BGMvolume, "Hall music volume.")
      .Field("SlotBGMvolume", &S::SlotBGMvolume, "Slot music volume.")
      .Field("isAllBGMPlay", &S::isAllBGMPlay, "Music not muted.")
      .Field("Soundvolume", &S::Soundvolume, "Effects volume.")
      .Field("SlotSoundvolume", &S::SlotSoundvolume, "Slot effects volume (stored only).")
      .Field("isAllSoundPlay", &S::isAllSoundPlay, "Effects not muted.")
      .Method("LoadClip", &S::LoadClip, "The clip of a resource name in a group; nil when it cannot be loaded.",
              {"soundName", "groupName"})
      .Method("PlaySound",
              [](S& s, const engine::lua::LuaRef& first, std::optional<std::string> groupName) {
                // Two C++ overloads share one Lua name, so the choice is made here at run time. A
                // string goes to the overload with a name and a group, a missing group being
                // passed as an empty name. Anything else is read as a clip, and a null clip is
                // ignored further down in PlayClip.
                if (first.type() == engine::lua::Type::String)
                  s.PlaySound(first.As<std::string>(), groupName.value_or(""));
                else s.PlaySound(first.As<std::shared_ptr<AudioClip>>());
              },
              "With a name and a group: plays the clip once on effects player 0, over what is playing. With a clip: "
              "makes it the "
              "player's clip and plays it.",
              {"soundNameOrClip", "groupName"})
      .Method("PlayBGM", &S::PlayBGM, "Plays a clip on the hall music player.", {"soundName", "group"})
      .Method("SlotPlayBGM", &S::SlotPlayBGM, "Plays a clip on the slot music player.", {"soundName", "group"})
      .Method("SlotPlayOneShot", &S::SlotPlayOneShot, "Plays a clip once on effects player 1, over what is playing.",
              {"soundName", "groupName"})
      .Method("PlaySoundPro",
              [](S& s, const std::string& name, const std::string& group, int index, std::optional<bool> loop) {
                // A Loop that is left out counts as false, and PlaySoundPro writes that to the
                // player, so looping from an earlier call does not carry over. The index is the
                // C++ one and starts at 0, unlike a usual Lua sequence.
                s.PlaySoundPro(name, group, index, loop.value_or(false));
              },
              "Plays a clip on effects player AudioIndex, looped when Loop is set.",
              {"soundName", "groupName", "AudioIndex", "Loop"})
      .Method("SlotPlaySound",
              [](S& s, const std::string& name, const std::string& group, int index, std::optional<bool> loop) {
                // The member called here forwards to PlaySoundPro, so a bad index is logged under
                // that name.
                s.SlotPlaySound(name, group, index, loop.value_or(false));
              },
              "The same as PlaySoundPro.", {"soundName", "groupName", "AudioIndex", "Loop"})
      .Method("CloseSoundPro", &S::CloseSoundPro, "Stops effects player AudioIndex.", {"AudioIndex"})
      .Method("SlotStopSoundPro", &S::SlotStopSoundPro, "Stops effects player AudioIndex when it exists.",
              {"AudioIndex"})
      .Method("CloseSound", &S::CloseSound, "Stops effects player 0.")
      .Method("CloseBGM", &S::CloseBGM, "Stops the hall music.")
      .Method("PauseBGM", &S::PauseBGM, "Pauses the hall music.")
      .Method("UnPauseBGM", &S::UnPauseBGM, "Resumes the hall music where it was paused.")
      .Method("SlotPauseBGM", &S::SlotPauseBGM, "Pauses the slot music.")
      .Method("SlotUnPauseBGM", &S::SlotUnPauseBGM, "Resumes the slot music.")
      .Method("PauseSlotSound", &S::PauseSlotSound, "Pauses effects players 1 to 3.")
      .Method("UnPauseSlotSound", &S::UnPauseSlotSound, "Resumes effects players 1 to 3.")
      .Method("GetBGMValue", &S::GetBGMValue, "The hall music player's current volume (0 when muted).")
      .Method("GetSlotBGMValue", &S::GetSlotBGMValue, "The slot music player's current volume.")
      .Method("SetBGMValue", &S::SetBGMValue, "Sets the hall music volume (heard unless music is muted).", {"val"})
      .Method("SetSlotBGMValue", &S::SetSlotBGMValue, "Sets the slot music volume (heard unless music is muted).",
              {"val"})
      .Method("SetSoundValue", &S::SetSoundValue,
              "Sets the effects volume on effects player 0 (unless effects are muted).", {"val"})
      .Method("SetSlotSoundValue", &S::SetSlotSoundValue,
              "Stores the slot effects volume and gives it to effects player index (unless muted).", {"val", "index"})
      .Method("CloseAllBGM", &S::CloseAllBGM, "Mutes the music (both music players at volume 0).")
      .Method("PlayAllBGM", &S::PlayAllBGM, "Unmutes the music: the players get BGMvolume and SlotBGMvolume.")
      .Method("CloseAllSound", &S::CloseAllSound, "Mutes the effects (every effects player at volume 0).")
      .Method("PlayAllSound", &S::PlayAllSound, "Unmutes the effects: every effects player gets Soundvolume.");
}
