/*
 * Plays clips on channels of the shared mixer, keeping one Voice per sound started. A channel can
 * pass to another sound, so a voice also stores a serial, and Owns tells whether the channel is
 * still its own. Channels are touched only after that check, made directly or by Prune, or right
 * after Start obtains them.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace engine::audio {

namespace {
// 0.5 gives 64 of 128; the clamp caps a one-shot scaled above full volume.
int MixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

AudioSource::~AudioSource() { Stop(); }

void AudioSource::Prune() {
  auto& system = AudioSystem::Get();
  std::erase_if(voices_, [&](const Voice& v) {
    if (!system.Owns(v.channel, v.serial)) return true;
    bool playing = false;
    // Mix_Playing also counts paused channels, so held voices survive pruning.
    system.Run([&] { playing = Mix_Playing(v.channel) != 0; });
    return !playing;
  });
}

void AudioSource::Start(const AudioClipPtr& clip, int loops, float scale, bool oneShot) {
  if (!clip || !clip->chunk()) return;  // nothing to hear (the clip's load logged why)
  uint64_t serial = 0;
  const int channel = AudioSystem::Get().StartChannel(clip->chunk(), loops, serial);
  if (channel < 0) return;
  const int volume = mute_ ? 0 : MixVolume(volume_ * scale);
  const bool paused = paused_;
  AudioSystem::Get().Run([&] {
    Mix_Volume(channel, volume);
    // A one-shot started during a pause is held too, until UnPause or Play.
    if (paused) Mix_Pause(channel);
  });
  voices_.push_back({channel, serial, scale, oneShot, clip});
}

void AudioSource::Play() {
  auto& system = AudioSystem::Get();
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.oneShot) return false;
    if (system.Owns(v.channel, v.serial)) system.Run([&] { Mix_HaltChannel(v.channel); });
    return true;
  });
  paused_ = false;
  Prune();
  // Play ends a pause for the held one-shots as well.
  for (const Voice& v : voices_) system.Run([&] { Mix_Resume(v.channel); });
  // For the mixer, -1 loops without end and 0 plays once.
  Start(clip_, loop_ ? -1 : 0, 1, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
  Prune();
  Start(clip, 0, volumeScale, true);
}

void AudioSource::Stop() {
  auto& system = AudioSystem::Get();
  for (const Voice& v : voices_)
    if (system.Owns(v.channel, v.serial)) system.Run([&] { Mix_HaltChannel(v.channel); });
  voices_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  Prune();
  paused_ = true;
  for (const Voice& v : voices_) AudioSystem::Get().Run([&] { Mix_Pause(v.channel); });
}

void AudioSource::UnPause() {
  Prune();
  paused_ = false;
  for (const Voice& v : voices_) AudioSystem::Get().Run([&] { Mix_Resume(v.channel); });
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  // Ended sounds are noticed only when someone asks, so this query has to prune.
  const_cast<AudioSource*>(this)->Prune();
  return !voices_.empty();
}

void AudioSource::ApplyVolume() {
  Prune();
  for (const Voice& v : voices_) {
    const int volume = mute_ ? 0 : MixVolume(volume_ * v.scale);
    AudioSystem::Get().Run([&] { Mix_Volume(v.channel, volume); });
  }
}

void AudioSource::SetVolume(float volume) {
  // clamp would let NaN through, hence the test first.
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyVolume();
}

}  // namespace engine::audio
