-- The restart button of the hall's settings: the game boots again and shows a fresh hall.
wait_for("welcome/panel/btnOk", 20)      -- the hall's two start pop-ups come first
tap("welcome/panel/btnOk")
wait_for("dailyBonus/panel/btnOk", 2)
tap("dailyBonus/panel/btnOk")
wait(0.2)
wait_for("hall/btnSpin", 20)
tap("hall/btnSettings")
wait_for("settings/panel/btnRestart")
tap("settings/panel/btnRestart")
wait(2)
wait_for("hall/btnSpin", 20)
expect_text("hall/result", "Tap SPIN to play")
expect_gone("settings/panel")
