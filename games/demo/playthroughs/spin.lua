-- One spin in the slot hall: wait for the hall, tap SPIN, let the reels stop, check that the
-- result and the coin balance changed, keep a picture of the reels turning and of the end.
wait_for("hall/btnSpin", 20)
expect_text("hall/result", "Tap SPIN to play")
wait(1.5)                                -- the autoplay's coins have reached the balance
local before = text_of("hall/balance")
tap("hall/btnSpin")
wait(0.5)
expect_text("hall/result", "Good luck!")
screenshot("spinning")
wait(2.5)                                -- the third reel stops after 1.8 s, the count takes 0.8 s
check(text_of("hall/result") ~= "Good luck!", "the reels did not stop")
check(text_of("hall/balance") ~= before, "the balance did not change")
screenshot("after_spin")
