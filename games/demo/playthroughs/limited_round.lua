-- The limited-time round by touch: the player closes the hall's start pop-ups, opens the
-- cash-out dialog from the main scene's entry, taps through the first-time guide and saves a
-- PayPal account, which starts the round. With the dialog open the round collects what the slot
-- loop earns until it holds its target; the finished round is cashed out, and so is the next
-- one. A later round runs out of time short of its target: its cash is taken back and the player
-- gets half of it returned, flying back to the first card. Run with the cash-out UI in charge and
-- the short round of the demo (a start-up script sets "demoCashOutUI" and "demoLimitRound"
-- before the demo starts) and reeldev started by the runner.
wait_for("welcome/panel/btnOk", 20)      -- the hall's two start pop-ups come first
tap("welcome/panel/btnOk")
wait_for("dailyBonus/panel/btnOk", 2)
tap("dailyBonus/panel/btnOk")
wait_for("cashEntry", 5)
wait(0.5)
screenshot("01_main")
wait(10)                                  -- the slot loop earns a little cash: the first round starts with it
tap("cashEntry")
wait_for("btnClose", 5)
wait(1.5)                                 -- the guide's first window, over the round's card
screenshot("02_guide_round")
tap(360, 640)                             -- a tap anywhere moves the guide on
wait(0.6)
tap("enterAccountArea")                   -- the guide's last tap opens the account input
wait_for("submitBtn", 5)
wait(0.5)
tap(144, 372)                             -- PayPal, the first pay app
tap(360, 585)                             -- the account field
type_text("player@example.com")
tap(360, 718)                             -- the holder's name
type_text("Demo Player")
tap("submitBtn")                          -- saving the account starts the round
wait(1)
expect_gone("submitBtn")

-- The player watches the round collect.
tap("cashEntry")
wait_for("btnClose", 5)
wait(3)
expect("returnStartDesc")                 -- the round collects towards its target
screenshot("03_collecting")
-- A round that holds its target ends and is listed below the next one, which collects: the
-- player cashes it out.
local function cash_out_finished_round(shot)
  wait_for("finishText", 40)
  wait(0.5)
  if shot then screenshot(shot) end
  tap(300, 780)                           -- the finished round's card
  wait_for("confirmBtn", 5)
  wait(1)
  expect_text("$0.30")                    -- the round keeps exactly its cash-out
  if shot then screenshot("05_confirm") end
  tap("confirmBtn")
  wait_text("Your cash-out is on its way.", 5)
  wait(1)
  tap(360, 714)                           -- "Great"
  wait(1)
  expect_gone("confirmBtn")
end
cash_out_finished_round("04_round_finished")
-- The next round starts with what the first one held over its target and is cashed out too.
cash_out_finished_round()

-- A later round runs out of time short of its target: its cash is taken back, half of it can
-- be returned.
wait_for("returnBtn", 90)
wait(0.5)
screenshot("06_return")
tap("returnBtn")
wait(0.25)                                -- the list scrolls up, then the cash flies to the first card
screenshot("07_return_flying")
wait(1)
expect("returnedText")
expect_gone("returnBtn")
screenshot("08_returned")
tap("btnClose")
wait(1)
expect_gone("btnClose")
