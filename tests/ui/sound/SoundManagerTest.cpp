/*
 * Checks the sound manager by the samples it really produces. The audio system writes its mix to a
 * file, Advance moves sound time forward by hand, and Now gives the position in frames. Tests note
 * positions around their calls, then read the file back and measure the peak and the number of
 * sounding frames between them. Players' volumes, loop flags and log lines are checked directly,
 * and the last test makes the same calls from Lua.
 */
#include <gtest/gtest.h>

#include "content/LoadManager.h"
#include "content/StaticData.h"
#include "engine/audio/AudioFixture.h"
#include "engine/audio/AudioLua.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFile.h"
#include "lua/LuaFixture.h"
#include "support/LogCapture.h"
#include "ui/SoundLua.h"
#include "ui/SoundManager.h"

using namespace engine;

namespace {

const std::string kKey = "Hd3uFz8mTc6jWs1N";
// Clip length in frames: 0.1 s at 44100 frames per second.
constexpr int kClip = 4410;
// The level of a single clip at full volume. Overlapping clips add up, so a peak of 3 × 4000 =
// 12000 means three are playing together.
constexpr int kAmp = 4000;

// A sound manager in the start scene, its clips in the bundle "sfx.abpack" of group "snd":
// "spin" and "win" (0.1 s), "music" (0.1 s, the music players loop it) and "junk" (not audio).
class SoundManagerTest : public test::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    // Opened before any sound plays, so that the file starts with the mix and positions from Now()
    // can index it directly.
    ASSERT_TRUE(audio::AudioSystem::Get().Open("disk", out));
    // Loaded bundles are shared by the whole process; one left by an earlier test could answer for
    // this test's file.
    AssetBundle::UnloadAllAssetBundles(true);
    StaticData::SetDownloadPath(downloads.path());
    StaticData::SetLocalABPath(downloads.path());
    BundleWriter w("sfx.abpack");
    std::string error;
    EXPECT_TRUE(w.Add("spin", "audio", test::SquareWav(kClip, kAmp), &error)) << error;
    EXPECT_TRUE(w.Add("win", "audio", test::SquareWav(kClip, kAmp), &error)) << error;
    EXPECT_TRUE(w.Add("music", "audio", test::SquareWav(kClip, kAmp), &error)) << error;
    EXPECT_TRUE(w.Add("junk", "audio", "not a sound", &error)) << error;
    auto bytes = w.Build(kKey, "", &error);
    ASSERT_TRUE(bytes) << error;
    test::WriteAll(downloads / "sfx.abpack", *bytes);
    // The registrars go in before Boot so that scripts can reach the sound manager through host.
    engine::lua::Api::AddRegistrar("engine.audio", &audio::RegisterAudioLua);
    engine::lua::Api::AddRegistrar("ui.sound", &RegisterSoundLua);
    lua = Boot();
    loader = root->AddComponent<LoadManager>();
    sound = root->AddComponent<SoundManager>();
    std::string table = "{";
    // Builds a Lua table with one entry per clip, each naming the bundle file it is in. DoString
    // returns a list of results, and the table is the first.
    for (const char* n : {"spin", "win", "music", "junk"})
      table += std::string(n) + " = { id = '" + n + "', path = 'sfx.abpack', isLocal = false, type = 'audio' },";
    loader->SetTableMsg("snd", lua->DoString("return " + table + "}", "restable")[0]);
  }
  void TearDown() override {
    // Audio is closed first, while the clips from the bundles still exist. The paths and the key
    // are process-wide and are reset so that the next test does not look in this test's deleted
    // folder.
    audio::AudioSystem::Get().Close();
    AssetBundle::UnloadAllAssetBundles(true);
    AssetBundle::ClearDecryptKey();
    StaticData::SetDownloadPath("");
    StaticData::SetLocalABPath("");
    LuaTest::TearDown();
  }
  int64_t Now() const { return audio::AudioSystem::Get().framesMixed(); }
  void Advance(double s) { audio::AudioSystem::Get().Advance(s); }
  std::vector<float> EffectVolumes() const {
    std::vector<float> v;
    for (auto& p : sound->SoundSource) v.push_back(p->volume());
    return v;
  }
  test::TempDir downloads, dir;
  // Uses dir in its initialiser, so it must stay declared after it: members are initialised in
  // declaration order.
  std::string out = dir / "out.raw";
  LuaManager* lua = nullptr;
  LoadManager* loader = nullptr;
  SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, EffectsOverlapAndMusicLoops) {
  EXPECT_EQ(SoundManager::Instance(), sound);
  const int64_t start = Now();
  sound->PlaySound("spin", "snd");
  sound->PlaySound("win", "snd");  // on the same player, over the first
  sound->SlotPlayOneShot("win", "snd");
  // 0.2 s is twice the clip length, which leaves 0.1 s of silence after the effects before the
  // music starts.
  Advance(0.2);
  const int64_t musicAt = Now();
  sound->PlayBGM("music", "snd");
  Advance(0.5);
  const int64_t end = Now();
  EXPECT_TRUE(sound->BGMSource[0]->isPlaying());
  EXPECT_EQ(sound->BGMSource[0]->clip()->name(), "music");
  auto heard = test::DiskOutput(out);
  // All three effects start on the same frame, so their levels add up in full. A second PlaySound
  // that cut off the first would give only 2 × kAmp.
  EXPECT_EQ(heard.Peak(start, start + kClip), 3 * kAmp);
  EXPECT_EQ(heard.Sounding(start + kClip, musicAt), 0);
  // 0.5 s is about 22050 frames, more than four clip lengths, so the music must have repeated. The
  // next check allows no silent frame at the joins.
  EXPECT_GT(end - musicAt, 4 * kClip);
  EXPECT_EQ(heard.Sounding(musicAt, end), end - musicAt);  // looped
}

TEST_F(SoundManagerTest, PlayersByIndexPauseAndStop) {
  sound->PlaySoundPro("spin", "snd", 2, true);
  sound->SlotPlaySound("win", "snd", 3);
  sound->SlotPlayBGM("music", "snd");
  EXPECT_TRUE(sound->SoundSource[2]->loop());
  EXPECT_FALSE(sound->SoundSource[3]->loop());
  // No time passes between starting and pausing, so each clip still has its full length to play
  // afterwards.
  sound->PauseSlotSound();
  sound->SlotPauseBGM();
  const int64_t paused = Now();
  Advance(0.2);
  const int64_t resumed = Now();
  EXPECT_TRUE(sound->SoundSource[2]->isPaused());
  EXPECT_TRUE(sound->SoundSource[3]->isPaused());
  sound->UnPauseSlotSound();
  sound->SlotUnPauseBGM();
  // Longer than one clip, so the single play on player 3 ends while the looping players go on.
  Advance(0.3);
  EXPECT_TRUE(sound->SoundSource[2]->isPlaying());   // looped
  EXPECT_FALSE(sound->SoundSource[3]->isPlaying());  // played once, after the pause
  sound->CloseSoundPro(2);
  // Stops a player that is already stopped, which must do no harm. The slot music on its own
  // player is not touched.
  sound->SlotStopSoundPro(2);
  EXPECT_FALSE(sound->SoundSource[2]->isPlaying());
  EXPECT_TRUE(sound->BGMSource[1]->isPlaying());
  auto heard = test::DiskOutput(out);
  EXPECT_EQ(heard.Sounding(paused, resumed), 0);
  EXPECT_EQ(heard.Sounding(resumed, resumed + kClip), kClip);
}

TEST_F(SoundManagerTest, VolumesAndMuteSwitches) {
  sound->PlayBGM("music", "snd");
  sound->SetBGMValue(0.75f);
  sound->SetSlotBGMValue(0.5f);
  EXPECT_EQ(sound->GetBGMValue(), 0.75f);
  // Muting sets the players' volumes to 0 but keeps the chosen volume in BGMvolume. The getter
  // reports the player, so it gives 0 while the field still holds 0.75.
  sound->CloseAllBGM();
  EXPECT_EQ(sound->GetBGMValue(), 0.0f);
  EXPECT_EQ(sound->GetSlotBGMValue(), 0.0f);
  EXPECT_EQ(sound->BGMvolume, 0.75f);
  sound->SetBGMValue(0.5f);  // stored, not heard
  EXPECT_EQ(sound->GetBGMValue(), 0.0f);

  sound->CloseAllSound();
  sound->SetSoundValue(0.5f);
  EXPECT_EQ(sound->Soundvolume, 0.5f);
  EXPECT_EQ(EffectVolumes(), std::vector<float>(SoundManager::kSoundPlayers, 0.0f));
  sound->SetSlotSoundValue(0.25f, 1);  // muted: stored only
  EXPECT_EQ(sound->SlotSoundvolume, 0.25f);
  EXPECT_EQ(sound->SoundSource[1]->volume(), 0.0f);
  const int64_t muted = Now();
  // The muted effect still advances. It has used 0.05 s of its 0.1 s when the sound returns and is
  // still playing at the end, after 0.09 s in all.
  sound->PlaySound("spin", "snd");  // started while muted: silent
  Advance(0.05);
  const int64_t unmuted = Now();
  sound->PlayAllSound();  // every effects player at Soundvolume, not SlotSoundvolume
  // Player 1 gets 0.5 too, although 0.25 was stored for it; the slot volume has to be set again
  // afterwards.
  EXPECT_EQ(EffectVolumes(), std::vector<float>(SoundManager::kSoundPlayers, 0.5f));
  sound->SetSlotSoundValue(0.25f, 1);
  EXPECT_EQ(sound->SoundSource[1]->volume(), 0.25f);
  Advance(0.02);
  const int64_t musicOn = Now();
  sound->PlayAllBGM();
  EXPECT_EQ(sound->GetBGMValue(), 0.5f);
  EXPECT_EQ(sound->GetSlotBGMValue(), 0.5f);
  Advance(0.02);
  auto heard = test::DiskOutput(out);
  EXPECT_EQ(heard.Sounding(muted, unmuted), 0);
  // The music is still muted here, so the peak is the effect alone at half volume: 2000.
  EXPECT_EQ(heard.Peak(unmuted, musicOn), kAmp / 2);    // the rest of the effect, now heard
  // Effect and music at half volume each: 2000 + 2000 = 4000.
  EXPECT_EQ(heard.Peak(musicOn, musicOn + 512), kAmp);  // and the music with it
}

TEST_F(SoundManagerTest, MissingClipsAndIndexesLogAndDoNothing) {
  test::LogCapture log;
  const int64_t start = Now();
  sound->PlayBGM("music", "snd");
  // A clip that cannot be found must not stop or replace what is playing.
  sound->PlayBGM("nothing", "snd");  // the music goes on
  // This entry exists in the bundle but is not audio, so it fails at decoding, with a different
  // message from a missing name.
  sound->PlaySound("junk", "snd");
  sound->PlaySound("spin", "no-group");
  sound->PlaySound(std::shared_ptr<audio::AudioClip>());
  EXPECT_TRUE(log.Contains("SoundManager->no sound 'nothing' in group 'snd'", LogType::Error));
  EXPECT_TRUE(log.Contains("Audio->clip 'junk' could not be decoded", LogType::Error));
  EXPECT_EQ(sound->BGMSource[0]->clip()->name(), "music");
  Advance(0.1);
  const int64_t end = Now();
  log.Clear();
  // One below the range, the first index past its end and one far beyond. Five calls for each of
  // the three indexes give the 15 errors counted below.
  for (int index : {-1, SoundManager::kSoundPlayers, 1000}) {
    sound->PlaySoundPro("spin", "snd", index, true);
    sound->SlotPlaySound("spin", "snd", index);
    sound->CloseSoundPro(index);
    sound->SlotStopSoundPro(index);
    sound->SetSlotSoundValue(0.5f, index);
  }
  EXPECT_EQ(log.Count(LogType::Error), 15);
  EXPECT_TRUE(log.Contains("SoundManager->PlaySoundPro: no effects player 1000", LogType::Error));
  // Shrinks the player lists by hand. The calls below use fixed indexes and must check them
  // against the real size; the volume getters then return 0.
  sound->SoundSource.resize(1);
  sound->BGMSource.clear();  // fixed players that do not exist: checked
  sound->PauseSlotSound();
  sound->UnPauseSlotSound();
  sound->PauseBGM();
  sound->CloseBGM();
  sound->SlotUnPauseBGM();
  EXPECT_EQ(sound->GetBGMValue(), 0.0f);
  EXPECT_EQ(sound->GetSlotBGMValue(), 0.0f);
  sound->PlayAllBGM();
  sound->CloseAllBGM();
  auto heard = test::DiskOutput(out);
  EXPECT_EQ(heard.Peak(start, end), kAmp);  // only the music
  EXPECT_EQ(heard.Sounding(start, end), end - start);
}

TEST_F(SoundManagerTest, ScriptsDriveTheSoundManager) {
  const int64_t start = Now();
  // PlaySound is called in both forms, by name and group and with a loaded clip. Lua lists start
  // at 1, so SoundSource[3] is player 2 and SoundSource[1] is player 0.
  auto r = lua->DoString(R"(
    local S = host.SoundManager.Instance
    S:PlaySound("spin", "snd")
    S:PlaySoundPro("win", "snd", 2, true)
    S:CloseAllBGM()
    S:SetBGMValue(0.5)
    local clip = S:LoadClip("win", "snd")
    S:PlaySound(clip)
    return S:GetBGMValue(), S.BGMvolume, S.isAllBGMPlay, S.SoundSource[3].loop, S.SoundSource[1].clip.name, #S.BGMSource
  )");
  EXPECT_EQ(r[0].As<double>(), 0.0);
  // Set while the music is muted, so the field takes 0.5 and the player stays at 0.
  EXPECT_EQ(r[1].As<double>(), 0.5);
  EXPECT_FALSE(r[2].As<bool>());
  EXPECT_TRUE(r[3].As<bool>());
  EXPECT_EQ(r[4].ToString(), "win");
  EXPECT_EQ(r[5].As<int>(), 2);
  Advance(0.2);
  auto heard = test::DiskOutput(out);
  // "spin", the looping "win" and the loaded clip all start at the same frame; the muted music
  // adds nothing.
  EXPECT_EQ(heard.Peak(start, start + kClip), 3 * kAmp);
}

}  // namespace
