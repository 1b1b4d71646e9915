-- One reel of the hall: a strip of symbol images inside a masked window. A spin fills the strip
-- from the shown symbol up to the stop symbol and slides it down with a tween, so that the stop
-- symbol lands in the window (a little past it, then back); then the strip is reset to show the stop symbol alone.
local E, C, tw = host.engine, host.classic, host.tw

local Reel = {}
Reel.__index = Reel

local SYMBOLS = { "cherry", "bell", "bar", "seven", "cash" }
local STEP = 180   -- strip spacing: parts of the neighbours show while the strip moves
local LENGTH = 14  -- symbols on the strip (the shown one, fillers, the stop, one filler past it)
local STOP = LENGTH - 1
local OVERSHOOT = 40
local SIZE = 150

local sprites = {}
local function sprite(name)
  if not sprites[name] then sprites[name] = C.Sprite.Load("hall/sym_" .. name) end
  return sprites[name]
end

-- window: the reel's masked node (with a child "strip"); index: 1..3.
function Reel.New(window, index)
  local self = setmetatable({ index = index, symbol = SYMBOLS[index], images = {} }, Reel)
  self.strip = window:Find("strip")
  for j = 1, LENGTH do
    local go = E.GameObject.Create("sym" .. j, self.strip)
    local rt = C.RectTransform.Add(go)
    rt.sizeDelta = E.Vector2.New(SIZE, SIZE)
    rt.anchoredPosition = E.Vector2.New(0, (j - 1) * STEP)
    local image = C.Image.Add(go)
    image.raycastTarget = false
    self.images[j] = image
    go:SetActive(j == 1)
  end
  self.images[1].sprite = sprite(self.symbol)
  self.stripRt = C.RectTransform.Get(self.strip)
  return self
end

-- Spins to the symbol stop over duration seconds; onStop() when it has landed.
function Reel:Spin(stop, duration, onStop)
  tw.StopAllTween(self.strip)
  for j = 1, LENGTH do
    local name
    if j == 1 then name = self.symbol
    elseif j == STOP then name = stop
    else name = SYMBOLS[(j * 2 + self.index) % #SYMBOLS + 1] end
    self.images[j].sprite = sprite(name)
    self.images[j].gameObject:SetActive(true)
  end
  self.stripRt.anchoredPosition = E.Vector2.New(0, 0)
  tw.RunTween(self.strip, tw.Sequence(
    tw.MoveToY(duration, -(STOP - 1) * STEP - OVERSHOOT, "OutSine"),
    tw.MoveToY(0.2, -(STOP - 1) * STEP, "OutQuad"),
    tw.Callback(function()
      self.symbol = stop
      self.images[1].sprite = sprite(stop)
      for j = 2, LENGTH do self.images[j].gameObject:SetActive(false) end
      self.stripRt.anchoredPosition = E.Vector2.New(0, 0)
      if onStop then onStop() end
    end)))
end

return Reel
