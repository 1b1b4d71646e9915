-- The frame-time benchmark's scripted minute: open the cash-out dialog of 200 cards and flick
-- through the list, down to its end and back up, for a minute of game time while the downloads run.
wait_for("cashEntry", 30)
tap("cashEntry")
wait_for("btnClose", 10)
wait(1)
measure_frames(true)
-- A flick is a 0.4 s drag, three frames to settle and 0.3 s of coasting: about 0.75 s at 60
-- frames a second. Forty 800-pixel flicks go down to the list's last card (about five cards
-- each), forty come back to the first: the minute.
for i = 1, 40 do drag({360, 1250}, {360, 450}, 0.4) wait(0.3) end
for i = 1, 40 do drag({360, 450}, {360, 1250}, 0.4) wait(0.3) end
measure_frames(false)
screenshot("end")
