-- The game's balances. Cash is kept in cash atoms (10,000 a dollar); "dollar" follows it.
local game = {
  dollar = 0,
  coin = 1000,
  chip = 0,
  cashAtom = 0,
  spinCount = 0,
  _dollarListeners = {},
}

local function notifyDollar(self, way)
  for _, f in pairs(self._dollarListeners) do f(self.dollar, way) end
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
  if name == "dollar" then name = "cashAtom"; target = math.floor(target * 10000 + 0.5) end
  local have = self[name]
  if type(have) ~= "number" or have < target then return false end
  self[name] = have - target
  if name == "cashAtom" then
    self.dollar = self.cashAtom / 10000
    notifyDollar(self, way or 0)
  end
  return true
end

function game:AddValue(name, target, way)
  if name == "dollar" then name = "cashAtom"; target = math.floor(target * 10000 + 0.5) end
  self[name] = (self[name] or 0) + target
  if name == "cashAtom" then
    self.dollar = self.cashAtom / 10000
    notifyDollar(self, way or 0)
  end
end

function game:ToDollarString(v) return string.format("$%.2f", v or self.dollar) end
function game:ToGoldString(v) return host.SUtil.ToThousandsTagStringL(math.floor(v or self.coin)) end
function game:ToChipString(v) return host.SUtil.ToKMBTUnitStringL(math.floor(v or self.chip)) end

return game
