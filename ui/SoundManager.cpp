/*
 * Owns a set of effects players and a set of music players and sends each request to one of them
 * by index. Playing by name goes through LoadClip, which reuses a decoded clip as long as it
 * belongs to the same asset; the clip is then either laid over what is playing or made the
 * player's own. The wanted volumes are kept in fields apart from the players' actual ones, so
 * muting sets the players to 0 and unmuting restores them from the fields. Effects logs a bad
 * index, while Music just returns null.
 */
#include "ui/SoundManager.h"

#include "content/LoadManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Debug.h"

using engine::audio::AudioClip;
using engine::audio::AudioClipPtr;
using engine::audio::AudioSource;

SoundManager* SoundManager::instance = nullptr;

SoundManager::SoundManager() {
  instance = this;
  for (int i = 0; i < kSoundPlayers; ++i) SoundSource.push_back(std::make_shared<AudioSource>());
  for (int i = 0; i < kBGMPlayers; ++i) {
    BGMSource.push_back(std::make_shared<AudioSource>());
    BGMSource.back()->SetLoop(true);  // music players repeat their clip
  }
}

SoundManager::~SoundManager() {
  // A manager made later takes instance over, so only the registered one may clear it.
  if (instance == this) instance = nullptr;
}

// The asset is requested on every call, even for a cached clip, because the cache entry counts
// only if it was made from that very asset. A failed load or decode gives null, which the callers
// treat as nothing to play.
AudioClipPtr SoundManager::LoadClip(const std::string& soundName, const std::string& groupName) {
  LoadManager* loader = LoadManager::Instance();
  auto asset = loader ? loader->Load(soundName, groupName, "audio") : nullptr;
  if (!asset) {
    engine::Debug::LogError("SoundManager->no sound '" + soundName + "' in group '" + groupName + "'");
    return nullptr;
  }
  // The line break keeps pairs apart that would otherwise join to the same text, such as "ab" with
  // "c" and "a" with "bc".
  const std::string key = groupName + "\n" + soundName;
  auto it = clips_.find(key);
  // The entry refers to its asset weakly. Once the asset has been released and loaded again, lock
  // no longer yields the same object, so a new clip is decoded and replaces the entry.
  if (it != clips_.end() && it->second.asset.lock() == asset && it->second.clip->isValid()) return it->second.clip;
  auto clip = AudioClip::FromAsset(asset);
  if (!clip || !clip->isValid()) return nullptr;  // the decoder logged why
  clips_[key] = {asset, clip};
  return clip;
}

AudioSource* SoundManager::Effects(int index, const char* op) const {
  if (index >= 0 && size_t(index) < SoundSource.size() && SoundSource[size_t(index)])
    return SoundSource[size_t(index)].get();
  // The size is made an int before 1 is subtracted, since an unsigned 0 would wrap around for an
  // empty list.
  engine::Debug::LogError(std::string("SoundManager->") + op + ": no effects player " + std::to_string(index) +
                          " (0 to " + std::to_string(int(SoundSource.size()) - 1) + ")");
  return nullptr;
}

AudioSource* SoundManager::Music(int index) const {
  if (index >= 0 && size_t(index) < BGMSource.size()) return BGMSource[size_t(index)].get();
  return nullptr;
}

namespace {
void PlayClip(AudioSource* player, const AudioClipPtr& clip) {
  // A clip that failed to load leaves the player as it was, with its present sound still going.
  if (!player || !clip) return;
  player->SetClip(clip);
  player->Play();
}
}  // namespace

void SoundManager::PlaySound(const std::string& soundName, const std::string& groupName) {
  // The player is checked first, so a missing one costs no load.
  if (AudioSource* p = Effects(0, "PlaySound"))
    if (auto clip = LoadClip(soundName, groupName)) p->PlayOneShot(clip);
}

void SoundManager::PlaySound(const AudioClipPtr& clip) { PlayClip(Effects(0, "PlaySound"), clip); }

void SoundManager::PlayBGM(const std::string& soundName, const std::string& group) {
  // The player already loops from the constructor, so only the clip has to be set.
  if (AudioSource* p = Music(0)) PlayClip(p, LoadClip(soundName, group));
}

void SoundManager::SlotPlayBGM(const std::string& soundName, const std::string& group) {
  if (AudioSource* p = Music(1)) PlayClip(p, LoadClip(soundName, group));
}

void SoundManager::SlotPlayOneShot(const std::string& soundName, const std::string& groupName) {
  if (AudioSource* p = Effects(1, "SlotPlayOneShot"))
    if (auto clip = LoadClip(soundName, groupName)) p->PlayOneShot(clip);
}

void SoundManager::PlaySoundPro(const std::string& soundName, const std::string& groupName, int AudioIndex, bool Loop) {
  AudioSource* p = Effects(AudioIndex, "PlaySoundPro");
  if (!p) return;
  // The loop flag stays on the player between sounds, so it is written each time, false included.
  p->SetLoop(Loop);
  PlayClip(p, LoadClip(soundName, groupName));
}

void SoundManager::SlotPlaySound(const std::string& soundName, const std::string& groupName, int AudioIndex,
                                 bool Loop) {
  PlaySoundPro(soundName, groupName, AudioIndex, Loop);
}

void SoundManager::CloseSoundPro(int AudioIndex) {
  if (AudioSource* p = Effects(AudioIndex, "CloseSoundPro")) p->Stop();
}

void SoundManager::SlotStopSoundPro(int AudioIndex) {
  if (AudioSource* p = Effects(AudioIndex, "SlotStopSoundPro")) p->Stop();
}

void SoundManager::CloseSound() {
  if (AudioSource* p = Effects(0, "CloseSound")) p->Stop();
}

void SoundManager::CloseBGM() {
  if (AudioSource* p = Music(0)) p->Stop();
}

void SoundManager::PauseBGM() {
  if (AudioSource* p = Music(0)) p->Pause();
}

void SoundManager::UnPauseBGM() {
  if (AudioSource* p = Music(0)) p->UnPause();
}

void SoundManager::SlotPauseBGM() {
  if (AudioSource* p = Music(1)) p->Pause();
}

void SoundManager::SlotUnPauseBGM() {
  if (AudioSource* p = Music(1)) p->UnPause();
}

// The range is tested here and not through Effects, so a shorter player list is passed over
// without error logs.
void SoundManager::PauseSlotSound() {
  for (int i = 1; i <= 3; ++i)
    if (size_t(i) < SoundSource.size() && SoundSource[size_t(i)]) SoundSource[size_t(i)]->Pause();
}

void SoundManager::UnPauseSlotSound() {
  for (int i = 1; i <= 3; ++i)
    if (size_t(i) < SoundSource.size() && SoundSource[size_t(i)]) SoundSource[size_t(i)]->UnPause();
}

// Reads the player and not BGMvolume, which keeps the chosen setting through a mute.
float SoundManager::GetBGMValue() const {
  const AudioSource* p = Music(0);
  return p ? p->volume() : 0;
}

float SoundManager::GetSlotBGMValue() const {
  const AudioSource* p = Music(1);
  return p ? p->volume() : 0;
}

void SoundManager::SetBGMValue(float val) {
  BGMvolume = val;
  if (isAllBGMPlay)
    if (AudioSource* p = Music(0)) p->SetVolume(val);
}

void SoundManager::SetSlotBGMValue(float val) {
  SlotBGMvolume = val;
  if (isAllBGMPlay)
    if (AudioSource* p = Music(1)) p->SetVolume(val);
}

void SoundManager::SetSoundValue(float val) {
  Soundvolume = val;
  if (isAllSoundPlay)
    if (AudioSource* p = Effects(0, "SetSoundValue")) p->SetVolume(val);
}

// One stored value serves all indices, so the last call decides it. While muted the index is not
// looked at.
void SoundManager::SetSlotSoundValue(float val, int index) {
  SlotSoundvolume = val;
  if (isAllSoundPlay)
    if (AudioSource* p = Effects(index, "SetSlotSoundValue")) p->SetVolume(val);
}

// Only the players' volume changes: the music runs on unheard, and the stored volumes stay for
// PlayAllBGM.
void SoundManager::CloseAllBGM() {
  isAllBGMPlay = false;
  for (int i = 0; i < 2; ++i)
    if (AudioSource* p = Music(i)) p->SetVolume(0);
}

void SoundManager::PlayAllBGM() {
  isAllBGMPlay = true;
  if (AudioSource* p = Music(0)) p->SetVolume(BGMvolume);
  if (AudioSource* p = Music(1)) p->SetVolume(SlotBGMvolume);
}

// Sounds already playing are silenced but not stopped. With the flag off, the effects setters
// store their values without reaching a player.
void SoundManager::CloseAllSound() {
  isAllSoundPlay = false;
  for (const Player& p : SoundSource)
    if (p) p->SetVolume(0);
}

void SoundManager::PlayAllSound() {
  // The flag returns together with the volumes, so later setter calls are heard again.
  isAllSoundPlay = true;
  for (const Player& p : SoundSource)
    if (p) p->SetVolume(Soundvolume);
}
