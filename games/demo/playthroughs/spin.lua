-- The slot hall's start, one spin and the carousel: close the two start pop-ups one after the
-- other, tap SPIN, let the reels stop, check that the result, the coin balance and the daily-goal
-- bar changed; then turn the carousel of machines by one tile with a drag, tap the machine now in
-- front (coming soon) and tap Lucky Reels back to the front. Keeps pictures of the pop-ups, of the
-- reels turning, of the end of the spin and of the turned carousel. Touches for 360 x 640.
wait_for("welcome/panel/btnOk", 20)
expect_text("welcome/panel/title", "Welcome back")
expect_gone("dailyBonus")                -- one pop-up at a time
screenshot("welcome")
tap("welcome/panel/btnOk")
wait_for("dailyBonus/panel/btnOk", 2)
expect_gone("welcome")
expect_text("dailyBonus/panel/title", "Daily bonus")
screenshot("daily_bonus")
tap("dailyBonus/panel/btnOk")
wait(0.2)
expect_gone("dailyBonus")
expect_text("hall/result", "Tap SPIN to play")
expect_text("hall/goal/label", "Daily goal: 0/10 spins")
wait(1.5)                                -- the autoplay's and the bonus's coins have reached the balance
local before = text_of("hall/balance")
tap("hall/btnSpin")
wait(0.5)
expect_text("hall/result", "Good luck!")
screenshot("spinning")
wait(2.5)                                -- the third reel stops after 1.8 s, the count takes 0.8 s
check(text_of("hall/result") ~= "Good luck!", "the reels did not stop")
check(text_of("hall/balance") ~= before, "the balance did not change")
expect_text("hall/goal/label", "Daily goal: 1/10 spins")
screenshot("after_spin")
expect_text("hall/games/name", "Lucky Reels: playing now")
drag({100, 186}, {260, 186}, 0.4)       -- along the front of the carousel, to the right
wait(1)                                  -- it settles with the nearest tile in front
local front = text_of("hall/games/name")
check(front ~= "Lucky Reels: playing now", "the carousel's front tile did not change")
expect_text("hall/games/name", "Cherry Party: coming soon")
screenshot("carousel")
tap("hall/tile_cherry")                  -- the front tile: its machine is not open yet
expect_text("hall/toast/text", "Cherry Party is coming soon!")
tap("hall/tile_lucky")                   -- now beside the front: it turns back to the front
expect_text("hall/toast/text", "You are playing Lucky Reels")
wait(1)
expect_text("hall/games/name", "Lucky Reels: playing now")
wait(1)
expect_gone("hall/toast")
