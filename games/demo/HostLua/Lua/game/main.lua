-- The demo game: wires the tables the host reads and runs a slot loop on the host's ticks.
local M = {}

local SPIN_INTERVAL = 0.5   -- game seconds between spins
local REPORT_INTERVAL = 60  -- game seconds between summaries

function M.Start()
  local Sdk = host.sdk and host.sdk.Sdk  -- absent in hosts built without the SDK bridge
  if Sdk then
    Sdk.OnGameInit()                      -- chooses the bridge (the desktop one off-device)
    -- The desktop bridge's test configuration logs every bridge call; the demo keeps its log short.
    host.sdk.bridge.SdkTest.SetEngineLog(false)
  end
  player = require("game.player")
  game = require("game.economy")
  player.game = game
  local ui = require("game.ui")
  sui = ui.sui
  LanguageConfig = ui.LanguageConfig
  SdkAdMaster = ui.SdkAdMaster
  local slot = require("game.slot")
  local cashout = require("game.cashout")
  local cashoutConfig = require("game.cashout_config")

  -- A fixed seed keeps the demo run reproducible.
  local seed = 12345
  local function rng(n)
    seed = (seed * 1103515245 + 12345) % 2147483648
    return seed % n + 1
  end

  local gm = host.GameMaster.Instance
  local started = host.SUtil.localTimeStamp
  local lastSecond = started
  local nextSpin, nextReport = 0, REPORT_INTERVAL
  local wins = {}
  player.time = started
  cashout.Start(player, ui)
  if cashout.presenter then require("game.cashout_ui").Start() end
  local seconds = 0

  local function summary(tag)
    print(string.format("demo %s: spins=%d coin=%s cash=%s (%d atoms)", tag, game.spinCount,
      game:ToGoldString(), game:ToDollarString(), game.cashAtom))
  end

  gm:AddOnUpdateCallback("demo", function()
    local now = host.SUtil.localTimeStamp
    local elapsed = host.engine.Time.time
    if player.date then player.date:Update(host.engine.Time.deltaTime) end
    player:Dispatch("OnUpdate")
    while lastSecond < now do
      lastSecond = lastSecond + 1
      seconds = seconds + 1
      if not player.date then player.time = lastSecond end
      player:Dispatch("OnSecondTick")
      cashout.OnSecond(seconds)
      -- The player watches a rewarded ad now and then (by touch when the cash-out UI is in charge).
      if seconds % 20 == 0 and not cashoutConfig.uiInCharge then require("game.cashout_ad").WatchRewardAd() end
    end
    if elapsed >= nextSpin then
      nextSpin = nextSpin + SPIN_INTERVAL
      local result = slot.Spin(game, rng)
      wins[result] = (wins[result] or 0) + 1
    end
    if elapsed >= nextReport then
      nextReport = nextReport + REPORT_INTERVAL
      summary("at " .. math.floor(elapsed) .. "s")
    end
  end)

  game:AddListener("demo", "OnDollarChange", function(name, way, delta)
    if delta < 0 then print(string.format("demo cash: %s taken (way %d)", game:ToDollarString(-delta / 10000), way)) end
    if game.dollar >= 1 and not M.toldDollar then
      M.toldDollar = true
      sui.BigTips:ShowTips("You have " .. game:ToDollarString() .. " of game cash!")
    end
  end)

  gm:AddOnQuitCallback("demo", function()
    summary("final")
    local parts = {}
    for _, k in ipairs({ "none", "cent", "cherry", "bell", "bar", "seven", "cash", "refill" }) do
      if wins[k] then table.insert(parts, k .. "=" .. wins[k]) end
    end
    print("demo results: " .. table.concat(parts, " "))
    print(string.format("demo cash won by spins: %d atoms", slot.cashWon))
    if cashout.presenter then
      cashout.LogRecords()
      print(string.format("demo cash-out: %d records", cashout.presenter.data.globalRecordId))
    end
    host.LuaManager.Instance:SavePrefString("demo_last_run",
      string.format("return { spins = %d, cashAtom = %d }", game.spinCount, game.cashAtom))
  end)
  require("game.sounds").Start()
  local hall = require("game.hall").Start(game, slot, rng)
  if hall then require("game.settings").Start(hall) end
  if Sdk then Sdk.OnGameEnter() end
  print("demo: slot loop started")
end

return M
