#pragma once
// A sound player: one clip played (and looped) at a time, any number of overlapping one-shots,
// volume, mute, pause and resume. Its sounds stop when it is destroyed. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

class AudioSource {
 public:
  AudioSource() = default;
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  const AudioClipPtr& clip() const { return clip_; }
  // Takes effect on the next Play; the sound already playing goes on.
  void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  // Whether Play repeats the clip; takes effect on the next Play.
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // 0 to 1 (clamped); applies at once to everything the player is playing.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // A muted player keeps playing, silently.
  bool mute() const { return mute_; }
  void SetMute(bool mute);

  // Plays the clip from its start (looped when loop is set), cutting off the player's previous
  // clip, not its one-shots. Without a clip, nothing.
  void Play();
  // Plays a clip once over whatever the player is playing, at volume × volumeScale.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
  // Stops the clip and the one-shots.
  void Stop();
  // Holds every sound of the player where it is; UnPause continues from there.
  void Pause();
  void UnPause();

  // Whether anything of the player is sounding (false while paused).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

 private:
  struct Voice {
    int channel;
    uint64_t serial;
    float scale;
    bool oneShot;
    AudioClipPtr clip;  // kept while it sounds
  };
  void Start(const AudioClipPtr& clip, int loops, float scale, bool oneShot);
  void ApplyVolume();
  void Prune();

  AudioClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool mute_ = false;
  bool paused_ = false;
  std::vector<Voice> voices_;
};

}  // namespace engine::audio
