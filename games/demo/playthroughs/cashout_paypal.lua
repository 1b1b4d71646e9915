-- Cash-out by touch: the demo's player earns cash on the slot loop and opens the cash-out dialog
-- from the main scene's entry. Run with the cash-out UI in charge (a start-up script that sets
-- "demoCashOutUI" before the demo starts) and reeldev started by the runner.
wait_for("cashEntry", 20)
screenshot("01_main")
wait(60)                                  -- the slot loop earns some cash
screenshot("02_earned")
tap("cashEntry")
wait_for("btnClose", 5)
wait(1)
expect("pageItemList")
screenshot("03_dialog")
