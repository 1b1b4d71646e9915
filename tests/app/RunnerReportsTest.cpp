// The runner's measurement reports: frame times (narrowed by a playthrough's measure_frames) and
// start-up timestamps of the first drawn frame and of marked nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "RunReelhost.h"

namespace {

// Reads lines of a key and the rest of the line: "frames 12" becomes values["frames"] = 12, while
// "box_missing box" is added to `missing` and the list of slowest frames goes to `slowest`, both
// being text that std::stod could not take as one number. Any other value that does not start with
// a number throws and fails the test.
std::map<std::string, double> Report(const std::string& path, std::string* missing = nullptr,
                                     std::string* slowest = nullptr) {
  std::map<std::string, double> values;
  std::istringstream in(test::ReadAll(path));
  std::string key, value;
  while (in >> key && std::getline(in >> std::ws, value)) {
    // "_missing" has 8 characters, so the length check keeps the subtraction from wrapping round
    // and asks for a name before the suffix.
    if (key.size() > 8 && key.substr(key.size() - 8) == "_missing") {
      if (missing) *missing += key + " " + value + "\n";
    } else if (key == "slowest_ms_at_s") {
      if (slowest) *slowest = value;
    } else {
      values[key] = std::stod(value);
    }
  }
  return values;
}

// Writes the start-up script and returns the common flags, with a space at the end so that callers
// can append their own. The box stays hidden until a one-second tween completes, which is 20
// frames at 0.05 s, and the quit callback logs the game time at which the run ended.
std::string Base(const test::TempDir& dir) {
  test::WriteAll(dir / "gate.lua", R"(
local ui = host.ui
local box = ui.GButton.New()
box.name = "box"
box:SetSize(40, 40)
box.visible = false
ui.GRoot.inst:AddChild(box)
box:TweenFade(1, 1.0, ui.Ease.Linear, function() box.visible = true end)
host.GameMaster.Instance:AddOnQuitCallback("t", function()
  host.engine.Debug.Log(string.format("quit at %.2f", host.engine.Time.time))
end)
)");
  return "--config /dev/null --package-dir " + std::string(REEL_SOURCE_DIR) + "/games/demo --data-dir " +
         (dir / "data") + " --enter-gate " + (dir / "gate.lua") +
         " --fail-on-script-error --log-level info --step 0.05 --screen 180x320 ";
}

TEST(FrameReport, CountsEveryFrameOrTheFramesAPlaythroughMeasures) {
  test::TempDir dir;
  test::Run all = test::Reelhost(dir, Base(dir) + "--frames 12 --frame-report " + (dir / "all.txt"));
  ASSERT_EQ(all.code, 0) << all.err;
  auto whole = Report(dir / "all.txt");
  EXPECT_EQ(whole["frames"], 12);
  EXPECT_NE(all.err.find("reelhost->frame times of 12 frames: longest "), std::string::npos) << all.err;

  // One second at 20 frames a second between the two calls; the frames before and after are left out.
  test::WriteAll(dir / "steps.lua", "wait(0.5)\nmeasure_frames(true)\nwait(1)\nmeasure_frames(false)\nwait(0.5)\n");
  test::Run some =
      test::Reelhost(dir, Base(dir) + "--seconds 10 --frame-report " + (dir / "some.txt") + " --playthrough " +
                              (dir / "steps.lua") + " --playthrough-out " + (dir / "shots"));
  ASSERT_EQ(some.code, 0) << some.err;
  std::string slowest;
  auto part = Report(dir / "some.txt", nullptr, &slowest);
  // 1 s / 0.05 s = 20 frames, with one frame of leeway for where the two calls fall.
  EXPECT_NEAR(part["frames"], 20, 1);
  EXPECT_GT(part["median_ms"], 0);
  EXPECT_LE(part["median_ms"], part["p99_ms"]);
  EXPECT_LE(part["p99_ms"], part["longest_ms"]);
  EXPECT_GE(part["longest_at_s"], 0.5);
  // Measuring ends at about 0.5 + 1 = 1.5 s of game time; 1.55 allows one frame more.
  EXPECT_LE(part["longest_at_s"], 1.55);
  // The five longest, the longest first.
  std::istringstream five(slowest);
  std::vector<double> ms;
  // Each entry is a time in milliseconds, '@' and the moment it was measured; the part before '@'
  // is kept.
  for (std::string pair; five >> pair;) ms.push_back(std::stod(pair.substr(0, pair.find('@'))));
  ASSERT_EQ(ms.size(), 5u) << slowest;
  EXPECT_NEAR(ms[0], part["longest_ms"], 0.01);
  // Ascending when read backwards means longest first, and equal times are allowed.
  EXPECT_TRUE(std::is_sorted(ms.rbegin(), ms.rend())) << slowest;

  // The number 1 counts as true in Lua, so this shows that the argument's type is checked and not
  // just its truth.
  test::WriteAll(dir / "bad.lua", "measure_frames(1)\n");
  test::Run bad = test::Reelhost(
      dir, Base(dir) + "--seconds 5 --frame-report " + (dir / "bad.txt") + " --playthrough " + (dir / "bad.lua"));
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("measure_frames(1): expects true or false"), std::string::npos) << bad.err;
}

// A mark is written name=node: the name on the left becomes the prefix of the report's keys
// (box_ms, gone_missing) and the node's name stands on the right.
TEST(StartupReport, NotesTheFirstDrawnFrameAndEachMarkAndEndsTheRunOnceAllAreDrawn) {
  test::TempDir dir;
  test::Run run = test::Reelhost(dir, Base(dir) + "--seconds 30 --draw-every-frame --startup-report " +
                                          (dir / "start.txt") + " --startup-mark box=box");
  ASSERT_EQ(run.code, 0) << run.err;
  auto r = Report(dir / "start.txt");
  // Presence is checked first because operator[] on the map would quietly add a missing key as 0.
  ASSERT_TRUE(r.count("first_frame_ms") && r.count("box_ms") && r.count("box_steady_ns"))
      << test::ReadAll(dir / "start.txt");
  EXPECT_GT(r["first_frame_ms"], 0);
  EXPECT_GT(r["box_ms"], r["first_frame_ms"]);  // shown a game second later
  EXPECT_NE(run.err.find("reelhost->start-up: first frame drawn at "), std::string::npos) << run.err;
  // The box appears after one game second, so a quit time of 1.00 to 1.09 shows that drawing the
  // last mark ended the run.
  EXPECT_NE(run.err.find("quit at 1.0"), std::string::npos) << run.err;  // not at the 30 s bound

  // Not drawn headless without --draw-every-frame; a mark never shown fails the run.
  test::Run missing = test::Reelhost(dir, Base(dir) + "--frames 5 --startup-report " + (dir / "none.txt") +
                                              " --startup-mark box=box --startup-mark gone=nowhere");
  EXPECT_EQ(missing.code, 1);
  std::string absent;
  auto none = Report(dir / "none.txt", &absent);
  EXPECT_EQ(none.count("first_frame_ms"), 0u);
  // Five frames are 0.25 s, too early for the box, and no node is called "nowhere", so both marks
  // are reported as missing, in the order of the flags.
  EXPECT_EQ(absent, "box_missing box\ngone_missing nowhere\n");
}

// The four cases are an empty name, no '=', a '-' in the name, and a mark without a report to
// write it to. Exit code 2 sets a refused command line apart from the 1 of a run that failed.
TEST(StartupReport, BadMarksAreRefused) {
  test::TempDir dir;
  for (const char* flags : {"--startup-report r.txt --startup-mark =box", "--startup-report r.txt --startup-mark box",
                            "--startup-report r.txt --startup-mark a-b=box", "--startup-mark box=box"}) {
    test::Run run = test::Reelhost(dir, Base(dir) + "--frames 1 " + flags);
    EXPECT_EQ(run.code, 2) << flags;
    EXPECT_NE(run.err.find("reelhost: --startup-mark "), std::string::npos) << flags << "\n" << run.err;
  }
}

TEST(RunnerReports, ScriptsSwitchDrawingOnAndReadTheLastFrameTime) {
  test::TempDir dir;
  // The script judges itself and passes the verdict out as the exit code, 0 or 3. Asking for 3
  // drawn frames by the fifth update leaves room for frames that were not drawn yet when the
  // callback runs.
  test::WriteAll(dir / "gate.lua", R"(
local R, A = host.engine.Renderer, host.engine.Application
assert(R.drawEveryFrame == false)
R.drawEveryFrame = true
local frames = 0
host.GameMaster.Instance:AddOnUpdateCallback("t", function()
  frames = frames + 1
  if frames == 5 then
    local ok = R.drawEveryFrame and R.framesDrawn >= 3 and A.lastFrameSeconds > 0 and A.lastFrameSeconds < 5
    os.exit(ok and 0 or 3)
  end
end)
)");
  test::Run run =
      test::Reelhost(dir, "--config /dev/null --package-dir " + std::string(REEL_SOURCE_DIR) +
                              "/games/demo --data-dir " + (dir / "data") + " --enter-gate " + (dir / "gate.lua") +
                              " --fail-on-script-error --step 0.05 --frames 50 "
                              "--screen 180x320");
  EXPECT_EQ(run.code, 0) << run.err;
}

}  // namespace
