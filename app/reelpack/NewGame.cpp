/*
 * Writes a small starter game from texts held in the program: settings, a start-up script, a first
 * Lua module and a README. NewGame fills the target folder into the README, checks that none of
 * the files exists, and then writes them through PackFiles::WriteFile. The texts refer to each
 * other by path and module name, so a renamed file has to be changed in each text that names it.
 */
#include "app/reelpack/NewGame.h"

#include <filesystem>
#include <iostream>
#include <utility>

#include "app/reelpack/PackFiles.h"

namespace {

const char* kSettings = R"TXT(# Settings of this game for reelhost: reelhost --config reelhost.toml
# Every key has a built-in default (see the host's README); relative folders are relative to
# this file.

[app]
run_mode = "EditorLocalTest"  # start-up script from Resources/, modules from HostLua/Lua/

[paths]
package_dir = "."             # the game folder: Resources/ and HostLua/ live here
data_dir = "data"             # writable: downloads and the preferences store

[run]
step = 0.1                    # virtual clock: each frame is a tenth of a game second
)TXT";

// The name "game.main" must match the path HostLua/Lua/game/main.lua in the list in NewGame.
const char* kEnterGate = R"TXT(-- Start-up script: the host runs it first, with the whole host API under `host`.
-- Set up the game's tables here, then start the game's first module.
print("EnterGate: starting, run mode " .. tostring(host.GameMaster.Instance.gameConfig.runMode))
require("game.main").Start()
)TXT";

// Tick schedules itself again after each game second, prints 1, 2 and 3, then exits with code 0.
// At the starter's step of 0.1 that is about 30 frames.
const char* kMain = R"TXT(-- The game's first module (HostLua/Lua/game/main.lua, required as "game.main").
local M = {}

local seconds = 0

local function Tick()
  seconds = seconds + 1
  print("game.main: " .. seconds .. " game second(s)")
  if seconds >= 3 then
    print("game.main: done")
    os.exit(0)  -- ends the run; remove it to keep the game running
  end
  host.CoroutineRunner.Instance:YieldAndCallback(host.engine.YieldInstruction.Seconds(1), Tick)
end

function M.Start()
  print("game.main: Hello from the starter game")
  host.CoroutineRunner.Instance:YieldAndCallback(host.engine.YieldInstruction.Seconds(1), Tick)
end

return M
)TXT";

const char* kReadme = R"TXT(# A reelhost game

Made by `reelpack new`. Run it from anywhere:

```sh
reelhost --config DIR/reelhost.toml
```

- `Resources/EnterGate.txt` — the start-up script, run first.
- `HostLua/Lua/game/main.lua` — the module `game.main` (modules are found by their dotted name
  under `HostLua/Lua/`); errors name the file and line.
- `reelhost.toml` — the settings of the run (run mode, folders, the virtual clock).
- `data/` — made by the first run: downloads and the preferences store.

`reelhost --lua-api api.lua` writes the whole host API as Lua language-server annotations for
your editor. The host's README shows how to ship these modules as a signed hot update.
)TXT";

}  // namespace

int NewGame(const NewGameOptions& o) {
  namespace fs = std::filesystem;
  std::string readme = kReadme;
  // Replaces the first "DIR" and no other. The word must stay in kReadme, because replace throws
  // when find returns npos.
  readme.replace(readme.find("DIR"), 3, o.dir);
  const std::pair<const char*, std::string> files[] = {
      {"reelhost.toml", kSettings},
      {"Resources/EnterGate.txt", kEnterGate},
      {"HostLua/Lua/game/main.lua", kMain},
      {"README.md", readme},
  };
  // The whole list is checked before the first write, so a clash on the last name still leaves the
  // folder untouched.
  for (const auto& [name, text] : files) {
    std::error_code ec;
    if (fs::exists(fs::path(o.dir) / name, ec)) {
      std::cerr << "reelpack: " << (fs::path(o.dir) / name).string() << " exists; nothing written\n";
      return 1;
    }
  }
  for (const auto& [name, text] : files) {
    std::string path = (fs::path(o.dir) / name).string(), error;
    // Passing false for overwrite also protects a file that appears after the check above.
    if (!PackFiles::WriteFile(path, text, 0644, false, &error)) {
      std::cerr << "reelpack: " << error << "\n";
      return 1;
    }
  }
  std::cerr << "reelpack: wrote a new game in " << o.dir << "; run it with: reelhost --config "
            << (fs::path(o.dir) / "reelhost.toml").string() << "\n";
  return 0;
}
