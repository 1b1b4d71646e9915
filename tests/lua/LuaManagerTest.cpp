/*
 * Checks LuaManager: starting the Lua world, finding modules in each run state, queueing Lua
 * bundles, chunk environments, saved strings, and shutting states down. Most tests boot the host
 * objects, run Lua text and compare its first result as a string. Hot-update tests replace the
 * bundle source with a fake that delivers bundles after a set number of frames, so that queue
 * order and interruption can be stepped exactly. The fake and any built-in gate script have to be
 * installed before Boot or before the first task that uses them.
 */
#include <gtest/gtest.h>

#include "framework/util/SUtil.h"
#include "lua/LuaFixture.h"

using namespace engine;
using engine::lua::LuaError;
using engine::lua::LuaRef;

namespace {

class LuaManagerTest : public test::LuaTest {};

// Bundle held in memory. Assets may be added after it has been handed over, because LoadText
// searches the map at each call.
struct FakeBundle : ILuaBundle {
  std::map<std::string, std::string> assets;
  // Records that Unload was called; the assets stay in place so a test can still look at the
  // object.
  bool unloaded = false;
  std::optional<std::string> LoadText(const std::string& name) override {
    auto it = assets.find(name);
    if (it == assets.end()) return std::nullopt;
    return it->second;
  }
  void Unload() override { unloaded = true; }
};

// Bundles that arrive after a number of frames; names not in `bundles` come back empty.
struct FakeSource {
  std::map<std::string, std::shared_ptr<FakeBundle>> bundles;
  // The names asked for, in order. Tasks that the manager skips do not show up here.
  std::vector<std::string> loads;
  // Waiting time of a load in frames; a test may change it between loads.
  int frames = 1;
  void Install() {
    // The stored function captures this object, so the source must stay alive while loads are
    // running. The destructor takes the function out again.
    LuaBundleSource::Set([this](const std::string& name, std::shared_ptr<ILuaBundle>& out) -> Routine {
      loads.push_back(name);
      for (int i = 0; i < frames; ++i) co_await NextFrame{};
      // Looked up after the wait, so a bundle registered in the meantime is still found. For an
      // unknown name out stays empty, which the manager treats as a failed load.
      auto it = bundles.find(name);
      if (it != bundles.end()) out = it->second;
    });
  }
  ~FakeSource() { LuaBundleSource::Set(nullptr); }
};

// The fixture writes an EnterGate file that sets started, so reading the global back shows that
// the file ran in the same Lua state that Eval uses.
TEST_F(LuaManagerTest, StartUpRunsEnterGateInTheLuaWorld) {
  auto* lm = Boot(GameConfig::RunMode::BuildLocalTest);
  Frames(1);
  EXPECT_EQ(Eval(lm, "return started"), "true");
  EXPECT_EQ(Eval(lm, "return host.GameMaster.Instance.gameConfig.useLocalAb"), "true");
}

TEST_F(LuaManagerTest, ScriptErrorInEnterGateIsLoggedWithItsTracebackAndTheLoopGoesOn) {
  // Must be set before Boot so that the start-up run picks it up. The error is raised inside a
  // function so that there is a call stack to report.
  GameMaster::SetBuiltInEnterGate("local function f() error('broken start') end\nf()");
  test::LogCapture log;
  auto* lm = Boot();
  Frames(3);
  EXPECT_TRUE(log.Contains("broken start", LogType::Exception));
  EXPECT_TRUE(log.Contains("stack traceback", LogType::Exception));
  // The failed gate script has not taken the Lua state down with it.
  EXPECT_EQ(Eval(lm, "return 1 + 1"), "2");
}

TEST_F(LuaManagerTest, ModuleLoaderReadsTheProjectFolderInTheEditorState) {
  // Dots in the module name become folders: game.util is read from HostLua/Lua/game/util.lua.
  Module("game/util", "return { answer = 42 }");
  auto* lm = Boot();
  EXPECT_EQ(Eval(lm, "return require('game.util').answer"), "42");
  test::LogCapture log;
  EXPECT_THROW(lm->DoString("require('game.missing')"), LuaError);
  EXPECT_TRUE(log.Contains(project.path() + "/HostLua/Lua/game/missing.lua", LogType::Error));
  EXPECT_TRUE(log.Contains(
      "LuaManager->'game.missing' not found, searched: " + project.path() + "/HostLua/Lua/game/missing.lua",
      LogType::Error));

  // Chunks read from files are named by their paths: errors and tracebacks read path:line.
  Module("game/bad", "local M = {}\nfunction M.f() error('boom') end\nreturn M");
  // The error sits on the second line of the module, hence ":2:".
  const std::string bad = project.path() + "/HostLua/Lua/game/bad.lua:2:";
  // Both ways of running the file must report its path; the chunk name 'named' given to DoFile
  // must not replace it.
  for (const char* code : {"require('game.bad').f()", "host.LuaManager.Instance:DoFile('game.bad', 'named').f()"}) {
    try {
      lm->DoString(code);
      // Reached only when the script did not throw.
      ADD_FAILURE() << code;
    } catch (const LuaError& e) { EXPECT_NE(std::string(e.what()).find(bad + " boom"), std::string::npos) << e.what(); }
  }
}

TEST_F(LuaManagerTest, ModuleLoaderReadsBuiltInResourcesInTheResourceState) {
  test::WriteAll(package / "Resources/Lua/game/util.lua.txt", "return 'from resources'");
  auto* lm = Boot();
  // Changed after Boot, which shows that the state is read when a module is required and not fixed
  // at start-up.
  GameMaster::Instance()->gameConfig.luaState = GameConfig::LuaState::Resource;
  EXPECT_EQ(Eval(lm, "return require('game.util')"), "from resources");
  EXPECT_THROW(lm->DoString("require('game.none')"), LuaError);
}

TEST_F(LuaManagerTest, HotFixStateReadsLuaBundlesByKeyAndLowerCaseAssetName) {
  FakeSource source;
  auto bundle = std::make_shared<FakeBundle>();
  // The asset name is all lower case although the module is required as Game.Slot.Main; the bundle
  // itself is found with the capital G kept.
  bundle->assets["assets/hostlua/lua/game/slot/main.lua"] = "return 'hot'";
  source.bundles["Game/lua.abpack"] = bundle;
  source.Install();
  auto* lm = Boot(GameConfig::RunMode::Normal);  // hot-update state
  test::LogCapture log;
  // Fails because the bundle is not loaded yet. The same require succeeds further down, so the
  // failure is not remembered.
  EXPECT_THROW(lm->DoString("require('Game.Slot.Main')"), LuaError);
  EXPECT_TRUE(log.Contains("没有ab：Game_lua", LogType::Error));  // the key keeps the case of the first segment
  lm->AddLoadTask("Game/lua.abpack");
  Frames(3);
  EXPECT_TRUE(log.Contains("加载成功:Game_lua"));
  EXPECT_EQ(Eval(lm, "return require('Game.Slot.Main')"), "hot");
  bundle->assets["assets/hostlua/lua/game/broken.lua"] = "\nerror('inside')";
  EXPECT_EQ(Eval(lm, "local ok, e = pcall(require, 'Game.broken') return e"),
            "assets/hostlua/lua/game/broken.lua:2: inside");
  EXPECT_TRUE(lm->IsLuaABLoaded("Game/lua.abpack"));
  EXPECT_EQ(Eval(lm, "return host.LuaManager.Instance:IsLuaABLoaded('Other/lua.abpack')"), "false");
  // The bundle is loaded but lacks this asset, which is reported differently from a bundle that is
  // not there.
  EXPECT_THROW(lm->DoString("require('Game.Other')"), LuaError);
  EXPECT_TRUE(log.Contains("空:Game.Other", LogType::Error));
  EXPECT_TRUE(
      log.Contains("LuaManager->'Game.Other' not found, searched: the asset assets/hostlua/lua/game/other.lua of the "
                   "Lua bundle Game_lua",
                   LogType::Error));
  // A module name without a dot: the whole name is the first segment.
  EXPECT_THROW(lm->DoString("require('standalone')"), LuaError);
  EXPECT_TRUE(log.Contains("没有ab：standalone_lua", LogType::Error));
  EXPECT_EQ(LuaManager::AssetBundleNameToABKey("game/lua.abpack"), "game_lua");
  // Slashes turn into underscores, and both extensions are dropped, not just the last one.
  EXPECT_EQ(LuaManager::AssetBundleNameToABKey("a/b/c.abpack.abpack"), "a_b_c");
}

TEST_F(LuaManagerTest, LoadQueueCallbacksAndUnloadRules) {
  FakeSource source;
  source.bundles["a/lua.abpack"] = std::make_shared<FakeBundle>();
  source.bundles["b/lua.abpack"] = std::make_shared<FakeBundle>();
  source.Install();
  auto* lm = Boot(GameConfig::RunMode::Normal);
  int immediate = 0;
  lm->AddLoadFinishCallback("now", [&] { ++immediate; });  // empty queue: called at once, not filed
  EXPECT_EQ(immediate, 1);
  lm->AddLoadTask("a/lua.abpack");
  lm->AddLoadTask("b/lua.abpack");
  lm->AddLoadTask("a/lua.abpack");  // queued again: skipped when its turn comes, still calls back
  EXPECT_EQ(lm->loadTaskCount(), 3);
  int finished = 0;
  lm->AddLoadFinishCallback("k", [&] { ++finished; });
  Frames(10);
  // One call per queue entry: a, b, and the repeated a that was skipped.
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(immediate, 1);
  // The repeated name did not reach the source.
  EXPECT_EQ(source.loads, (std::vector<std::string>{"a/lua.abpack", "b/lua.abpack"}));
  EXPECT_EQ(lm->loadTaskCount(), 0);
  lm->AddLoadTask("a/lua.abpack");  // already loaded: nothing
  EXPECT_EQ(lm->loadTaskCount(), 0);

  test::LogCapture log;
  lm->AddLoadTask("missing/lua.abpack");
  Frames(3);
  EXPECT_TRUE(log.Contains("加载失败:missing_lua", LogType::Error));
  EXPECT_EQ(lm->luaABs.count("missing_lua"), 1u);  // entered as missing
  EXPECT_FALSE(lm->IsLuaABLoaded("missing/lua.abpack"));
  lm->AddLoadTask("missing/lua.abpack");
  // The entry made for the failed load blocks another try, just as a loaded bundle would.
  EXPECT_EQ(lm->loadTaskCount(), 0);

  // A long wait, so that one frame later c is still being loaded when everything is unloaded.
  source.frames = 5;
  source.bundles["c/lua.abpack"] = std::make_shared<FakeBundle>();
  lm->AddLoadTask("c/lua.abpack");
  Frames(1);
  lm->UnloadAllLuaAB();  // stops loading; the queued name stays
  EXPECT_TRUE(source.bundles["a/lua.abpack"]->unloaded);
  // The entry for the missing bundle is cleared along with the loaded ones.
  EXPECT_TRUE(lm->luaABs.empty());
  EXPECT_EQ(lm->loadTaskCount(), 1);
  lm->RemoveLoadFinishCallback("k");
  lm->AddLoadTask("d/lua.abpack");  // a new routine goes on with c, then d
  Frames(20);
  EXPECT_EQ(lm->loadTaskCount(), 0);
  EXPECT_EQ(lm->luaABs.count("c_lua"), 1u);
  // Three calls from the first queue and one for the missing bundle make 4; c and d finish after
  // the callback was removed.
  EXPECT_EQ(finished, 4);  // filed callbacks stay filed: the missing bundle called back too
}

TEST_F(LuaManagerTest, HotUpdateReadsVersionFilesAsTheDownloaderDoes) {
  auto* lm = Boot();
  // Entries split at line feeds and tabs, fields at "|" and "@"; the header and empty keys skipped.
  EXPECT_EQ(Eval(lm, R"(
local e = assert(host.HotUpdate.ParseVersionFile("game|2|2|15\na.txt|h1|5\tb/c.abpack@h2@10\n|x|1\n\n"))
return #e .. " " .. e[1].key .. " " .. e[1].size .. " " .. e[2].key .. " " .. e[2].hash .. " " .. e[2].entry)"),
            "2 a.txt 5 b/c.abpack h2 b/c.abpack@h2@10");
  // The size is a word, absent, negative or fractional. substr(2) cuts off the header "h" and its
  // line feed, leaving the entry that the message must quote.
  for (const char* body : {"h\na|h|big", "h\na|h", "h\na|h|-1", "h\na|h|1.5"})
    EXPECT_EQ(Eval(lm, std::string("local e, err = host.HotUpdate.ParseVersionFile([[") + body +
                           "]]) return e == nil and err"),
              std::string("bad version entry '") + std::string(body).substr(2) + "'")
        << body;
  // No group: reported, nothing started.
  EXPECT_EQ(
      Eval(lm, "local r host.HotUpdate.Update{onDone = function(ok, e) r = tostring(ok) .. ' ' .. e end} return r"),
      "false no group given");
}

TEST_F(LuaManagerTest, ChunkEnvironmentsFallBackToGlobals) {
  Module("ui/panel", "title = 'panel'\nreturn nil");
  auto* lm = Boot();
  lm->DoString("shared = 'global value'");
  LuaRef env = lm->RequireLua("ui.panel");  // default chunk "chunk", runs as chunk "ui.panel"
  EXPECT_EQ(env.Get<std::string>("title"), "panel");
  EXPECT_EQ(env.Get<std::string>("shared"), "global value");  // read through the metatable
  EXPECT_TRUE(lm->GetLuaTable("title").IsNil());              // written into the chunk, not _G
  Module("ui/other", "count = (count or 0) + 1");
  lm->RequireLua("ui.other");
  lm->RequireLua("ui.other");  // same chunk twice: runs twice in the same table
  // The second run saw the count left by the first, so 1 became 2.
  EXPECT_EQ(lm->GetChunkTab("chunk").Get<int>("count"), 2);
  EXPECT_TRUE(lm->GetChunkTab("chunk").Has("title"));  // shared by every default call
  // Removes the whole environment, so title and count go together.
  lm->DelChunk("chunk");
  EXPECT_TRUE(lm->GetChunkTab("chunk").IsNil());
  lm->DoString("a = { b = { c = 7 } }");
  EXPECT_EQ(lm->GetLuaTable("a.b.c").As<int>(), 7);
  // A missing step in a dotted path gives nil and does not raise an error.
  EXPECT_TRUE(lm->GetLuaTable("a.x.c").IsNil());
}

TEST_F(LuaManagerTest, PreferenceStringsHoldChunksReturningTables) {
  auto* lm = Boot();
  lm->SavePrefString("cfg", "return { volume = 3 }");
  // The stored value is Base64 text, checked here without going through the manager.
  EXPECT_EQ(PlayerPrefs::GetString("cfg"), SUtil::ToBase64String("return { volume = 3 }"));
  EXPECT_EQ(lm->LoadPrefString("cfg").Get<int>("volume"), 3);
  EXPECT_TRUE(lm->LoadPrefString("never-saved").IsNil());
  // Saving accepts any text; it is the load that compiles and runs it. Three kinds of bad value
  // must throw there: text that does not compile, a chunk returning no table, and a value that is
  // not Base64.
  lm->SavePrefString("bad", "this is not lua");
  EXPECT_THROW(lm->LoadPrefString("bad"), LuaError);
  lm->SavePrefString("num", "return 5");
  EXPECT_THROW(lm->LoadPrefString("num"), LuaError);
  PlayerPrefs::SetString("garbage", "%%%");
  EXPECT_THROW(lm->LoadPrefString("garbage"), LuaError);
}

TEST_F(LuaManagerTest, GlobalDisposeStartsAFreshStateAndOldCallbacksStayCallable) {
  auto* lm = Boot();
  lm->DoString("calls = 0; host.GameMaster.Instance:AddOnUpdateCallback('old', function() calls = calls + 1 end)");
  lm->CreateNewTabel("panel");
  // Keeps a hold on the old state's globals, the way back to its counter once the manager has
  // moved on to a new state.
  LuaRef oldGlobals = lm->luaEnv->Globals();
  lm->GlobalDispose();
  EXPECT_TRUE(lm->GetChunkTab("panel").IsNil());
  EXPECT_EQ(Eval(lm, "return calls"), "nil");
  Frames(3);  // the old callback still runs, in the old state
  // No frame ran before the dispose, so all three calls happened after it.
  EXPECT_EQ(oldGlobals.Get<int>("calls"), 3);
}

TEST_F(LuaManagerTest, HousekeepingRunsOncePerSecondAndTheDeviceClockIsTheEngines) {
  auto* lm = Boot();
  // The time is static, so a value from an earlier test has to be cleared.
  LuaManager::lastGCTime = 0;
  // 30 frames of 0.02 seconds reach 0.6 seconds, short of the one-second interval; the next 30
  // reach 1.2 and cross it.
  Frames(30, 0.02);
  EXPECT_FLOAT_EQ(LuaManager::lastGCTime, 0.0f);
  Frames(30, 0.02);
  EXPECT_GT(LuaManager::lastGCTime, 1.0f);
  float first = LuaManager::lastGCTime;
  // 0.2 seconds more is still within a second of the last run, so the time must not move.
  Frames(10, 0.02);
  EXPECT_FLOAT_EQ(LuaManager::lastGCTime, first);
  EXPECT_EQ(Eval(lm, "return os.time()"), std::to_string(Clock::UnixMillis() / 1000));
  // An hour passes in a single frame, which shows that os.time follows the engine's virtual clock
  // and not the machine's.
  Frames(1, 3600);
  EXPECT_EQ(Eval(lm, "return os.time()"), std::to_string(Clock::UnixMillis() / 1000));
  test::LogCapture log;
  lm->DoString("print('hello', 1, nil)");
  EXPECT_TRUE(log.Contains("hello\t1\tnil"));
}

TEST_F(LuaManagerTest, OsExitEndsTheRunThroughTheHostShutdown) {
  auto* lm = Boot();
  lm->DoString("host.GameMaster.Instance:AddOnQuitCallback('q', function() quitRan = true end)");
  // Does not end the process: the application is marked as quitting, and the code 3 comes back
  // from Run.
  lm->DoString("os.exit(3)");
  EXPECT_TRUE(app().isQuitting());
  RunOptions o;
  o.stepSeconds = 0.02;
  EXPECT_EQ(app().Run(o), 3);
  EXPECT_EQ(Eval(lm, "return quitRan"), "true");
}

}  // namespace

namespace {

// Stands apart from LuaManagerTest because its test destroys the manager while other host objects
// still hold Lua callbacks.
class LuaWorldEndTest : public test::LuaTest {};

TEST_F(LuaWorldEndTest, DestroyingTheManagerClosesItsStatesAndLeftoverCallbacksFailCleanly) {
  auto* lm = Boot();
  lm->DoString(R"(
held = host.engine.YieldInstruction.Until(function() return false end)  -- a host value holding Lua
host.GameMaster.Instance:AddOnUpdateCallback("late", function() end)
)");
  // Leaves two states behind, the old one with held and the new one that gets again, so destroying
  // the manager has to close both while host values still refer to them.
  lm->GlobalDispose();
  lm->DoString("again = host.engine.YieldInstruction.Until(function() return true end)");
  engine::Object::Destroy(lm);
  test::LogCapture log;
  Frames(1);  // the callback into the closed world is refused, not run
  EXPECT_TRUE(log.Contains("released", LogType::Exception));
  // GameMaster outlives the manager and still has the dead callback filed, so it is removed by its
  // key.
  GameMaster::Instance()->RemoveOnUpdateCallback("late");
}

}  // namespace
