-- The hall's carousel of machines: one tile a machine on a turning ring (CircleList, filled by its
-- controller from the tile template and the sprite list). A drag turns the ring and it settles
-- with the nearest tile in front; the front machine's name shows under the ring. A tap on a tile
-- brings it to the front and tells the player about it: the hall plays Lucky Reels, the other
-- machines are coming soon.
local E, C = host.engine, host.classic

local M = {}

M.GAMES = {
  { id = "lucky", name = "Lucky Reels", open = true },
  { id = "cherry", name = "Cherry Party" },
  { id = "bells", name = "Bell Tower" },
  { id = "bar", name = "Bar Classic" },
  { id = "cash", name = "Cash Storm" },
}

local TWO_PI = 2 * math.pi
local SETTLE_RATE = 10 -- share of the way to the resting angle covered per second (eased)

-- An angle in (-pi, pi].
local function wrap(a)
  a = a % TWO_PI
  if a > math.pi then a = a - TWO_PI end
  return a
end

-- The rotation that puts tile i (1-based) in front: the front of the ring is at angle pi.
local function frontRotation(list, i)
  return (math.pi - list.mDeltaAngle * (i - 1)) % TWO_PI
end

-- The tile nearest the front (1-based).
local function frontIndex(list, count)
  local best, bestOff = 1, math.huge
  for i = 1, count do
    local off = math.abs(wrap(list.mRotateAngle + list.mDeltaAngle * (i - 1) - math.pi))
    if off < bestOff then best, bestOff = i, off end
  end
  return best
end

function M.Describe(game)
  return game.name .. (game.open and ": playing now" or ": coming soon")
end

-- node: the hall's "games" node; toast(text): the hall's short message. Returns the carousel's
-- table, or nil when the node lacks its parts.
function M.New(node, toast)
  local ring = node and node:Find("ring")
  local list = ring and host.CircleList.Get(ring)
  local sprites = ring and host.SpriteList.Get(ring)
  local controller = ring and host.CircleListController.Get(ring)
  local label = node and C.Text.Get(node:Find("name"))
  if not (list and sprites and controller and label) then
    print("hall: the carousel is missing its parts; no carousel")
    return nil
  end
  local games = M.GAMES
  local pictures, order = {}, {}
  for i, g in ipairs(games) do
    pictures[i] = C.Sprite.Load("hall/tile_" .. g.id)
    order[i] = i - 1
  end
  sprites.spriteContent = pictures
  controller.CircleListInstance = list
  controller.SpriteListInstance = sprites
  controller.Item = node:Find("templates/tile")
  controller.sortList = order
  list.mRotateAngle = frontRotation(list, 1) -- mDeltaAngle is still 0: pi, the first machine in front

  local self = { list = list, ring = ring, games = games, named = false, target = nil }

  -- The controller makes the tiles when it starts; they are named after their machines then.
  local function nameTiles()
    local items = list.mItemTransformList
    if #items ~= #games then return false end
    for i, rt in ipairs(items) do rt.gameObject.name = "tile_" .. games[i].id end
    self.named = true
    return true
  end

  function self.Front()
    return games[frontIndex(list, #games)]
  end

  -- Turns the ring until tile i is in front.
  function self.TurnTo(i)
    self.target = frontRotation(list, i)
  end

  local shown
  local function update()
    if not host.GameMaster.CheckObj(ring) then -- the hall is gone (a restart, DelUI)
      host.GameMaster.Instance:RemoveOnUpdateCallback("hall_carousel")
      return
    end
    if not self.named and not nameTiles() then return end
    if self.target and not list.mIsDragging then
      local diff = wrap(self.target - list.mRotateAngle)
      if math.abs(diff) < 1e-3 then
        list.mRotateAngle = self.target
        self.target = nil
      else
        local share = math.min(1, SETTLE_RATE * E.Time.unscaledDeltaTime)
        list.mRotateAngle = (list.mRotateAngle + diff * math.max(share, 0.05)) % TWO_PI
      end
      list:Place()
    end
    local front = self.Front()
    if front ~= shown then
      shown = front
      label.text = M.Describe(front)
    end
  end
  host.GameMaster.Instance:AddOnUpdateCallback("hall_carousel", update)

  local pointer = C.PointerListener.Add(ring)
  -- Let go after a drag: settle on the tile nearest the front.
  pointer:On(C.PointerEventType.EndDrag, function()
    self.TurnTo(frontIndex(list, #games))
  end)
  pointer:On(C.PointerEventType.Click, function(position)
    local hit = C.EventSystem.Raycast(position)
    local tile = hit and hit.parent
    for i, g in ipairs(games) do
      if tile and tile.name == "tile_" .. g.id then
        self.TurnTo(i)
        toast(g.open and ("You are playing " .. g.name) or (g.name .. " is coming soon!"))
        print("hall: tile " .. g.id)
        return
      end
    end
  end)
  return self
end

return M
