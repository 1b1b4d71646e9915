-- The demo's sounds: the resource table of its clips (Resources/sounds, made by
-- tools/demo-sounds.py), the hall music loop and the one-shots of spins, reel stops and wins.
-- The music and effects switches are kept in PlayerPrefs and applied at start.
local M = {}

local GROUP = "demo_sounds"
local CLIPS = { "bgm_loop", "spin", "reel_stop", "win" }

M.MUSIC_KEY = "demo_music_on"
M.EFFECTS_KEY = "demo_effects_on"

local function manager()
  return host.SoundManager and host.SoundManager.Instance
end

local function prefs() return host.engine.PlayerPrefs end

function M.MusicOn() return prefs().GetInt(M.MUSIC_KEY, 1) ~= 0 end
function M.EffectsOn() return prefs().GetInt(M.EFFECTS_KEY, 1) ~= 0 end

-- Switches the music on or off and keeps the choice.
function M.SetMusic(on)
  prefs().SetInt(M.MUSIC_KEY, on and 1 or 0)
  local s = manager()
  if not s then return end
  if on then s:PlayAllBGM() else s:CloseAllBGM() end
end

-- Switches the effects on or off and keeps the choice.
function M.SetEffects(on)
  prefs().SetInt(M.EFFECTS_KEY, on and 1 or 0)
  local s = manager()
  if not s then return end
  if on then s:PlayAllSound() else s:CloseAllSound() end
end

-- Registers the clips, applies the kept switches and starts the music loop.
function M.Start()
  local s = manager()
  if not s then return end
  local table = {}
  for _, name in ipairs(CLIPS) do
    table[name] = { id = name, path = "sounds/" .. name, isLocal = true, type = "audio" }
  end
  host.LoadManager.Instance:SetTableMsg(GROUP, table)
  M.SetMusic(M.MusicOn())
  M.SetEffects(M.EffectsOn())
  s:PlayBGM("bgm_loop", GROUP)
end

-- Plays a one-shot: "spin", "reel_stop" or "win".
function M.Play(name)
  local s = manager()
  if s then s:PlaySound(name, GROUP) end
end

return M
