-- One reel of the hall: a strip of symbol images inside a masked window with an animator
-- (Resources/hall/Hall.json). Its "Roll" state loops a clip that slides the strip down by one
-- symbol; a SlotRollCtrl on that state calls the functions of this file's chunk table:
--   Start on entering "Roll": the neighbours show and the symbols dim while they move;
--   Shift on every loop of the clip: each image takes the picture of the one above it and the
--     top one a new filler, so the strip looks endless;
--   Count on every loop too: counts the loops (the fillers follow from it);
--   Stop on leaving "Roll" (the "stop" trigger): the result symbol goes just above the window
--     and the strip slides it in, a little past, and back.
local E, C, tw = host.engine, host.classic, host.tw

local Reel = {}
Reel.__index = Reel

local SYMBOLS = { "cherry", "bell", "bar", "seven", "cash" }
local STEP = 180   -- strip spacing: parts of the neighbours show while the strip moves
local LENGTH = 5   -- images at -1, 0, 1, 2, 3 steps: the window shows the one at 0
local SHOWN = 2
local HIDDEN_Y = 200  -- a symbol centred this far above the window's centre is out of sight
local OVERSHOOT = 40
local SIZE = 150
local MOVING = "#FFFFFFCC"
local STILL = "#FFFFFF"
local CHUNK, TABLE = "hall_reels", "reels"

local sprites = {}
local function sprite(name)
  if not sprites[name] then sprites[name] = C.Sprite.Load("hall/sym_" .. name) end
  return sprites[name]
end

local byName = {}  -- the reels by the name of their window (what the state behaviour reports)

local function filler(self)
  return SYMBOLS[(self.loops * 2 + self.index) % #SYMBOLS + 1]
end

local function setPicture(self, j, name)
  self.names[j] = name
  self.images[j].sprite = sprite(name)
end

local function showMoving(self, moving)
  for j = 1, LENGTH do
    self.images[j].color = moving and MOVING or STILL
    self.images[j].gameObject:SetActive(moving or j == SHOWN)
  end
end

local calls = {}

function calls.Start(name)
  local self = byName[name]
  if not self then return end
  tw.StopAllTween(self.strip)
  for j = 1, LENGTH do
    if j ~= SHOWN then setPicture(self, j, SYMBOLS[(j * 3 + self.index) % #SYMBOLS + 1]) end
  end
  self.loops = 0
  showMoving(self, true)
end

function calls.Shift(name)
  local self = byName[name]
  if not self then return end
  for j = 1, LENGTH - 1 do setPicture(self, j, self.names[j + 1]) end
  setPicture(self, LENGTH, filler(self))
end

function calls.Count(name)
  local self = byName[name]
  if self then self.loops = self.loops + 1 end
end

function calls.Stop(name)
  local self = byName[name]
  if not self or not self.stop then return end
  local stop, onStop = self.stop, self.onStop
  self.stop, self.onStop = nil, nil
  -- The first image above the window that is out of sight takes the result.
  local y = self.stripRt.anchoredPosition.y
  local j = SHOWN + 1
  while j < LENGTH and y + (j - SHOWN) * STEP < HIDDEN_Y do j = j + 1 end
  setPicture(self, j, stop)
  local target = -(j - SHOWN) * STEP
  tw.RunTween(self.strip, tw.Sequence(
    tw.MoveToY(0.3, target - OVERSHOOT, "OutSine"),
    tw.MoveToY(0.15, target, "OutQuad"),
    tw.Callback(function()
      self.symbol = stop
      setPicture(self, SHOWN, stop)
      showMoving(self, false)
      self.stripRt.anchoredPosition = E.Vector2.New(0, 0)
      if onStop then onStop() end
    end)))
end

-- Seconds from the "stop" trigger until the result symbol rests in the window.
Reel.SETTLE = 0.45

local function chunkTable()
  local lm = host.LuaManager.Instance
  if not lm then return nil end
  local env = lm:CreateNewTabel(CHUNK)
  env[TABLE] = calls
  return env
end

-- window: the reel's masked node (with its animator and a child "strip"); index: 1..3.
function Reel.New(window, index)
  local self = setmetatable({ index = index, symbol = SYMBOLS[index], images = {}, names = {}, loops = 0 },
    Reel)
  self.strip = window:Find("strip")
  for j = 1, LENGTH do
    local go = E.GameObject.Create("sym" .. j, self.strip)
    local rt = C.RectTransform.Add(go)
    rt.sizeDelta = E.Vector2.New(SIZE, SIZE)
    rt.anchoredPosition = E.Vector2.New(0, (j - SHOWN) * STEP)
    local image = C.Image.Add(go)
    image.raycastTarget = false
    self.images[j] = image
  end
  setPicture(self, SHOWN, self.symbol)
  showMoving(self, false)
  self.stripRt = C.RectTransform.Get(self.strip)
  self.animator = C.Animator.Get(window)
  byName[window.name] = self
  if chunkTable() and self.animator then
    local ctrl = host.SlotRollCtrl.New()
    ctrl.chunkName, ctrl.tableName = CHUNK, TABLE
    ctrl.startFun, ctrl.updateFun, ctrl.updateFun2, ctrl.endFun = "Start", "Shift", "Count", "Stop"
    if not ctrl:AttachTo(self.animator, "Roll") then self.animator = nil end
  else
    self.animator = nil
  end
  if not self.animator then print("hall: reel " .. index .. " has no roll animator") end
  return self
end

-- Rolls and lands on the symbol stop duration seconds from now; onStop() when it rests.
function Reel:Spin(stop, duration, onStop)
  if not self.animator then
    self.symbol = stop
    setPicture(self, SHOWN, stop)
    if onStop then onStop() end
    return
  end
  self.stop, self.onStop = stop, onStop
  self.animator:ResetTrigger("stop")
  self.animator:SetTrigger("spin")
  local window = self.animator.gameObject
  tw.StopAllTween(window)
  tw.RunTween(window, tw.Sequence(tw.Callback(math.max(duration - Reel.SETTLE, 0), function()
    self.animator:SetTrigger("stop")
  end)))
end

return Reel
