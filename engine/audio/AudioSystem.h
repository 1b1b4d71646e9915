#pragma once
// The mixer (SDL_mixer) and its output: 44,100 Hz, 16-bit stereo. Drivers, the setting
// `audio.driver`:
//   "auto"   (default) the system's sound output when a window is open, else "dummy";
//   "system" the system's sound output;
//   "dummy"  mixed and thrown away at the pace of real time;
//   "disk"   the mixed output written as raw 16-bit little-endian stereo to a file
//            (`audio.disk_file`, default "audio_out.raw" in the data folder). Mixing then
//            follows the frame clock exactly: each frame lets the mixer produce the frame's
//            unscaled time of sound and waits for it, so a stepped run writes the same file on
//            any machine.
// The mixer opens on first use (or Open); a driver that cannot start falls back to "dummy"
// with an error line, and without any output clips still load and players still work: silence.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine::audio {

class AudioSource;

class AudioSystem {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 2;

  static AudioSystem& Get();

  // Opens the mixer on a driver ("" or "auto" as above); closes what was open. False (with an
  // error line) when no output could start at all.
  bool Open(const std::string& driver, const std::string& diskFile = {});
  // "auto" picks the system's output while this is set (the runner sets it with a window).
  void SetWindowed(bool windowed) { windowed_ = windowed; }
  // Opens from the settings unless open; whether the mixer is usable.
  bool EnsureOpen();
  // Stops every sound and closes the output (the disk file is complete afterwards).
  void Close();

  bool isOpen() const { return open_; }
  // The driver in use: "system", "dummy" or "disk"; "" when closed.
  const std::string& driver() const { return driver_; }
  const std::string& diskFile() const { return diskFile_; }
  // Sample frames mixed since Open.
  int64_t framesMixed() const;
  // Opens counted from 1; clips decoded for an earlier open are no longer valid.
  uint64_t generation() const { return generation_; }

  // "disk": lets the mixer produce `seconds` more of sound and waits until it has. Other
  // drivers run on their own.
  void Advance(double seconds);
  // Calls Advance with every frame's unscaled time (again after Application::Reset).
  void Install();

  // Runs a mixer operation so that it takes effect between two mixed blocks ("disk": on the
  // mixer's thread, while the main thread waits).
  void Run(const std::function<void()>& fn);

  // Channel bookkeeping of the players.
  int StartChannel(void* chunk, int loops, uint64_t& serial);
  bool Owns(int channel, uint64_t serial) const;

 private:
  AudioSystem() = default;
  static void PostMix(void* self, uint8_t* stream, int len);
  bool OpenDevice(const std::string& driver, const std::string& diskFile);
  void Ungate();

  struct Task {
    const std::function<void()>* fn;
    bool started = false;
    bool done = false;
  };

  bool open_ = false;
  bool windowed_ = false;
  std::string driver_, diskFile_;
  uint64_t generation_ = 0;
  int hook_ = 0;
  double pending_ = 0;
  std::vector<uint64_t> channelSerial_;
  uint64_t nextSerial_ = 1;

  mutable std::mutex m_;
  std::condition_variable cv_;
  bool gated_ = false;
  int64_t mixed_ = 0;
  int64_t budget_ = 0;
  std::deque<Task*> tasks_;
};

}  // namespace engine::audio
