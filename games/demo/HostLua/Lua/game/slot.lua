-- A three-reel slot: a spin costs coins and pays coins, and now and then game cash.
local slot = { bet = 10 }

local symbols = { "cherry", "bell", "bar", "seven", "cash" }
local pays = { cherry = 20, bell = 50, bar = 100, seven = 500 }

function slot.Spin(game, rng)
  if not game:CostValue("coin", slot.bet, 0, 0) then
    game:AddValue("coin", 1000)  -- daily refill of the demo
    return "refill"
  end
  game.spinCount = game.spinCount + 1
  local a, b, c = symbols[rng(#symbols)], symbols[rng(#symbols)], symbols[rng(#symbols)]
  if a == b and b == c then
    if a == "cash" then
      game:AddValue("cashAtom", 2500, 0)  -- $0.25
      return "cash"
    end
    game:AddValue("coin", pays[a])
    return a
  elseif a == "cash" or b == "cash" or c == "cash" then
    game:AddValue("cashAtom", 100, 0)     -- a cent of game cash
    return "cent"
  end
  return "none"
end

return slot
