-- The slot hall: a classic-UI screen with the coin balance, a jackpot counter, a carousel of
-- machines, three reels that roll on their animators and stop on the slot's results, a
-- daily-spins goal bar and a spin button.
local reel = require("game.hall_reel")
local carousel = require("game.hall_carousel")
local sounds = require("game.sounds")

local M = {}

local E, C, tw = host.engine, host.classic, host.tw

-- 1234567 → "1,234,567".
local function grouped(n)
  local s = tostring(math.floor(n + 0.5))
  local sign, digits = s:match("^(-?)(%d+)$")
  if not digits then return s end
  return sign .. digits:reverse():gsub("(%d%d%d)", "%1,"):reverse():gsub("^,", "")
end
M.grouped = grouped

local WIN_TEXT = {
  none = "No luck this time",
  cent = "A cent of cash!",
  cash = "Three cash! +$0.25",
  refill = "Daily refill: +1,000 coins",
}

local GOAL_SPINS = 10
local TOAST_SECONDS = 1.6

local function resultText(result, slot)
  if WIN_TEXT[result] then return WIN_TEXT[result] end
  local plural = result == "cherry" and "cherries" or result .. "s"
  return "Three " .. plural .. "! +" .. grouped(slot.pays[result]) .. " coins"
end

-- Shows the hall through the UI manager. game: the balances; slot: the slot logic; rng(n): the
-- game's random numbers in 1..n. Returns the hall's table (nil when the screen cannot be made).
function M.Start(game, slot, rng)
  local manager = host.UIManager.Instance
  if not manager then
    print("hall: no UI manager, the hall is not shown")
    return nil
  end
  manager:DelUI("hall")  -- a restarted Lua world builds its hall afresh
  local node = manager:ShowUI("hall", "hall", "hall/Hall")
  if not node then
    print("hall: the hall screen could not be made")
    return nil
  end
  local hall = { node = node, spinning = false, spins = 0 }
  M.current = hall

  local balance = C.Text.Get(node:Find("coins/balance"))
  local result = C.Text.Get(node:Find("result"))
  local shown = game.coin
  local counting = 0
  balance.text = grouped(shown)

  -- Counts the shown balance up (or down) to the game's coins, with a pop.
  local balanceNode = host.ClassicTextNode.Of(balance)
  local function countTo(target, duration)
    if target == shown then return end
    local from = shown
    shown = target
    counting = counting + 1
    tw.RunNumber(balanceNode, from, target, tw.NumberMode.Thousand, "", "", duration, function()
      counting = counting - 1
      if counting == 0 then balance.text = grouped(shown) end  -- the last count shows the last value
    end)
  end
  hall.countTo = countTo

  local jp = host.HallGamesJpRun.Get(node:Find("jackpot/value"))
  if jp then jp:InitDate(slot.bet) end

  -- The daily goal: the first 3 spins fill half the bar, the next 7 the other half.
  local goal = host.UINonLinearProgressBar.Get(node:Find("goal/fill"))
  local goalText = C.Text.Get(node:Find("goal/label"))
  local function showGoal()
    local done = math.min(hall.spins, GOAL_SPINS)
    if goal then goal:FillBar(done) end
    goalText.text = done >= GOAL_SPINS and "Daily goal reached!"
      or ("Daily goal: " .. done .. "/" .. GOAL_SPINS .. " spins")
  end
  if goal then goal:Init(GOAL_SPINS, { 3, GOAL_SPINS }, { 0.5, 0.5 }) end
  showGoal()
  hall.goal = goal

  -- A short message over the reels, gone after a moment.
  local toastNode = node:Find("toast")
  local toastText = C.Text.Get(toastNode:Find("text"))
  function hall.Toast(text)
    toastText.text = text
    toastNode:SetActive(true)
    tw.StopAllTween(toastNode)
    tw.RunTween(toastNode, tw.Sequence(tw.Callback(TOAST_SECONDS, function() toastNode:SetActive(false) end)))
  end
  hall.carousel = carousel.New(node:Find("games"), hall.Toast)

  local reels = {}
  for i = 1, 3 do
    reels[i] = reel.New(node:Find("reels/reel" .. i), i)
  end
  hall.reels = reels

  local function spin()
    if hall.spinning then return end
    hall.spinning = true
    hall.spins = hall.spins + 1
    local outcome, a, b, c = slot.Spin(game, rng)
    result.text = "Good luck!"
    sounds.Play("spin")
    local stops = { a, b, c }
    local stopped = 0
    for i = 1, 3 do
      reels[i]:Spin(stops[i] or reels[i].symbol, 1.0 + 0.3 * i, function()
        stopped = stopped + 1
        sounds.Play("reel_stop")
        if stopped < 3 then return end
        hall.spinning = false
        result.text = resultText(outcome, slot)
        showGoal()
        if outcome ~= "none" and outcome ~= "refill" then sounds.Play("win") end
        countTo(game.coin, 0.8)
      end)
    end
  end
  hall.Spin = spin
  C.Button.Get(node:Find("btnSpin")).onClick:AddListener(spin)

  -- Coins won or spent elsewhere (the demo's autoplay) show once the hall is idle.
  tw.RunTween(node, tw.Sequence(tw.Callback(1, function()
    if not hall.spinning and counting == 0 and game.coin ~= shown then countTo(game.coin, 0.4) end
  end)):SetLoop(-1))
  print("hall: shown")
  M.QueuePopups(manager, game)
  return hall
end

local DAILY_BONUS = 500
local POPUPS = {
  { name = "welcome", title = "Welcome back", body = "Spin the reels and\nreach today's goal!" },
  { name = "dailyBonus", title = "Daily bonus", body = "+" .. grouped(DAILY_BONUS) .. " coins for today",
    onClose = function(game) game.coin = game.coin + DAILY_BONUS end },
}

-- The start pop-ups, one after the other through the manager's queue: each is closed by a tap on
-- its button, which lets the next one show.
function M.QueuePopups(manager, game)
  manager:CleanUIList()
  manager.IsCanPop = true
  for i, p in ipairs(POPUPS) do
    manager:DelUI(p.name)
    manager:ShowUIList(i, "", "", nil, function()
      local node = manager:ShowUI("hall", p.name, "hall/Popup")
      if not node then
        print("hall: pop-up " .. p.name .. " could not be made")
        manager.IsCanPop = true
        manager:ShowNext()
        return
      end
      C.Text.Get(node:Find("panel/title")).text = p.title
      C.Text.Get(node:Find("panel/body")).text = p.body
      C.Button.Get(node:Find("panel/btnOk")).onClick:AddListener(function()
        manager:DelUI(p.name)
        if p.onClose then p.onClose(game) end
        manager.IsCanPop = true
        manager:ShowNext()
      end)
      print("hall: pop-up " .. p.name)
    end)
  end
  manager:ShowNext()
end

return M
