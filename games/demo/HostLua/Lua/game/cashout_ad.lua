-- The demo's rewarded videos: the SDK layer plays one (the desktop bridge simulates it) and its
-- reward is raised as the scripts' ad event, which the cash-out counts toward its ad tasks.
-- With the cash-out UI in charge the player watches them by touch: a "Watch ad" button in the
-- bottom band of the main scene.
local M = { watched = 0 }

local AD_POSITION = 7  -- the demo's rewarded-video placement

-- Asks the SDK layer for a rewarded video; the reward (on the main thread) counts one ad.
function M.WatchRewardAd(onReward)
  local Sdk = host.sdk and host.sdk.Sdk
  if not Sdk then return false end
  Sdk.Load2ShowRewardAd(AD_POSITION, "{}", function()
    M.watched = M.watched + 1
    SdkAdMaster.Raise("OnVideoAdReward")
    if onReward then onReward() end
  end, function() end)
  return true
end

-- The "Watch ad" button on the main scene; nil when the host has no SDK layer.
function M.AddButton(scene, x, y)
  local ui = host.ui
  if not (host.sdk and host.sdk.Sdk) then return nil end
  local btn = ui.GButton.New()
  btn.name = "watchAdBtn"
  btn:SetSize(220, 80)
  btn:SetPosition(x, y)
  local bg = ui.GGraph.New()
  bg.name = "bg"
  bg:DrawRect(220, 80, 3, "#F6C445", "#7A3FD1")
  btn:AddChild(bg)
  local title = ui.GTextField.New()
  title.name = "title"
  title:SetSize(220, 44)
  title:SetPosition(0, 18)
  title.fontSize = 30
  title.bold = true
  title.color = "#FFFFFF"
  title.align = host.engine.TextAlign.Center
  title.text = "Watch ad"
  btn:AddChild(title)
  scene:AddChild(btn)
  btn.onClick:Add(function()
    M.WatchRewardAd(function()
      local p = host.SRedeem.SRedeemPresenter.Instance
      print(string.format("demo ad: rewarded video watched by touch (%d in all)", p.allAdPlayCount))
    end)
  end)
  return btn
end

return M
