/*
 * Checks how LuaBehaviour ties a Lua table to a game object: it loads a module, binds functions of
 * the named table and forwards engine events to them. Tests write modules into the project folder,
 * attach behaviours and step frames, then read what the scripts recorded. Path, table name and
 * chunk name must be set before the first frame, because the binding happens there. Module globals
 * live in a chunk table, so a test reaches them through that chunk or by publishing them as
 * globals.
 */
#include <gtest/gtest.h>

#include "lua/LuaBehaviour.h"
#include "lua/LuaFixture.h"

using namespace engine;

namespace {

// Boots the Lua runtime and writes two modules: a button that logs most of the calls it receives,
// and a label that has nothing but Start.
class LuaBehaviourTest : public test::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    lm = Boot();
    // The log is also put into _G, because Log() runs outside the module's chunk and could not see
    // Button there.
    Module("ui/button", R"(
Button = { log = {} }
local log = Button.log
_G.ButtonLog = log  -- the table itself lives in its chunk
function Button.Start() table.insert(log, "Start:" .. tostring(Button.icon and Button.icon.name)) end
function Button.Update() table.insert(log, "Update") end
function Button.FixedUpdate() Button.fixed = (Button.fixed or 0) + 1 end
function Button.OnApplicationPause(p) table.insert(log, "Pause:" .. tostring(p)) end
function Button.TouchClick(data) table.insert(log, "Click:" .. data.pointerId) end
function Button.EventCallBack(msg) table.insert(log, "Event:" .. msg) end
function Button.OnDestroy() table.insert(log, "OnDestroy") end
)");
    Module("ui/label", R"(
Label = { starts = 0 }
function Label.Start() Label.starts = Label.starts + 1 end
)");
  }
  LuaBehaviour* Attach(const std::string& path, const std::string& tableName, const std::string& chunk = "chunk") {
    auto go = GameObject::Create("node");
    // The list keeps the objects alive for the whole test; the returned pointer is valid only
    // while its object is.
    objects.push_back(go);
    auto* b = go->AddComponent<LuaBehaviour>();
    b->path = path;
    b->tableName = tableName;
    b->chunkName = chunk;
    return b;
  }
  std::string Log() { return Eval(lm, "return table.concat(ButtonLog, ',')"); }
  LuaManager* lm = nullptr;
  std::vector<std::shared_ptr<GameObject>> objects;
};

TEST_F(LuaBehaviourTest, BindsByFixedNamesAndForwardsEvents) {
  auto* b = Attach("ui\\button", "Button", "panel");  // backslashes load the same module
  auto first = GameObject::Create("icon");
  auto second = GameObject::Create("icon");
  // Two objects with the same name compete for the one field Button.icon.
  b->objs = {Ref<GameObject>(first), Ref<GameObject>(second)};
  std::vector<std::string> order;
  b->loadDoneEvent = [&](LuaBehaviour* self) {
    // Reads the log at the moment of the event, which shows that Start had already run by then.
    order.push_back(Log());
    EXPECT_EQ(self, b);
  };
  Frames(1, 0.05);
  EXPECT_EQ(order, (std::vector<std::string>{"Start:icon"}));  // after Start, never before
  // The table sits in the chunk "panel", so it is published as a global for the Eval calls below.
  lm->luaEnv->SetGlobal("Button", b->table);
  EXPECT_EQ(Eval(lm, "return host.GameMaster.CheckObj(Button.icon)"), "true");
  Frames(1, 0.05);
  app().SetPause(true);
  PointerEventData click;
  click.pointerId = 7;
  b->TouchClick(click);
  b->LuaEvent("hello");
  b->TouchDown(click);  // not bound: nothing
  // One Update for each of the two frames; TouchDown leaves no trace because the script does not
  // define it.
  EXPECT_EQ(Log(), "Start:icon,Update,Update,Pause:true,Click:7,Event:hello");
  // Two frames of 0.05 seconds must bring at least four fixed steps. It is a lower bound, so the
  // exact count is left open.
  EXPECT_GE(std::stoi(Eval(lm, "return Button.fixed")), 4);
  // The later object of the same name is the one the script sees.
  EXPECT_EQ(Eval(lm, "return Button.icon:GetInstanceID()"), std::to_string(second->InstanceId()));
  Object::Destroy(b->gameObject());
  // OnDestroy has run by the time Destroy returns, without another frame.
  EXPECT_EQ(Log(), "Start:icon,Update,Update,Pause:true,Click:7,Event:hello,OnDestroy");
  Object::Destroy(second.get());
  // The script still holds its reference, but CheckObj reports that the object behind it is gone.
  EXPECT_EQ(Eval(lm, "return host.GameMaster.CheckObj(Button.icon)"), "false");
}

TEST_F(LuaBehaviourTest, StartOnlyScriptGetsNoFrameCallsAndMissingTableStaysInert) {
  auto* label = Attach("ui/label", "Label");
  auto* broken = Attach("ui/label", "NoSuchTable");
  test::LogCapture log;
  Frames(5);
  // Start ran once although five frames have passed.
  EXPECT_EQ(label->table.Get<int>("starts"), 1);
  EXPECT_FALSE(static_cast<bool>(broken->luaStart));
  EXPECT_TRUE(log.Contains("ui/label", LogType::Error));
  EXPECT_TRUE(log.Contains("NoSuchTable", LogType::Error));
  // With no table bound the event is dropped without an error.
  broken->LuaEvent("ignored");
  EXPECT_FALSE(static_cast<bool>(label->luaUpdate));
}

TEST_F(LuaBehaviourTest, DefaultTableNameRunsTheFileAsItsPathAndLooksUpTable) {
  Module("ui/tablemod", "mark = 'ran'");
  auto* b = Attach("ui/tablemod", "table");
  Frames(1);
  // The chunk table "chunk" got the file's globals; "table" resolves to the global library.
  EXPECT_EQ(lm->GetChunkTab("chunk").Get<std::string>("mark"), "ran");
  EXPECT_TRUE(b->table.IsTable());
  EXPECT_FALSE(static_cast<bool>(b->luaStart));
}

TEST_F(LuaBehaviourTest, ErrorInABoundFunctionReachesTheEngineLog) {
  Module("ui/bad", "Bad = {}\nfunction Bad.Update() error('update failed') end");
  Attach("ui/bad", "Bad");
  test::LogCapture log;
  // The error is caught and logged as an exception, so stepping the frames does not throw into the
  // test.
  Frames(2);
  EXPECT_TRUE(log.Contains("update failed", LogType::Exception));
}

TEST_F(LuaBehaviourTest, ScriptsCreateBehavioursThemselves) {
  Module("ui/fromlua", "FromLua = {}\nfunction FromLua.Start() FromLua.started = 'true' end");
  lm->DoString(R"(
local go = host.engine.GameObject.Create("made in lua")
local b = host.LuaBehaviour.AddTo(go)
b.path = "ui/fromlua"
b.tableName = "FromLua"
b.loadDoneEvent = function(self) loaded = self.path end
)");
  Frames(1);
  // chunkName was left unset, so the module's globals are in the default chunk "chunk". The
  // variable loaded was set by DoString code and is a true global.
  EXPECT_EQ(lm->GetChunkTab("chunk").GetPath<std::string>("FromLua.started"), "true");
  EXPECT_EQ(Eval(lm, "return loaded"), "ui/fromlua");
}

}  // namespace
