// Scripted playthroughs through the runner: steps tap toolkit and classic nodes, type, drag and
// take screenshots on the stepped clock; a failed step ends the run with 1 and names the step.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunReelhost.h"
#include "engine/image/Texture2D.h"

namespace {

// A toolkit dialog with a button, a text input and a node shown after a second, and a classic
// canvas with a spin button, a balance and a handle that follows drags.
const char* kGate = R"(
local ui, E, C = host.ui, host.engine, host.classic
local root = ui.GRoot.inst
local dialog = ui.GComponent.New()
dialog.name = "dialog"
dialog:SetSize(200, 200)
root:AddChild(dialog)
local ok = ui.GButton.New()
ok.name = "btnOk"
ok:SetSize(80, 40)
ok:SetPosition(100, 20)
dialog:AddChild(ok)
local label = ui.GTextField.New()
label.name = "label"
label:SetSize(100, 20)
label:SetPosition(0, 100)
label.text = "none"
dialog:AddChild(label)
local clicks = 0
ok.onClick:Add(function() clicks = clicks + 1; label.text = "clicked " .. clicks end)
local input = ui.GTextInput.New()
input.name = "account"
input:SetSize(150, 30)
input:SetPosition(0, 150)
dialog:AddChild(input)
local later = ui.GButton.New()
later.name = "later"
later:SetSize(20, 20)
later.visible = false
dialog:AddChild(later)
later:TweenFade(1, 1.0, ui.Ease.Linear, function() later.visible = true end)
local hidden = ui.GButton.New()
hidden.name = "hidden"
hidden.visible = false
dialog:AddChild(hidden)

local canvas = E.GameObject.Create("hall")
C.Canvas.Add(canvas)
C.RectTransform.Add(canvas)
local function node(name, parent, w, h, x, y)
  local go = E.GameObject.Create(name, parent)
  local rt = C.RectTransform.Add(go)
  rt.sizeDelta = E.Vector2.New(w, h)
  rt.anchoredPosition = E.Vector2.New(x, y)
  return go, rt
end
local spin = node("spin", canvas, 100, 60, 0, -200)
C.Image.Add(spin).color = "#2266CC"
local balance = node("balance", canvas, 200, 40, 0, 200)
local text = C.Text.Add(balance)
text.text = "Balance 100"
local n = 100
C.Button.Add(spin).onClick:AddListener(function() n = n + 25; text.text = "Balance " .. n end)
local handle, handleRt = node("handle", canvas, 60, 60, -100, 0)
C.Image.Add(handle).color = "#CC2222"
C.PointerListener.Add(handle):On(C.PointerEventType.Drag, function(pos, delta)
  handleRt.anchoredPosition = E.Vector2.New(handleRt.anchoredPosition.x + delta.x, handleRt.anchoredPosition.y)
end)
)";

// One run's result with the folder its screenshots went to, readable as long as the test's TempDir
// exists.
struct Played {
  test::Run run;
  std::string out;
};

// Writes the fixed gate script and the given steps into dir, then runs both at 0.05 s a frame. The
// scripts are overwritten, so one dir can serve several runs, but screenshots of an earlier run
// may remain. Flags passed by the caller replace the default time limit, so they must bring their
// own.
Played Play(const test::TempDir& dir, const std::string& steps, const std::string& flags = "--seconds 30") {
  test::WriteAll(dir / "gate.lua", kGate);
  test::WriteAll(dir / "steps.lua", steps);
  std::string out = dir / "shots";
  std::string args = "--config /dev/null --package-dir " + std::string(REEL_SOURCE_DIR) + "/games/demo --data-dir " +
                     (dir / "data") + " --enter-gate " + (dir / "gate.lua") +
                     " --fail-on-script-error --log-level warning --step 0.05 --screen 360x640 --playthrough " +
                     (dir / "steps.lua") + " --playthrough-out " + out + " " + flags;
  return {test::Reelhost(dir, args), out};
}

// The button "later" appears when its one-second fade completes, so it is first expected gone,
// then awaited for up to 3 s. Spin is tapped once by path and once by bare name, and each click
// adds 25: 100 + 25 + 25 gives the "Balance 150" looked for.
TEST(Playthrough, StepsDriveToolkitAndClassicNodesAndWriteScreenshots) {
  test::TempDir dir;
  Played p = Play(dir, R"(
wait(0.2)
expect("dialog/btnOk")
expect_gone("dialog/later")
wait_for("later", 3)
tap("dialog/btnOk")
expect_text("dialog/label", "clicked 1")
local before = text_of("hall/balance")
tap("hall/spin")
tap("spin")
check(text_of("hall/balance") ~= before, "the balance did not change")
expect_text("Balance 150")
tap("account")
type_text("me@example.com")
expect_text("dialog/account", "me@example.com")
drag("handle", {240, 320}, 0.5)
screenshot("end")
)");
  ASSERT_EQ(p.run.code, 0) << p.run.err;
  auto shot = engine::Texture2D::LoadImage(test::ReadAll(p.out + "/end.png"));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 360);
  EXPECT_EQ(shot->height(), 640);
  // The handle (red) was dragged from x 80 to about x 240 in screen pixels.
  EXPECT_EQ(shot->GetPixel(240, 320), 0xCC2222FFu);
  // The handle is 60 wide and started 100 left of the centre, at 360 / 2 - 100 = 80, so this pixel
  // was red before the drag.
  EXPECT_NE(shot->GetPixel(80, 320), 0xCC2222FFu);
  EXPECT_FALSE(std::filesystem::exists(p.out + "/failed.png"));
}

TEST(Playthrough, AFailedStepEndsTheRunWithOneAndSaysWhichAndWhy) {
  struct Case {
    const char* steps;
    const char* says;
  } cases[] = {
      {"wait(0.1)\nexpect('dialog/nothing')\n",
       "steps.lua:2: step 2, expect(\"dialog/nothing\"): no node \"dialog/nothing\""},
      {"wait(0.1)\nexpect('hidden')\n", "the node \"hidden\" is hidden"},
      {"wait(0.1)\nexpect_text('dialog/label', 'clicked')\n", "the node shows \"none\""},
      {"expect_text('Jackpot')\n", "no visible text contains \"Jackpot\""},
      {"wait_for('hidden', 0.5)\n", "not shown within 0.5 s"},
      {"screenshot('../escape')\n", "a screenshot name is"},
      {"tap('hall/nothing')\n", "no node \"hall/nothing\""},
      {"wait(-1)\n", "expects seconds"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, or a failed.png left by an earlier one would satisfy the check
    // below.
    test::TempDir dir;
    Played p = Play(dir, c.steps);
    EXPECT_EQ(p.run.code, 1) << c.steps;
    EXPECT_NE(p.run.err.find(c.says), std::string::npos) << c.steps << p.run.err;
    EXPECT_TRUE(std::filesystem::exists(p.out + "/failed.png")) << c.steps;
    // Where "../escape" would land if it were joined to the shots folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.png"));
  }
}

TEST(Playthrough, ARunThatEndsFirstFailsAndABadFileIsRefused) {
  test::TempDir dir;
  // Step 1 takes 1 s and step 2 needs 100 more, so the 2 s limit falls inside step 2.
  Played cut = Play(dir, "wait(1)\nwait(100)\n", "--seconds 2");
  EXPECT_EQ(cut.run.code, 1);
  EXPECT_NE(cut.run.err.find("did not finish: the run ended during step 2"), std::string::npos) << cut.run.err;

  test::TempDir bad;
  Played syntax = Play(bad, "wait(\n");
  // The unclosed call can't be parsed, so the exit code is 2, not the 1 of a script that fails
  // while running, as the next one does.
  EXPECT_EQ(syntax.run.code, 2);
  EXPECT_NE(syntax.run.err.find("--playthrough"), std::string::npos) << syntax.run.err;
  // The step library reads no files.
  Played io = Play(bad, "local f = io.open('/etc/passwd')\n");
  EXPECT_EQ(io.run.code, 1);
}

// `make play`'s own command line (read from the Makefile) under Xvfb: the demo opens in a
// window at the portrait screen size and ends cleanly after a few frames.
TEST(PlayWindow, MakePlaysCommandLineOpensTheDemoInAWindow) {
  // xvfb (with xvfb-run) is in the Makefile's package list: `make test` installs it.
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/xvfb-run")) << "no xvfb-run (Debian package xvfb)";
  test::TempDir dir;
  std::string listed = dir / "play.txt";
  // With -n make prints the recipe without running it, and BUILD points it at the binaries under
  // test.
  std::string make =
      std::string("make -s -n -C ") + REEL_SOURCE_DIR + " play BUILD=" + REEL_BINARY_DIR + " > " + listed;
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::string lines = test::ReadAll(listed), command;
  // Keeps the last line that starts the runner. If there is none, command stays empty and the
  // check for --window fails, printing the listing.
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    if (line.find("/app/reelhost ") != std::string::npos) command = line;
    at = end + 1;
  }
  ASSERT_NE(command.find("--window"), std::string::npos) << lines;
  std::string shot = dir / "last.png";
  // Runs from the source folder, as make -C does, so relative paths in the recipe still resolve.
  // The 800x1400 virtual screen leaves room for the 720x1280 window, -a picks a free display
  // number, and a run that hangs is killed after 60 s.
  std::string cmd =
      std::string("cd ") + REEL_SOURCE_DIR + " && LSAN_OPTIONS=suppressions=" + REEL_SOURCE_DIR +
      "/tests/support/lsan-window.supp:print_suppressions=0 timeout -s KILL 60 xvfb-run -a -s '-screen 0 800x1400x24' " +
      command + " --frames 20 --data-dir " + (dir / "data") +
      " --set reeldev.start=false --log-level error --screenshot " + shot + " >/dev/null 2>" + (dir / "stderr.txt");
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << test::ReadAll(dir / "stderr.txt");
  auto last = engine::Texture2D::LoadImage(test::ReadAll(shot));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->width(), 720);
  EXPECT_EQ(last->height(), 1280);
}

}  // namespace
