// The demo's sounds and the hall's settings pop-up, played through headless on the stepped clock
// with the sound written to disk: the music and the spin are heard, the music switch silences
// the music, and the restart button brings a fresh hall.
#include <gtest/gtest.h>

#include <string>

#include "app/RunReelhost.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderFixture.h"

namespace demo_settings_test {

// Runs a shipped playthrough of the demo; returns the run's log.
std::string Play(const test::TempDir& dir, const std::string& playthrough) {
  const std::string demo = std::string(REEL_SOURCE_DIR) + "/games/demo";
  auto r = test::Reelhost(dir, "--config /dev/null --run-mode EditorLocalTest --package-dir " + demo + " --data-dir " +
                                   (dir / "data") + " --log-file " + (dir / "run.log") +
                                   " --log-level info --step 0.05 --seconds 60 --screen 360x640"
                                   " --set audio.driver=disk --playthrough " +
                                   demo + "/playthroughs/" + playthrough + " --playthrough-out " + (dir / "shots"));
  const std::string log = test::ReadAll(dir / "run.log");
  EXPECT_EQ(r.code, 0) << r.err << log;
  return log;
}

int16_t Sample(const std::string& raw, size_t frame, int channel) {
  const size_t at = frame * 4 + size_t(channel) * 2;
  return int16_t(uint16_t(uint8_t(raw[at]) | (uint8_t(raw[at + 1]) << 8)));
}

TEST(DemoSettings, MusicPlaysUntilSwitchedOffAndThePopUpLooksRight) {
  test::TempDir dir;
  const std::string log = Play(dir, "settings.lua");
  EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
  const std::string raw = test::ReadAll(dir / "data/audio_out.raw");
  const size_t frames = raw.size() / 4;
  ASSERT_GT(frames, 44100u * 5);
  // Heard: the loop in the hall and the spin over it (at least a second and a half of sound).
  size_t heard = 0;
  for (size_t f = 0; f < frames; ++f) heard += Sample(raw, f, 0) != 0 || Sample(raw, f, 1) != 0;
  EXPECT_GT(heard, 44100u * 3 / 2);
  // The music is off and the effects are over: the last second is silent.
  size_t tailLoud = 0;
  for (size_t f = frames - 44100; f < frames; ++f) tailLoud += Sample(raw, f, 0) != 0 || Sample(raw, f, 1) != 0;
  EXPECT_EQ(tailLoud, 0u);

  auto shot = engine::Texture2D::LoadImage(test::ReadAll(dir / "shots/settings.png"));
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "demo_settings", 6, 200);
}

TEST(DemoSettings, RestartBringsAFreshHall) {
  test::TempDir dir;
  const std::string log = Play(dir, "restart.lua");
  EXPECT_EQ(log.find("[Exception]"), std::string::npos) << log;  // nothing of the old hall runs on
  size_t shown = 0;
  for (size_t at = log.find("hall: shown"); at != std::string::npos; at = log.find("hall: shown", at + 1)) ++shown;
  EXPECT_EQ(shown, 2u) << log;
}

}  // namespace demo_settings_test
