// The demo's slot hall played through its shipped playthrough: the two start pop-ups show one
// after the other and close on a tap, a tap on SPIN turns the reels, they stop on a result, the
// balance counts to the new coins and the daily-goal bar moves; a drag turns the carousel of
// machines by one tile and a tap on a tile brings it back to the front with its message; the
// frames are compared with goldens.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>

#include "engine/image/Texture2D.h"
#include "engine/render/RenderFixture.h"

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
struct Scratch {
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hall-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~Scratch() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

TEST(HallPlaythrough, PopupsCloseThenASpinTurnsTheReelsAndADragTurnsTheCarousel) {
  Scratch dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string demo = std::string(REEL_SOURCE_DIR) + "/games/demo";
  const std::string out = dir / "shots";
  const std::string cmd = "timeout -s KILL 60 " + std::string(REEL_BINARY_DIR) +
                          "/app/reelhost --config /dev/null --run-mode EditorLocalTest --package-dir " + demo +
                          " --data-dir " + (dir / "data") + " --log-file " + (dir / "run.log") +
                          " --log-level warning --step 0.05 --seconds 40 --screen 360x640" + " --playthrough " + demo +
                          "/playthroughs/spin.lua --playthrough-out " + out + " >/dev/null 2>" + (dir / "stderr.txt");
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << test::ReadAll(dir / "stderr.txt") << test::ReadAll(dir / "run.log");
  EXPECT_FALSE(std::filesystem::exists(out + "/failed.png"));
  const std::string log = test::ReadAll(dir / "run.log");
  EXPECT_NE(log.find("hall: shown"), std::string::npos) << log;
  EXPECT_LT(log.find("hall: pop-up welcome"), log.find("hall: pop-up dailyBonus")) << log;
  EXPECT_NE(log.find("hall: tile lucky"), std::string::npos) << log;
  EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
  EXPECT_EQ(log.find("no roll animator"), std::string::npos) << log;  // the reels roll on their animators
  EXPECT_EQ(log.find("SlotRollCtrl"), std::string::npos) << log;      // ... whose state behaviours found the script
  for (const char* name : {"welcome", "daily_bonus", "spinning", "after_spin", "carousel"}) {
    auto shot = engine::Texture2D::LoadImage(test::ReadAll(out + "/" + name + ".png"));
    ASSERT_TRUE(shot) << name;
    EXPECT_EQ(shot->width(), 360);
    EXPECT_EQ(shot->height(), 640);
    test::ExpectMatchesGolden(*shot, std::string("hall_") + name, 6, 200);
  }
}

}  // namespace
