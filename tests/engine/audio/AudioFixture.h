#pragma once
// Sound without a speaker: the mixer on the disk driver, and synthesized WAV clips.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "support/TempDir.h"

namespace test {

// A mono 16-bit WAV at 44,100 Hz: a square wave of ±amplitude with a period of `period` frames,
// so every sample of the clip is heard at the same level.
inline std::string SquareWav(int frames, int16_t amplitude = 4000, int period = 100) {
  auto le = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
  };
  std::string w = "RIFF";
  le(w, 36 + uint32_t(frames) * 2, 4);
  w += "WAVEfmt ";
  le(w, 16, 4);
  le(w, 1, 2);  // PCM
  le(w, 1, 2);  // mono
  le(w, 44100, 4);
  le(w, 44100 * 2, 4);
  le(w, 2, 2);
  le(w, 16, 2);
  w += "data";
  le(w, uint32_t(frames) * 2, 4);
  for (int i = 0; i < frames; ++i) le(w, uint16_t(i % period < period / 2 ? amplitude : -amplitude), 2);
  return w;
}

// The disk driver's output: left-channel samples, starting at the first frame the mixer counted.
class DiskOutput {
 public:
  explicit DiskOutput(const std::string& file) {
    auto& system = engine::audio::AudioSystem::Get();
    system.Close();
    const std::string raw = ReadAll(file);  // the closed file starts at the mixer's first block
    const int64_t total = int64_t(raw.size()) / 4;
    EXPECT_LE(total, system.framesMixed());
    for (int64_t f = 0; f < total; ++f) {
      const auto* p = reinterpret_cast<const unsigned char*>(raw.data() + f * 4);
      left.push_back(int16_t(uint16_t(p[0] | (p[1] << 8))));
    }
  }
  // Frames of [from, to) that are not silent.
  int64_t Sounding(int64_t from, int64_t to) const {
    int64_t n = 0;
    for (int64_t f = from; f < to && f < int64_t(left.size()); ++f) n += left[size_t(f)] != 0;
    return n;
  }
  int Peak(int64_t from, int64_t to) const {
    int peak = 0;
    for (int64_t f = from; f < to && f < int64_t(left.size()); ++f)
      peak = std::max(peak, std::abs(int(left[size_t(f)])));
    return peak;
  }
  std::vector<int16_t> left;
};

class DiskAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine::audio::AudioSystem::Get().Open("disk", file)); }
  void TearDown() override { engine::audio::AudioSystem::Get().Close(); }
  int64_t Now() const { return engine::audio::AudioSystem::Get().framesMixed(); }
  void Advance(double seconds) { engine::audio::AudioSystem::Get().Advance(seconds); }
  DiskOutput Output() { return DiskOutput(file); }
  TempDir dir;
  std::string file = dir / "out.raw";
};

}  // namespace test
