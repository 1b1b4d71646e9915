// The runner's sound on the disk driver: a stepped run writes the mixed sound of its game time,
// the same bytes every run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/RunReelhost.h"
#include "engine/audio/AudioFixture.h"

namespace {

TEST(SoundRun, ASteppedRunWritesItsSoundTheSameEveryTime) {
  test::TempDir dir;
  test::WriteAll(dir / "pkg/Resources/snd/beep.wav", test::SquareWav(4410, 4000));
  test::WriteAll(dir / "gate.lua", R"(
local S = host.SoundManager.Instance
host.LoadManager.Instance:SetTableMsg("g", { beep = { id = "beep", path = "snd/beep", isLocal = true, type = "audio" } })
S:PlayBGM("beep", "g")
S:PlaySound("beep", "g")
)");
  std::string sound[2];
  for (int i = 0; i < 2; ++i) {
    const std::string data = dir / ("data" + std::to_string(i));
    auto r = test::Reelhost(dir, "--config /dev/null --package-dir " + (dir / "pkg") + " --data-dir " + data +
                                     " --enter-gate " + (dir / "gate.lua") +
                                     " --step 0.02 --seconds 1 --fail-on-script-error --set audio.driver=disk");
    ASSERT_EQ(r.code, 0) << r.err;
    sound[i] = test::ReadAll(data + "/audio_out.raw");
  }
  // One second of 16-bit stereo (whole mixer blocks), the music looping under the one-shot.
  EXPECT_GE(sound[0].size(), 44100u * 4);
  EXPECT_LT(sound[0].size(), 46000u * 4);
  EXPECT_EQ(sound[0], sound[1]);
  int64_t loud = 0;
  for (size_t f = 0; f + 1 < sound[0].size(); f += 4) {
    const auto s = int16_t(uint16_t(uint8_t(sound[0][f]) | (uint8_t(sound[0][f + 1]) << 8)));
    loud += std::abs(int(s)) > 7900;  // the mixer may soften a sound's last frames slightly
  }
  EXPECT_EQ(loud, 4410);  // the one-shot over the first length of the music
}

}  // namespace
