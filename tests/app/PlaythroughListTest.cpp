// Playthrough taps by name into a list whose items repeat their children's names (as the
// cash-out cards do): the tap goes to the topmost match whose centre is in the list's view, not
// to one scrolled out of it, and a path through a named item picks that item's child.
#include <gtest/gtest.h>

#include "RunReelhost.h"

namespace {

// A clipped list 100 high with three items 40 high, each with a button "btn": the third item's
// button has its centre at the list's bottom edge, outside the view.
const char* kListGate = R"(
local ui = host.ui
local list = ui.GList.New()
list.name = "cards"
list:SetSize(200, 100)
ui.GRoot.inst:AddChild(list)
local label = ui.GTextField.New()
label.name = "label"
label:SetSize(200, 30)
label:SetPosition(0, 200)
label.text = "none"
ui.GRoot.inst:AddChild(label)
for i = 1, 3 do
  local item = ui.GComponent.New()
  item.name = "card" .. i
  item:SetSize(200, 40)
  item:SetPosition(0, (i - 1) * 40)  -- where the column layout puts it
  local btn = ui.GButton.New()
  btn.name = "btn"
  btn:SetSize(200, 40)
  item:AddChild(btn)
  btn.onClick:Add(function() label.text = "clicked " .. i end)
  list:AddChild(item)
end
)";

TEST(PlaythroughList, ATapByARepeatedNameGoesToAMatchInView) {
  test::TempDir dir;
  test::WriteAll(dir / "gate.lua", kListGate);
  test::WriteAll(dir / "steps.lua", R"(wait(0.1)
tap("btn")
expect_text("label", "clicked 2")
tap("card1/btn")
expect_text("label", "clicked 1")
)");
  test::Run run = test::Reelhost(
      dir, "--config /dev/null --package-dir " + std::string(REEL_SOURCE_DIR) + "/games/demo --data-dir " +
               (dir / "data") + " --enter-gate " + (dir / "gate.lua") +
               " --fail-on-script-error --log-level warning --step 0.05 --screen 360x640 --seconds 10 --playthrough " +
               (dir / "steps.lua") + " --playthrough-out " + (dir / "shots"));
  EXPECT_EQ(run.code, 0) << run.err;
}

}  // namespace
