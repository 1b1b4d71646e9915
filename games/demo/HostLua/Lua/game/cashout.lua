-- The demo's cash-out: the day clock, the host's cash-out presenter driven from the game's ticks,
-- and a player who cashes out whatever can be afforded. Every record is logged as it moves on.
local config = require("game.cashout_config")

local M = { states = {} }

local S = host.SRedeem
local Master = host.Master

local function stateName(v)
  for k, n in pairs(S.SRedeemState) do if n == v then return k end end
  return tostring(v)
end

-- The A/B values of the desktop bridge, with the automatic payouts added.
local function addAbValues()
  local proxy = host.sdk.bridge and host.sdk.bridge.DefaultProxy
  if not proxy then return end
  local text = proxy.GetTestJson():gsub("}%s*$", "")
  for k, v in pairs(config.abValues) do
    text = text .. string.format(',%q:%q', k, v)
  end
  proxy.SetTestJson(text .. "}")
end

-- Logs each finished limited-time round whose state or return state changed since the last look.
local rounds = {}
local function logRounds(p)
  local bonus = p.limitBonus
  if not bonus.isLimitTimeMode then return end
  for _, r in ipairs(bonus.data.finishItemList) do
    local seen = string.format("state %d, return state %d", r.state, r.returnState)
    if rounds[r.bonusId] ~= seen then
      print(string.format("demo limited-time round %d ($%.2f): %s", r.bonusId, r.cashValue, seen))
      rounds[r.bonusId] = seen
    end
  end
end

-- Logs each record whose state changed since the last look.
function M.LogRecords()
  local p = M.presenter
  if not p then return end
  logRounds(p)
  for id = 1, p.data.globalRecordId do
    local r = p:GetRecordData(id)
    if r and M.states[id] ~= r.state then
      print(string.format("demo cash-out: record %d (item %d, $%.2f) %s -> %s", id, r.redeemId, r.cashValue,
        M.states[id] and stateName(M.states[id]) or "new", stateName(r.state)))
      M.states[id] = r.state
      if r.state == S.SRedeemState.Processing then
        -- The place is known once the queue is computed; until then the text is not a number.
        local place = p:GetQueueNumberStr(id)
        print(string.format("demo cash-out: record %d waits in the payout queue%s", id,
          place:match("%d") and (" at place " .. place) or ""))
      elseif r.state == S.SRedeemState.Verifying then
        local left = p:GetVerifyLeftTimeStr(id)
        print(string.format("demo cash-out: record %d is being verified%s", id, left:match("%d") and (", done in " .. left) or ""))
      end
    end
  end
end

-- Cashes out every item the player can afford now, the limited-time rounds included.
function M.TryCashOut()
  local p = M.presenter
  local app = host.currency.PayApp.PayPal
  for _, item in ipairs(p.redeemItemList) do
    if item.mode ~= S.SRedeemMode.LimitTime and p:AllowRedeem(item.id) == S.ResultCode.Ok then
      local code = p:DoRedeem(item.id, 0, 0, "player@example.com", app)
      print(string.format("demo cash-out: item %d ($%.2f) -> %s", item.id, item.cashValue,
        code == S.ResultCode.Ok and "Ok" or tostring(code)))
    end
  end
  p:ForeachItemList(function(item, record, bonus)
    if bonus and not record and bonus.state == 2 and (bonus.returnState == 0 or bonus.returnState == 2) then
      local code = p:DoRedeem(item.id, bonus.bonusId, 0, "player@example.com", app)
      print(string.format("demo cash-out: limited-time round %d ($%.2f) -> %s", bonus.bonusId, bonus.cashValue,
        code == S.ResultCode.Ok and "Ok" or tostring(code)))
    end
  end)
  -- A refused automatic payout is tried again with the same record.
  for id = 1, p.data.globalRecordId do
    local r = p:GetRecordData(id)
    if r and r.state == S.SRedeemState.Failure then
      p:DoRedeem(r.redeemId, 0, id, "player@example.com", app)
    end
  end
end

function M.Start(player, ui)
  if not (host.SRedeem and host.Master) then
    print("demo: this host has no cash-out")
    return
  end
  local date = Master.SDateManager.New()
  player.date = date
  -- The demo's "server time" is the device clock (the virtual one in stepped runs).
  date:AddRequestServerTimeImpl("demo", function() date:OnTimeResponse(host.SUtil.localTimeStamp) end)
  date:AddTimeUpdateCallback("demo", function(t) player.time = t end)
  local ok, err = pcall(function() date:CheckInit() end)
  if not ok then print("demo: the stored day clock was reset: " .. tostring(err)) end
  date:SendGetTimeRequest()

  Master.SPlayer.player = player
  Master.SPlayer.sui = ui.sui
  Master.SPlayer.LanguageConfig = ui.LanguageConfig
  Master.SPlayer.sg = _G
  Master.SPlayer.Init()
  addAbValues()
  player.coreConfig.redeemJsonStr = config.redeemConfig

  local p = S.SRedeemPresenter.Instance
  M.presenter = p
  p:OnInit()
  p:OnEnter()
  p:OnEnterMainScene()
  date:AddNewDayCallback("redeem", function() p:OnNewDay() end)
  player:AddListener("redeem", "OnSecondTick", function() p:OnSecondTick() end)
  player:AddListener("redeem", "OnUpdate", function() p:Update(host.engine.Time.deltaTime) end)
  p.listener:OnCashOutSuccess("demo", function() M.LogRecords() end)
  -- A cash-out made by touch is acknowledged by the success dialog.
  if config.uiInCharge and S.SRedeemSuccessfulTips then
    p.listener:OnCashOutSuccess("demo_ui", function() S.SRedeemSuccessfulTips.OpenDialog() end)
  end
  p.listener:OnStateChange("demo", function() M.LogRecords() end)
  p.listener:OnQueueCountChange("demo", function() M.LogRecords() end)
  p.listener:OnAutoCashSuccess("demo", function()
    print("demo cash-out: automatic payout of record " .. p.eventState.autoCashSuccessId .. " confirmed by the service")
  end)
  p.listener:OnAutoCashFailed("demo", function()
    print("demo cash-out: automatic payout of record " .. p.eventState.autoCashFailedId .. " refused")
  end)
  print(string.format("demo cash-out: %d items, automatic payouts %s", #p.redeemItemList,
    p.isAutoCashOut and "open" or "closed"))
  M.LogRecords()
end

-- Called each game second by the demo: try to cash out, ask for payout states now and then.
function M.OnSecond(elapsed)
  local p = M.presenter
  if not p then return end
  -- Once the server time is known the player saves an account: that starts the limited-time rounds.
  -- With the cash-out UI in charge the player saves the account and cashes out by touch.
  if config.uiInCharge then
    if elapsed % 30 == 0 then p:PostRequestRecord() end
    return
  end
  if not M.accountSaved and p.isNetworkOk then
    M.accountSaved = true
    local code = p:SubmitLimitBonusAccount(host.currency.PayApp.PayPal, "player@example.com", "Demo Player", 1)
    print("demo cash-out: account saved for PayPal -> " .. (code == S.ResultCode.Ok and "Ok" or tostring(code)))
  end
  if elapsed % 10 == 0 then M.TryCashOut() end
  if elapsed % 30 == 0 then M.presenter:PostRequestRecord() end
end

return M
