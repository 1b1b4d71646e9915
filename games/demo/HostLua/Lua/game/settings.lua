-- The hall's settings: a button on the hall that opens a pop-up with the music and effects
-- switches (kept by game.sounds), a restart button and a close button.
local sounds = require("game.sounds")

local M = {}

local C = host.classic
local ON_COLOR, OFF_COLOR = "#43A047", "#757575"

local function showSwitch(node, on)
  C.Image.Get(node).color = on and ON_COLOR or OFF_COLOR
  C.Text.Get(node:Find("state")).text = on and "ON" or "OFF"
end

local function bind(node, path, f)
  C.Button.Get(node:Find(path)).onClick:AddListener(f)
end

-- Opens the pop-up over the hall (once: a second tap while it is open does nothing).
function M.Open(hall)
  local manager = host.UIManager.Instance
  if M.popup then return M.popup end
  local node = manager:ShowUI("hall", "settings", "hall/Settings", hall.node)
  if not node then
    print("settings: the settings pop-up could not be made")
    return nil
  end
  M.popup = node
  local music, effects = node:Find("panel/btnMusic"), node:Find("panel/btnEffects")
  showSwitch(music, sounds.MusicOn())
  showSwitch(effects, sounds.EffectsOn())
  bind(node, "panel/btnMusic", function()
    sounds.SetMusic(not sounds.MusicOn())
    showSwitch(music, sounds.MusicOn())
  end)
  bind(node, "panel/btnEffects", function()
    sounds.SetEffects(not sounds.EffectsOn())
    showSwitch(effects, sounds.EffectsOn())
  end)
  bind(node, "panel/btnClose", M.Close)
  bind(node, "panel/btnRestart", function()
    M.Close()
    host.GameMaster.Instance:ReStart()
  end)
  return node
end

function M.Close()
  if not M.popup then return end
  M.popup = nil
  host.UIManager.Instance:DelUI("settings")
end

-- Adds the settings button to the hall.
function M.Start(hall)
  local manager = host.UIManager.Instance
  M.popup = nil
  manager:DelUI("settings")  -- a restarted Lua world builds its pop-up afresh
  manager:DelUI("settings_button")
  local button = manager:ShowUI("hall", "settings_button", "hall/SettingsButton", hall.node)
  if not button then
    print("settings: the settings button could not be made")
    return
  end
  bind(button, "btnSettings", function() M.Open(hall) end)
end

return M
