-- The scripts' UI tables the host calls into: toasts, the flying-cash effect, dialog counting,
-- language texts and ad events.
local M = {}

M.sui = {
  BigTips = {},
  TweenTool = {},
  DialogManager = { dialogCount = 0, _listeners = { OnDialogOpen = {}, OnDialogClose = {} } },
}

function M.sui.BigTips:ShowTips(msg) print("tips: " .. tostring(msg)) end
function M.sui.TweenTool:ShowFlyCash(icon, start, target) print("fly cash") end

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

M.LanguageConfig = {
  S_Confirm = { en = "Confirm" },
  S_CashOut = { en = "Cash out" },
  S_Tips_NoNet = { en = "No network, please try again" },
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
