-- The scripts' side of every cash-out test: the game with its balances, the player table (game
-- clock, server-time flag, real-money switch, core configuration, per-frame listeners) and the
-- ad master. Cash is kept in atoms (1/10000 of a dollar), as the real game keeps it.
--
-- What the game records:
--   game.costs  every take asked for, as "name:target:way" (refused ones too)
--   game.takes  every cash take made, as { way = way, atoms = atoms }
--   game.log    every take and credit made, as "take:kind:amount:way" / "add:kind:amount:0"
--               (kinds: 1 cash in atoms, 2 coins, 4 chips)
-- game:SetCash takes atoms; game:KeepDollars() makes it a game keeping dollars instead (see there).
-- game.refuse = true makes every take fail.

game = { cashAtom = 0, dollar = 0, coin = 0, chip = 0, spinCount = 0, listeners = {}, costs = {}, takes = {},
         log = {}, refuse = false }
local function atoms(v) return math.floor(v * 10000 + 0.5) end
local kinds = { Dollar = 1, Coin = 2, Chip = 4 }
local keys = { [2] = "coin", [4] = "chip" }

function game:Notify(way, delta)
  for _, f in pairs(self.listeners) do f("Dollar", way, delta, 0) end
end
function game:SetAtoms(a) self.cashAtom = a; self.dollar = a / 10000 end
game.SetCash = game.SetAtoms
-- Cash won by playing (way 0).
function game:Earn(a) self:SetAtoms(self.cashAtom + a); self:Notify(0, a) end

-- A cash take of target dollars: the atoms taken, or nil when there is not enough.
function game:TakeCash(target)
  local a = atoms(target)
  if self.cashAtom < a then return nil end
  self:SetAtoms(self.cashAtom - a)
  return a
end
-- A cash credit of target dollars, relayed like the real game's.
function game:CreditCash(target)
  local a = atoms(target)
  table.insert(self.log, string.format("add:1:%d:0", a))
  self:SetAtoms(self.cashAtom + a); self:Notify(0, a)
end

-- A game keeping dollars: SetCash takes dollars, a take compares and moves game.dollar (the
-- atoms follow it), a credit moves game.dollar only.
function game:KeepDollars()
  function self:SetCash(d) self.dollar = d; self.cashAtom = atoms(d) end
  function self:TakeCash(target)
    if self.dollar < target then return nil end
    self.dollar = self.dollar - target
    self.cashAtom = atoms(self.dollar)
    return atoms(target)
  end
  function self:CreditCash(target) self.dollar = self.dollar + target end
end

function game:CostValue(name, target, _, way)
  table.insert(self.costs, name .. ":" .. target .. ":" .. way)
  local kind = kinds[name]
  if self.refuse or kind == nil then return false end
  if kind == 1 then
    local a = self:TakeCash(target)
    if a == nil then return false end
    table.insert(self.takes, { way = way, atoms = a })
    table.insert(self.log, string.format("take:%d:%d:%d", kind, a, way))
    self:Notify(way, -a)
    return true
  end
  local key = keys[kind]
  if self[key] < target then return false end
  self[key] = self[key] - target
  table.insert(self.log, string.format("take:%d:%d:%d", kind, math.floor(target), way))
  return true
end

function game:AddValue(name, target)
  local kind = kinds[name]
  if kind == 1 then
    self:CreditCash(target)
  elseif kind ~= nil then
    local key = keys[kind]
    table.insert(self.log, string.format("add:%d:%d:0", kind, math.floor(target)))
    self[key] = self[key] + target
  end
end

-- Log entries from index n + 1 on, separated by ";".
function game:LogSince(n)
  local out = {}
  for i = n + 1, #self.log do out[#out + 1] = self.log[i] end
  return table.concat(out, ";")
end
function game:AddListener(key, event, f) self.listeners[key] = f end
function game:ToDollarString(v) return string.format("$%.2f", v) end
function game:ToGoldString(v) return string.format("%dG", math.floor(v)) end
function game:ToChipString(v) return string.format("%dC", math.floor(v)) end

player = { time = 0, date = { requestTimeOk = true }, openMoney = true, coreConfig = { redeemJsonStr = "" },
           game = game, updates = {} }
function player:AddListener(key, kind, f) if kind == "OnUpdate" then self.updates[key] = f end end
function player:RemoveAllListener(key) self.updates[key] = nil end
-- The player's per-frame listeners (the record store saves here).
function player:Tick() for _, f in pairs(self.updates) do f() end end

-- Ad events of the scripts: owner/event -> callback; Finish(event) calls them all.
SdkAdMaster = { listeners = {} }
function SdkAdMaster.AddListener(owner, event, cb)
  SdkAdMaster.listeners[owner .. "/" .. event] = { event = event, cb = cb }
end
function SdkAdMaster.Finish(event)
  for _, l in pairs(SdkAdMaster.listeners) do if l.event == event then l.cb() end end
end
sg = { SdkAdMaster = SdkAdMaster }
