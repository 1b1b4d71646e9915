-- A three-reel slot: a spin costs coins and pays coins, and now and then game cash.
local slot = { bet = 10, cashWon = 0 }  -- cashWon: game cash paid by spins, in atoms

local symbols = { "cherry", "bell", "bar", "seven", "cash" }
local pays = { cherry = 20, bell = 50, bar = 100, seven = 500 }
slot.symbols, slot.pays = symbols, pays

-- The result, then the three symbols shown (none for a refill).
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
      slot.cashWon = slot.cashWon + 2500
      return "cash", a, b, c
    end
    game:AddValue("coin", pays[a])
    return a, a, b, c
  elseif a == "cash" or b == "cash" or c == "cash" then
    game:AddValue("cashAtom", 100, 0)     -- a cent of game cash
    slot.cashWon = slot.cashWon + 100
    return "cent", a, b, c
  end
  return "none", a, b, c
end

return slot
