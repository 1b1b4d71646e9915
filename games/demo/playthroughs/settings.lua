-- The hall's settings pop-up: tap SPIN, open the settings, switch the music off, close them.
-- The effects of the spin play out and the music stays silent afterwards.
wait_for("welcome/panel/btnOk", 20)      -- the hall's two start pop-ups come first
tap("welcome/panel/btnOk")
wait_for("dailyBonus/panel/btnOk", 2)
tap("dailyBonus/panel/btnOk")
wait(0.2)
wait_for("hall/btnSpin", 20)
wait(1)                                  -- the music loop plays in the hall
tap("hall/btnSpin")
wait(0.3)
tap("hall/btnSettings")
wait_for("settings/panel/btnMusic")
expect_text("settings/panel/btnMusic/state", "ON")
tap("settings/panel/btnMusic")
expect_text("settings/panel/btnMusic/state", "OFF")
expect_text("settings/panel/btnEffects/state", "ON")
screenshot("settings")
tap("settings/panel/btnClose")
wait(0.1)
expect_gone("settings/panel")
wait(3.5)                                -- the reels stop and the win sounds end; no music
