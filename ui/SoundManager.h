#pragma once
// Music and sound effects on a fixed set of players: effects players (0 general, 1 slot
// one-shots, 1–3 slot players paused together, any index for the scripts' own effects) and
// music players (0 hall, 1 slot). Clips load by resource name through LoadManager. Two music
// volumes, an effects volume and two mute switches, all through the players' volumes: a clip
// started while muted plays silently. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

class SoundManager : public engine::Behaviour {
 public:
  using Player = std::shared_ptr<engine::audio::AudioSource>;
  static constexpr int kSoundPlayers = 8;  // effects players
  static constexpr int kBGMPlayers = 2;    // music players (they loop)

  SoundManager();
  ~SoundManager() override;
  static SoundManager* Instance() { return instance; }

  std::vector<Player> SoundSource;
  std::vector<Player> BGMSource;
  float BGMvolume = 1;
  float SlotBGMvolume = 1;
  bool isAllBGMPlay = true;
  float Soundvolume = 1;
  float SlotSoundvolume = 1;
  bool isAllSoundPlay = true;

  // The clip of a resource name in a group ("audio" type); null (with an error line) when it
  // cannot be loaded. Decoded clips are kept while their asset is the one the group gives.
  engine::audio::AudioClipPtr LoadClip(const std::string& soundName, const std::string& groupName);

  void PlaySound(const std::string& soundName, const std::string& groupName);
  void PlaySound(const engine::audio::AudioClipPtr& clip);
  void PlayBGM(const std::string& soundName, const std::string& group);
  void SlotPlayBGM(const std::string& soundName, const std::string& group);
  void SlotPlayOneShot(const std::string& soundName, const std::string& groupName);
  void PlaySoundPro(const std::string& soundName, const std::string& groupName, int AudioIndex, bool Loop = false);
  void SlotPlaySound(const std::string& soundName, const std::string& groupName, int AudioIndex, bool Loop = false);
  void CloseSoundPro(int AudioIndex);
  void SlotStopSoundPro(int AudioIndex);
  void CloseSound();
  void CloseBGM();
  void PauseBGM();
  void UnPauseBGM();
  void SlotPauseBGM();
  void SlotUnPauseBGM();
  void PauseSlotSound();
  void UnPauseSlotSound();
  float GetBGMValue() const;
  float GetSlotBGMValue() const;

  void SetBGMValue(float val);
  void SetSlotBGMValue(float val);
  void SetSoundValue(float val);
  void SetSlotSoundValue(float val, int index);
  void CloseAllBGM();
  void PlayAllBGM();
  void CloseAllSound();
  void PlayAllSound();

  // The effects / music player of an index; null (with an error line naming `op`) when there
  // is none.
  engine::audio::AudioSource* Effects(int index, const char* op) const;
  engine::audio::AudioSource* Music(int index) const;

 private:
  static SoundManager* instance;
  struct Cached {
    std::weak_ptr<engine::Asset> asset;
    engine::audio::AudioClipPtr clip;
  };
  std::map<std::string, Cached> clips_;
};
