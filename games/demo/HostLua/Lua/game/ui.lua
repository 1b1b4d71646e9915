-- The scripts' UI tables the host calls into: toasts, the flying-cash effect, dialog counting,
-- language texts and ad events.
local M = {}

M.sui = {
  BigTips = {},
  TweenTool = {},
  DialogManager = { dialogCount = 0, _listeners = { OnDialogOpen = {}, OnDialogClose = {} } },
}

function M.sui.BigTips:ShowTips(msg) print("tips: " .. tostring(msg)) end
-- A few cash icons fly from `start` (root units) to the centre of the `target` node, one after
-- the other, and vanish there.
local FLY_COUNT, FLY_SECONDS, FLY_GAP, FLY_SIZE = 5, 0.5, 0.08, 72
function M.sui.TweenTool:ShowFlyCash(icon, start, target)
  print("fly cash")
  local root = host.ui.GRoot.inst
  if not (root and target and not target.isDisposed) then return end
  local to = target:LocalToGlobal(host.engine.Vector2.New(target.width / 2, target.height / 2))
  for i = 1, FLY_COUNT do
    local coin = host.ui.GLoader.New()
    coin.url = icon
    coin.touchable = false
    coin:SetSize(FLY_SIZE, FLY_SIZE)
    coin:SetPivot(0.5, 0.5, true)
    coin:SetPosition(start.x, start.y)
    coin.sortingOrder = 10000
    root:AddChild(coin)
    host.tw.RunTween(coin, host.tw.Sequence({
      host.tw.Delay((i - 1) * FLY_GAP),
      host.tw.MoveTo(FLY_SECONDS, to.x, to.y),
      host.tw.Callback(function() if not coin.isDisposed then coin:Dispose() end end),
    }))
  end
end

local dm = M.sui.DialogManager
function dm:OnOpenDialog()
  self.dialogCount = self.dialogCount + 1
  for _, f in pairs(self._listeners.OnDialogOpen) do f() end
end
function dm:OnDialogCloseX(dialog)
  self.dialogCount = math.max(0, self.dialogCount - 1)
  for _, f in pairs(self._listeners.OnDialogClose) do f(dialog) end
end
function dm:AddListener(key, event, action)
  assert(self._listeners[event], "unknown dialog event " .. tostring(event))
  self._listeners[event][key] = action
end
-- Drops every listener of key (a dialog that counts the dialogs above it, when it goes).
function dm:RemoveListener(key)
  for _, list in pairs(self._listeners) do list[key] = nil end
end

M.LanguageConfig = {
  S_Confirm = { en = "Confirm" },
  S_CashOut = { en = "Cash out" },
  S_Tips_NoNet = { en = "No network, please try again" },
  -- The cash-out feature's texts.
  ["S_Your current queue position is:"] = { en = "Your current queue position is:" },
  ["S_Your rewards will be credited within:"] = { en = "Your rewards will be credited within:" },
  S_QueueTipsText = { en = "You are number [color=#229E63]{value}[/color] of [color=#229E63]{max}[/color] in the queue" },
  S_TaskCodeTextNone = { en = "Keep playing [color=#229E63]{value}/{max}[/color]" },
  S_TaskCodeTextAd = { en = "Watch ads [color=#229E63]{value}/{max}[/color]" },
  S_TaskCodeTextLogin = { en = "Log in on [color=#229E63]{value}/{max}[/color] days" },
  S_TaskCodeTextGame = { en = "Play games [color=#229E63]{value}/{max}[/color]" },
  S_TaskCodeTextCount = { en = "Spin [color=#229E63]{value}/{max}[/color] times" },
  S_NotEnoughPrefix = { en = "Please cash out the {0} reward first" },
  ["S_Countdown is in progress."] = { en = "Countdown is in progress." },
  S_EnterPayAppCount = { en = "Your {0} Account" },
  ["S_Your Telephone"] = { en = "Your Telephone" },
  ["S_Card number"] = { en = "Card number" },
  ["S_Coinbase Account"] = { en = "Coinbase Account" },
  S_Error = { en = "Something went wrong, please try again" },
  S_Invalid = { en = "This reward is not available" },
  S_NotEnoughGold = { en = "Not enough coins" },
  S_NotEnoughCash = { en = "Not enough cash" },
  S_NotEnoughAmazonCard = { en = "Not enough Amazon card balance" },
  S_NetworkError = { en = "No network, please try again" },
  S_NotEnough = { en = "Not enough to cash out yet" },
  S_NotEnoughRedeemTask = { en = "Finish the tasks first" },
  S_NotEnoughAd = { en = "Watch more ads first" },
  S_NotEnoughDay = { en = "Log in on more days first" },
  S_RedeemIsFailure = { en = "This cash-out failed" },
  S_RedeemRepeatLimit = { en = "You have cashed out this reward already" },
  S_NotEnoughChip = { en = "Not enough chips" },
}

M.SdkAdMaster = { _listeners = { OnVideoAdReward = {}, OnFullAdShow = {} } }
function M.SdkAdMaster.AddListener(owner, event, callback)
  local list = M.SdkAdMaster._listeners[event]
  assert(list, "unknown ad event " .. tostring(event))
  list[owner] = callback
end
function M.SdkAdMaster.Raise(event, ...)
  for _, f in pairs(M.SdkAdMaster._listeners[event]) do f(...) end
end

return M
