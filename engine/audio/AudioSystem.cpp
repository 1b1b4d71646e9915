#include "engine/audio/AudioSystem.h"

#include <SDL_error.h>
#include <SDL_hints.h>
#include <SDL_log.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/base/Debug.h"
#include "engine/base/Paths.h"
#include "engine/base/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine::audio {

namespace {
constexpr int kBlockFrames = 512;
constexpr int kBytesPerFrame = 2 * AudioSystem::kChannels;
constexpr int kStartChannels = 32;
// How long the main thread waits for the mixer's thread before it gives up on the pacing.
constexpr auto kMixerWait = std::chrono::seconds(5);
}  // namespace

AudioSystem& AudioSystem::Get() {
  // Never destroyed: a mixer thread may still wait in it while the process ends.
  static AudioSystem* system = new AudioSystem();
  return *system;
}

// On the mixer's thread after every mixed block. With the disk driver it holds the thread here
// (between two blocks) until the main thread grants more sound, running the mixer operations
// the main thread hands over meanwhile.
void AudioSystem::PostMix(void* self, uint8_t*, int len) {
  auto& s = *static_cast<AudioSystem*>(self);
  std::unique_lock lk(s.m_);
  s.mixed_ += len / kBytesPerFrame;
  s.cv_.notify_all();
  while (s.gated_) {
    if (!s.tasks_.empty()) {
      Task* t = s.tasks_.front();
      s.tasks_.pop_front();
      t->started = true;
      lk.unlock();
      (*t->fn)();
      lk.lock();
      t->done = true;
      s.cv_.notify_all();
      continue;
    }
    if (s.mixed_ < s.budget_) return;
    s.cv_.wait(lk);
  }
}

bool AudioSystem::OpenDevice(const std::string& driver, const std::string& diskFile) {
  if (driver == "disk") {
    // The disk driver reads these when the device opens; no delay: the pacing is ours.
    setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // SDL warns on stderr that it writes to a file; the log line below says so.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
  }
  // The hint keeps the driver when the mixer starts SDL's audio itself.
  if (driver == "system") SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  else SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
  if (SDL_AudioInit(driver == "system" ? nullptr : driver.c_str()) != 0) {
    Debug::LogError("Audio->the " + driver + " sound output did not start: " + SDL_GetError());
    return false;
  }
  {
    std::lock_guard lk(m_);
    gated_ = driver == "disk";
    mixed_ = 0;
    budget_ = 0;
  }
  Mix_SetPostMix(&AudioSystem::PostMix, this);
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16LSB, kChannels, kBlockFrames, nullptr, 0) != 0) {
    Debug::LogError("Audio->the " + driver + " sound output did not open: " + Mix_GetError());
    Ungate();
    SDL_AudioQuit();
    return false;
  }
  // The hook set before the open stays (setting it now could wait on a parked mixer thread).
  if (gated_) {
    // Until the first block is out the count of mixed frames still moves on its own.
    std::unique_lock lk(m_);
    if (!cv_.wait_for(lk, kMixerWait, [&] { return mixed_ > 0; })) {
      Debug::LogError("Audio->the disk sound output does not mix");
      lk.unlock();
      Ungate();
      Mix_CloseAudio();
      SDL_AudioQuit();
      return false;
    }
  }
  return true;
}

bool AudioSystem::Open(const std::string& requested, const std::string& diskFileIn) {
  Close();
  std::string driver = requested.empty() || requested == "auto" ? (windowed_ ? "system" : "dummy") : requested;
  if (driver != "system" && driver != "dummy" && driver != "disk") {
    Debug::LogError("Audio->unknown audio.driver '" + requested + "' (auto, system, dummy or disk): using dummy");
    driver = "dummy";
  }
  std::string diskFile = diskFileIn;
  if (driver == "disk") {
    if (diskFile.empty()) diskFile = "audio_out.raw";
    std::filesystem::path p(diskFile);
    if (p.is_relative()) p = std::filesystem::path(Paths::PersistentDataPath()) / p;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    diskFile = p.string();
  }
  Mix_Init(MIX_INIT_OGG);
  bool ok = OpenDevice(driver, diskFile);
  if (!ok && driver != "dummy") {
    driver = "dummy";
    ok = OpenDevice(driver, {});
  }
  if (!ok) return false;
  open_ = true;
  driver_ = driver;
  diskFile_ = driver == "disk" ? diskFile : "";
  ++generation_;
  pending_ = 0;
  Run([] { Mix_AllocateChannels(kStartChannels); });
  channelSerial_.assign(kStartChannels, 0);
  Debug::Log("Audio->sound output: " + driver_ + (diskFile_.empty() ? "" : " (" + diskFile_ + ")"));
  return true;
}

bool AudioSystem::EnsureOpen() {
  if (open_) return true;
  return Open(Settings::GetString("audio.driver", "auto"), Settings::GetString("audio.disk_file", ""));
}

void AudioSystem::Ungate() {
  std::lock_guard lk(m_);
  gated_ = false;  // operations still queued are run by their callers
  cv_.notify_all();
}

void AudioSystem::Close() {
  if (!open_) return;
  Run([] { Mix_HaltChannel(-1); });
  Ungate();
  Mix_CloseAudio();
  Mix_SetPostMix(nullptr, nullptr);  // after the close: every block written was counted
  SDL_AudioQuit();
  open_ = false;
  driver_.clear();
  diskFile_.clear();
  channelSerial_.clear();
}

int64_t AudioSystem::framesMixed() const {
  std::lock_guard lk(m_);
  return mixed_;
}

void AudioSystem::Run(const std::function<void()>& fn) {
  std::unique_lock lk(m_);
  if (!open_ || !gated_) {
    lk.unlock();
    fn();
    return;
  }
  Task task{&fn};
  tasks_.push_back(&task);
  cv_.notify_all();
  if (!cv_.wait_for(lk, kMixerWait, [&] { return task.done || !gated_; })) {
    Debug::LogError("Audio->the mixer's thread does not answer: sound is no longer paced by the frame clock");
    gated_ = false;
    cv_.notify_all();
  }
  if (!task.done) {
    if (task.started) {
      cv_.wait(lk, [&] { return task.done; });
      return;
    }
    std::erase(tasks_, &task);
    lk.unlock();
    fn();
  }
}

void AudioSystem::Advance(double seconds) {
  if (!open_ || !(seconds > 0) || !std::isfinite(seconds)) return;
  std::unique_lock lk(m_);
  if (!gated_) return;
  pending_ += seconds * kFrequency;
  const auto whole = static_cast<int64_t>(pending_);
  pending_ -= double(whole);
  budget_ += whole;
  cv_.notify_all();
  if (!cv_.wait_for(lk, kMixerWait, [&] { return mixed_ >= budget_ || !gated_; })) {
    Debug::LogError("Audio->the mixer's thread does not answer: sound is no longer paced by the frame clock");
    gated_ = false;
    cv_.notify_all();
  }
}

void AudioSystem::Install() {
  auto& app = Application::Instance();
  if (hook_) app.RemoveFrameEndHook(hook_);
  hook_ = app.AddFrameEndHook([this] { Advance(Time::unscaledDeltaTime()); });
}

int AudioSystem::StartChannel(void* chunk, int loops, uint64_t& serial) {
  if (!open_ || !chunk) return -1;
  int channel = -1;
  Run([&] {
    channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loops);
    if (channel < 0) {  // every channel busy: twice as many
      const int n = Mix_AllocateChannels(-1);
      Mix_AllocateChannels(n * 2);
      channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loops);
    }
  });
  if (channel < 0) {
    Debug::LogError(std::string("Audio->a sound could not start: ") + Mix_GetError());
    return -1;
  }
  if (size_t(channel) >= channelSerial_.size()) channelSerial_.resize(size_t(channel) + 1, 0);
  serial = nextSerial_++;
  channelSerial_[size_t(channel)] = serial;
  return channel;
}

bool AudioSystem::Owns(int channel, uint64_t serial) const {
  return open_ && channel >= 0 && size_t(channel) < channelSerial_.size() && channelSerial_[size_t(channel)] == serial;
}

}  // namespace engine::audio
