-- Cash-out by touch: the demo's player opens the cash-out dialog from the main scene's entry,
-- taps through the first-time limited-time guide to the account input, picks PayPal, types an
-- account and a holder name and saves them. The saved account starts the limited-time round,
-- which collects what the slot loop earns; the cash cards read that round's collection. Once the
-- $0.20 card is affordable the player cashes it out, confirms and looks at the record. Run with
-- the cash-out UI in charge (a start-up script that sets "demoCashOutUI" before the demo starts)
-- and reeldev started by the runner.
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
wait(40)                                  -- the slot loop earns, the limited-time round collects it
tap("cashEntry")
wait_for("btnClose", 5)
wait(1.5)
expect_text("player@example.com")
screenshot("07_dialog_earned")
tap(590, 687)                             -- the $0.20 card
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
