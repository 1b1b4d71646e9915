-- The player table: game clock, switches, configuration and tick listeners.
local player = {
  time = 0,          -- Unix seconds of the game clock
  date = nil,        -- the day clock, once the game creates one
  openMoney = true,  -- real-money switch
  coreConfig = { redeemJsonStr = "{}" },
  _listeners = { OnUpdate = {}, OnSecondTick = {} },
  _order = { OnUpdate = {}, OnSecondTick = {} },
}

-- Listeners per event, called in the order their keys were first added.
function player:AddListener(key, event, f)
  local list = self._listeners[event]
  assert(list, "unknown player event " .. tostring(event))
  if list[key] == nil then table.insert(self._order[event], key) end
  list[key] = f
end

function player:RemoveAllListener(key)
  for event, list in pairs(self._listeners) do
    list[key] = nil
    local order = self._order[event]
    for i = #order, 1, -1 do
      if order[i] == key then table.remove(order, i) end
    end
  end
end

function player:Dispatch(event, ...)
  local list, order = self._listeners[event], self._order[event]
  local keys = { table.unpack(order) }
  for _, key in ipairs(keys) do
    local f = list[key]
    if f then f(...) end
  end
end

return player
