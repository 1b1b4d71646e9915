-- Cash-out by touch: the demo's player closes the hall's start pop-ups, opens the cash-out dialog
-- from the main scene's entry, taps through the first-time limited-time guide to the account
-- input, picks PayPal, types an account and a holder name and saves them. The saved account starts
-- the limited-time round, which collects what the slot loop earns; the cash cards read that
-- round's collection. The player watches two rewarded videos ("Watch ad"): one unlocks the $0.20
-- card, both the automatic payout on the Coins page. Once the $0.20 card is affordable the player
-- cashes it out, confirms and looks at the record; then cashes out the automatic payout, which the
-- payout service (reeldev, answers in games/demo/reeldev-answers.json) holds in processing for a
-- status query before it pays. Run with the cash-out UI in charge (a start-up script that sets
-- "demoCashOutUI" before the demo starts) and reeldev started by the runner.
wait_for("welcome/panel/btnOk", 20)       -- the hall's two start pop-ups come first
tap("welcome/panel/btnOk")
wait_for("dailyBonus/panel/btnOk", 2)
tap("dailyBonus/panel/btnOk")
wait(0.2)
wait_for("cashEntry", 20)
screenshot("01_main")
tap("cashEntry")
wait_for("btnClose", 5)
expect("pageItemList")
wait(1.5)                                 -- the guide's first window, over the first card
screenshot("02_guide_card")
tap(360, 640)                             -- a tap anywhere moves the guide on
wait(0.6)                                 -- its next window, over the account area
screenshot("03_guide_account")
tap("enterAccountArea")                   -- the guide's last tap opens the account input
wait_for("submitBtn", 5)
wait(0.5)
screenshot("04_input")
tap(144, 372)                             -- PayPal, the first pay app
tap(360, 585)                             -- the account field
type_text("player@example.com")
tap(360, 718)                             -- the holder's name
type_text("Demo Player")
wait(0.5)
screenshot("05_account_typed")
tap("submitBtn")                          -- saves the account; the guide's way closes the dialog
wait(1)
expect_gone("submitBtn")
screenshot("06_account_saved")
wait(10)                                  -- the slot loop earns, the limited-time round collects it
tap("watchAdBtn")                         -- a rewarded video: the $0.20 card's task
wait(15)
tap("watchAdBtn")                         -- a second one: the automatic payout's task needs two
wait(0.2)
check(text_of("cashEntry/cashText"):match("^%$%d+%.%d%d$") and text_of("cashEntry/cashText") ~= "$0.00",
      "the entry shows the cash earned, not " .. text_of("cashEntry/cashText"))
screenshot("06b_ads_watched")
wait(15)
tap("cashEntry")
wait_for("btnClose", 5)
wait(1.5)
expect_text("player@example.com")
screenshot("07_dialog_earned")
tap(590, 797)                             -- the $0.20 card's "Cash out"
wait_for("confirmBtn", 5)
wait(1)
expect_text("$0.20")
screenshot("08_confirm")
tap("confirmBtn")
wait_text("Your cash-out is on its way.", 5) -- the success dialog
wait(1)
screenshot("09_success")
tap(360, 714)                             -- "Great"
wait(1)
expect_gone("confirmBtn")
tap(460, 236)                             -- the records
wait(1)
screenshot("10_record")
tap(517, 301)                             -- the Coins page: the automatic payout, its two ads watched
wait(1)
expect_text("id=10501, rid=0,bonusId=0")
screenshot("11_auto_card")
tap(590, 561)                             -- its "Cash out"
wait_for("confirmBtn", 5)
wait(1)
expect_text("$0.30")
screenshot("12_auto_confirm")
tap("confirmBtn")
wait_text("Your cash-out is on its way.", 5)
wait(1)
screenshot("13_auto_success")
tap(360, 714)                             -- "Great"
wait(2)                                   -- the request goes out; the service holds it in processing
expect_text("Sending to your account…")
screenshot("14_auto_processing")
tap(136, 60)                              -- the record dialog: both cash-outs
wait(1)
expect_text("id=10501, rid=2,bonusId=0")
expect_text("Sending to your account…")
screenshot("15_records_processing")
tap("closeBtn")
wait(0.5)
wait_text("Paid to your account", 70)    -- the card moves to finished: paid at a later status answer
wait(1)
screenshot("16_auto_paid")
