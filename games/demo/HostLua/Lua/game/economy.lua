-- The game's balances. Cash is kept in cash atoms (10,000 a dollar); "dollar" follows it.
-- Balances are named "Dollar", "Coin" and "Chip" by the host's cash-out (lower case works too).
local game = {
  dollar = 0,
  coin = 1000,
  chip = 0,
  cashAtom = 0,
  spinCount = 0,
  _dollarListeners = {},
}

local keys = { dollar = "cashAtom", coin = "coin", chip = "chip", cashatom = "cashAtom" }

-- The balance field and the amount in its own unit (dollars become atoms).
local function field(name, target)
  local key = keys[string.lower(name)]
  assert(key, "unknown balance " .. tostring(name))
  if string.lower(name) == "dollar" then target = math.floor(target * 10000 + 0.5) end
  return key, target
end

-- Listeners get (name, way, delta in cash atoms, effect type).
local function notifyDollar(self, way, delta)
  self.dollar = self.cashAtom / 10000
  for _, f in pairs(self._dollarListeners) do f("Dollar", way or 0, delta, 0) end
end

function game:AddListener(key, event, f)
  assert(event == "OnDollarChange", "unknown game event " .. tostring(event))
  self._dollarListeners[key] = f
end

function game:RemoveListener(key)
  self._dollarListeners[key] = nil
end

-- Takes `target` of the named balance; false when there is not enough.
function game:CostValue(name, target, _, way)
  local key, amount = field(name, target)
  if self[key] < amount then return false end
  self[key] = self[key] - amount
  if key == "cashAtom" then notifyDollar(self, way, -amount) end
  return true
end

function game:AddValue(name, target, way)
  local key, amount = field(name, target)
  self[key] = self[key] + amount
  if key == "cashAtom" then notifyDollar(self, way, amount) end
end

function game:ToDollarString(v) return string.format("$%.2f", v or self.dollar) end
function game:ToGoldString(v) return host.SUtil.ToThousandsTagStringL(math.floor(v or self.coin)) end
function game:ToChipString(v) return host.SUtil.ToKMBTUnitStringL(math.floor(v or self.chip)) end

return game
