-- The demo's cash-out entry on the UI root: loads the "Main" and "SRedeem" packages from the game
-- folder, puts the main scene's cash-out entry on the root and opens the cash-out dialog on a tap.
local M = {}

-- The game folder: the modules are read from <folder>/HostLua/Lua in the editor run modes.
local function gameFolder()
  local src = debug and debug.getinfo and debug.getinfo(1, "S").source or ""
  return src:match("^@(.*)/HostLua/Lua/game/[^/]+%.lua$")
end

local function loadPackage(folder, name)
  local ui = host.ui.UIPackage
  if ui.IsLoaded(name) then return true end
  -- Read from the game folder in the editor run modes, else registered by the bundle loader.
  if folder then return ui.AddPackageFromFolder(folder .. "/ui/" .. name) end
  return ui.AddPackage(name)
end

-- Returns the entry node, or nil (with a message) when the host or the packages are missing.
function M.Start()
  local R = host.SRedeem
  if not (host.ui and host.ui.UIPackage and R and R.SRedeemUIManager) then
    print("demo: this host has no cash-out UI")
    return nil
  end
  local folder = gameFolder()
  if not (loadPackage(folder, "Main") and loadPackage(folder, "SRedeem")) then
    print("demo: the cash-out UI packages could not be loaded")
    return nil
  end
  local made = host.ui.UIPackage.CreateObject("Main", "MainScene")
  local scene = made and made:asCom()
  if not scene then return nil end
  -- Over the slot hall (classic UI, drawn below): the scene's own background stays hidden and its
  -- empty areas let touches through to the hall.
  local bg = scene:GetChild("bg")
  if bg then bg.visible = false end
  scene.opaque = false
  -- The hall's panels fill the top and the middle: the entry and the floating button sit in the
  -- free band at the bottom (the chip picture is left out there).
  local function place(name, x, y)
    local n = scene:GetChild(name)
    if n then n.x, n.y = x, y end
    return n
  end
  place("cashEntry", 24, 1168)
  place("floatBtn", 586, 1150)
  local chip = scene:GetChild("chipIcon")
  if chip then chip.visible = false end
  host.ui.GRoot.inst:AddChild(scene)
  local child = scene:GetChild("cashEntry")
  local entry = child and child:asCom()
  if not entry then
    print("demo: the main scene has no cash-out entry")
    return nil
  end
  local ok, err = pcall(R.SRedeemUIManager.StartEnterMainScene, entry)
  if not ok then
    print("demo: the cash-out entry was refused: " .. tostring(err))
    return nil
  end
  entry.onClick:Add(function() R.SRedeemUIManager.OnClickEntranceBtn(1) end)
  -- The player in charge watches the rewarded videos of the ad tasks by touch.
  if require("game.cashout_config").uiInCharge then require("game.cashout_ad").AddButton(scene, 290, 1176) end
  M.scene, M.entry = scene, entry
  M.ShowCash(entry)
  return entry
end

-- The entry's "cashText" reads the player's game cash (the wallet, `game.dollar`), kept up to date
-- on every change; the package only holds a placeholder.
function M.ShowCash(entry)
  local text = entry:GetChild("cashText")
  if not (text and game) then return end
  local function show()
    if host.GameMaster.CheckObj(text) and not text.isDisposed then text.text = game:ToDollarString() end
  end
  show()
  game:AddListener("demo_cash_entry", "OnDollarChange", show)
end

return M
