/*
 * Checks playback by what the mixer really wrote. A test notes the mixer's frame count around each
 * action, advances the mixer, and then uses those counts as indices into the recorded samples.
 * Reading the recording closes the audio system, so it has to come after the last step that needs
 * the mixer. The last test opens the system itself to go through the choice of driver.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioLua.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Resources.h"
#include "engine/audio/AudioFixture.h"
#include "engine/lua/Api.h"
#include "engine/lua/Lua.h"
#include "support/LogCapture.h"

using namespace engine::audio;

namespace {

constexpr int kClip = 4410;  // 0.1 s
// Divides evenly by 2 and by 8, so scaled levels come out exact, and the largest sum used here, 40
// * 500 = 20000, still fits a 16-bit sample.
constexpr int kAmp = 4000;

class AudioMixTest : public test::DiskAudioTest {
 protected:
  // Needs an open audio system, since a clip is decoded for the current output and does not
  // outlive a reopen.
  AudioClipPtr Clip(int frames = kClip) { return AudioClip::Decode(test::SquareWav(frames, kAmp), "square"); }
};

TEST_F(AudioMixTest, OneShotSoundsForTheClipsLengthThenSilence) {
  auto clip = Clip();
  ASSERT_TRUE(clip->isValid());
  EXPECT_EQ(clip->frames(), kClip);
  AudioSource source;
  // Some silence first, so that the test can tell a sound starting exactly at the noted frame from
  // one that starts early.
  Advance(0.05);
  const int64_t start = Now();
  source.PlayOneShot(clip);
  EXPECT_TRUE(source.isPlaying());
  Advance(0.3);
  EXPECT_FALSE(source.isPlaying());
  auto out = Output();
  EXPECT_EQ(out.Sounding(0, start), 0);
  // A square wave has no zero samples, so the count of sounding frames must equal the clip's
  // length exactly. A gap or a late start would lower it.
  EXPECT_EQ(out.Sounding(start, start + kClip), kClip);
  EXPECT_EQ(out.Peak(start, start + kClip), kAmp);
  // 13230 frames are the 0.3 s advanced above.
  EXPECT_EQ(out.Sounding(start + kClip, start + 13230), 0);
}

TEST_F(AudioMixTest, OneShotsOverlapAndAddUp) {
  auto clip = Clip();
  AudioSource source;
  const int64_t start = Now();
  source.PlayOneShot(clip);
  source.PlayOneShot(clip);
  source.SetClip(clip);
  source.Play();  // the player's own clip does not cut the one-shots off
  Advance(0.2);
  auto out = Output();
  // All three start on the same frame, so their waves are in step and add up to 12000. A sound
  // that was cut off or started late would show here or in the count below.
  EXPECT_EQ(out.Peak(start, start + kClip), 3 * kAmp);
  EXPECT_EQ(out.Sounding(start, start + kClip), kClip);
  EXPECT_EQ(out.Sounding(start + kClip, start + 8820), 0);
}

TEST_F(AudioMixTest, LoopRepeatsUntilStopped) {
  AudioSource source;
  source.SetClip(Clip());
  source.SetLoop(true);
  const int64_t start = Now();
  source.Play();
  Advance(0.5);  // five lengths of the clip
  EXPECT_TRUE(source.isPlaying());
  const int64_t stop = Now();
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  Advance(0.2);
  auto out = Output();
  // Not one silent frame from start to stop, so the clip also joins its own beginning without a
  // gap.
  EXPECT_EQ(out.Sounding(start, stop), stop - start);
  // 8000 frames stay within the 0.2 s (8820 frames) mixed after the stop.
  EXPECT_EQ(out.Sounding(stop, stop + 8000), 0);
}

TEST_F(AudioMixTest, PauseHoldsTheSoundAndUnPauseContinuesWhereItStopped) {
  // 0.2 s of sound with a period of 60 frames, so that a resume at the wrong place shows as a
  // shifted wave.
  const std::string wav = test::SquareWav(8820, kAmp, 60);
  AudioSource source;
  source.SetClip(AudioClip::Decode(wav, "long"));
  const int64_t start = Now();
  source.Play();
  Advance(0.05);
  const int64_t paused = Now();
  source.Pause();
  // A paused player does not count as playing. Only isPaused tells it from a stopped one.
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  Advance(0.2);
  const int64_t resumed = Now();
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  Advance(0.3);
  auto out = Output();
  EXPECT_EQ(out.Sounding(paused, resumed), 0);
  // What was heard, put together, is the clip sample for sample.
  std::vector<int16_t> heard(out.left.begin() + start, out.left.begin() + paused);
  // The rest of the clip follows the resume directly. If 2205 frames were heard before the pause,
  // 8820 - 2205 = 6615 are left, which fits in the 0.3 s advanced.
  heard.insert(heard.end(), out.left.begin() + resumed, out.left.begin() + resumed + (8820 - (paused - start)));
  ASSERT_EQ(heard.size(), 8820u);
  // The assertion ends the test at the first wrong sample instead of reporting thousands.
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], (i % 60 < 30 ? kAmp : -kAmp)) << "frame " << i;
  EXPECT_EQ(out.Sounding(resumed + (8820 - (paused - start)), int64_t(out.left.size())), 0);
}

TEST_F(AudioMixTest, VolumeScalesAndMuteSilencesWhatIsPlaying) {
  // One second long, so neither player runs out during the 0.3 s of the test.
  auto clip = Clip(44100);
  AudioSource quiet, muted;
  quiet.SetVolume(0.5f);
  muted.SetMute(true);
  const int64_t start = Now();
  muted.SetClip(clip);
  muted.Play();
  EXPECT_TRUE(muted.isPlaying());  // a muted player keeps playing
  Advance(0.1);
  const int64_t second = Now();
  quiet.PlayOneShot(clip);
  Advance(0.1);
  const int64_t unmuted = Now();
  muted.SetMute(false);
  // Volume and mute act on sounds already playing, not just on the next one started.
  quiet.SetVolume(2.0f);  // clamped to 1
  EXPECT_EQ(quiet.volume(), 1.0f);
  Advance(0.1);
  auto out = Output();
  EXPECT_EQ(out.Sounding(start, second), 0);
  EXPECT_EQ(out.Peak(second, unmuted), kAmp / 2);
  // The two sounds began at different times, so their waves may be out of step and cancel to zero
  // in places. The peak is therefore checked, 4000 + 4000, and not the number of sounding frames.
  EXPECT_EQ(out.Peak(unmuted, unmuted + 4410), 2 * kAmp);
}

TEST_F(AudioMixTest, ClipsThatCannotLoadLogAndPlaySilence) {
  test::LogCapture log;
  // Pairs of the bytes and the clip's name. The last one is a real WAV cut inside its 44-byte
  // header.
  const std::vector<std::pair<std::string, std::string>> bad = {{"", "empty"},
                                                                {"not a sound at all", "text"},
                                                                {"short", "too short to say"},
                                                                {test::SquareWav(100).substr(0, 30), "cut short"}};
  AudioSource source;
  const int64_t start = Now();
  for (const auto& [bytes, name] : bad) {
    auto clip = AudioClip::Decode(bytes, name);
    // A failed decode still gives a clip object, only an invalid one, and the player accepts it
    // without starting anything.
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->isValid()) << name;
    EXPECT_TRUE(log.Contains("Audio->clip '" + name + "'", engine::LogType::Error)) << name;
    source.SetClip(clip);
    source.Play();
    source.PlayOneShot(clip);
    EXPECT_FALSE(source.isPlaying());
  }
  auto missing = AudioClip::LoadResource("no/such/sound");
  EXPECT_FALSE(missing->isValid());
  EXPECT_TRUE(log.Contains("no sound 'no/such/sound'", engine::LogType::Error));
  // A null clip is accepted as well and adds no sound.
  source.PlayOneShot(nullptr);
  Advance(0.1);
  EXPECT_EQ(Output().Sounding(start, Now()), 0);
}

TEST_F(AudioMixTest, ManyOverlappingOneShotsAllPlay) {
  auto clip = Clip();
  AudioSource source;
  const int64_t start = Now();
  for (int i = 0; i < 40; ++i) source.PlayOneShot(clip, 0.125f);  // more than the first set of channels
  Advance(0.2);
  auto out = Output();
  // Each one-shot adds 4000 / 8 = 500, so a single dropped one would lower the peak from 20000 to
  // 19500.
  EXPECT_EQ(out.Peak(start, start + kClip), 40 * (kAmp / 8));
}

TEST_F(AudioMixTest, ScriptsPlayClipsOnPlayers) {
  engine::lua::Api api;
  RegisterAudioLua(api);
  engine::lua::State L;
  api.Install(L);
  // The WAV goes in as a script string. It contains zero bytes, which Lua strings can hold.
  L.SetGlobal("wav", test::SquareWav(kClip, kAmp));
  const int64_t start = Now();
  auto r = L.DoString(R"(
    local E = host.engine
    local clip = E.AudioClip.Decode(wav, "tone")
    player = E.AudioSource.New()
    player.volume = 0.5
    player:PlayOneShot(clip)
    player:PlayOneShot(clip, 2)
    return clip.isValid, clip.length, player.isPlaying, E.Audio.driver
  )");
  EXPECT_TRUE(r[0].As<bool>());
  EXPECT_DOUBLE_EQ(r[1].As<double>(), 0.1);
  EXPECT_TRUE(r[2].As<bool>());
  EXPECT_EQ(r[3].ToString(), "disk");
  Advance(0.2);
  EXPECT_FALSE(L.DoString("return player.isPlaying")[0].As<bool>());
  auto out = Output();
  // The one-shot's own volume multiplies the player's: 0.5 * 1 gives 2000 and 0.5 * 2 gives 4000,
  // in step with each other.
  EXPECT_EQ(out.Peak(start, start + kClip), kAmp / 2 + kAmp);
}

}  // namespace

namespace {

TEST(AudioDrivers, TheSettingChoosesTheOutputAndUnknownNamesFallBackToDummy) {
  auto& system = AudioSystem::Get();
  test::LogCapture log;
  ASSERT_TRUE(system.Open("dummy"));
  EXPECT_EQ(system.driver(), "dummy");
  EXPECT_TRUE(AudioClip::Decode(test::SquareWav(100), "t")->isValid());
  // An unknown name still opens successfully. Only the log and the driver's name tell of the
  // fallback.
  ASSERT_TRUE(system.Open("speaker-of-doom"));
  EXPECT_EQ(system.driver(), "dummy");
  EXPECT_TRUE(log.Contains("unknown audio.driver 'speaker-of-doom'", engine::LogType::Error));
  test::TempDir dir;
  auto clip = AudioClip::Decode(test::SquareWav(100), "t");
  // Nothing here creates "sub", so opening the output has to make the folder.
  ASSERT_TRUE(system.Open("disk", dir / "sub/out.raw"));  // the driver changes on a reopen
  EXPECT_EQ(system.driver(), "disk");
  EXPECT_FALSE(clip->isValid());  // decoded for the earlier output
  AudioSource source;
  source.PlayOneShot(clip);  // silence, no crash
  // A clip decoded after the reopen plays. Its level of 1000 is the only sound expected, as the
  // stale clip adds nothing.
  source.PlayOneShot(AudioClip::Decode(test::SquareWav(100, 1000), "t"));
  const int64_t start = system.framesMixed();
  system.Advance(0.02);
  test::DiskOutput out(dir / "sub/out.raw");
  EXPECT_EQ(out.Sounding(start, start + 100), 100);
  EXPECT_EQ(out.Peak(start, start + 100), 1000);
  // Reading the recording above closed the system.
  EXPECT_FALSE(system.isOpen());
}

}  // namespace
