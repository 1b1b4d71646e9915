/*
 * Runs scripts against the engine's real bindings and checks the effect on the C++ side, and the
 * other way round. SetUp installs the process-wide Api into a State that belongs to the test, so
 * Lua globals do not carry over between tests. Engine settings such as the time scale are static
 * and do carry over unless a test puts them back.
 */
#include "engine/core/Engine.h"
#include "engine/lua/Lua.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using engine::lua::LuaError;

namespace {

// Adds nothing to Behaviour; the test hands it to Lua through a base pointer, so scripts use the
// members of Behaviour.
class Mover : public engine::Behaviour {};

class EngineLuaTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::lua::Api::Get().Install(lua);
  }
  template <class T = engine::lua::LuaRef>
  T Eval(const std::string& code) {
    // Only the first result is read, so the code passed in must return a value.
    return lua.DoString(code, "test")[0].As<T>();
  }
  engine::lua::State lua;
};

TEST_F(EngineLuaTest, GameObjectsFromScripts) {
  auto root = engine::GameObject::Create("Root");
  auto child = engine::GameObject::Create("Child", root.get());
  lua.SetGlobal("root", root);
  EXPECT_EQ(Eval<std::string>("return root:Find('Child').name"), "Child");
  EXPECT_TRUE(Eval("return root:Find('Nope')").IsNil());

  lua.DoString(
      "local c = root:Find('Child') c:SetActive(false) root.transform.position = host.engine.Vector3.New(1, 2, 3)");
  EXPECT_FALSE(child->activeSelf());
  // Root has no parent, so the world position set by the script equals its local position.
  EXPECT_EQ(root->transform().localPosition, (engine::Vector3{1, 2, 3}));
  // The assignment goes through two members, so it only works if localPosition is exposed by
  // reference and not as a copy.
  lua.DoString("root.transform.localPosition.x = 5 root.tag = 'Player'");
  EXPECT_EQ(root->transform().localPosition.x, 5);
  EXPECT_EQ(root->tag, "Player");
  // Child was never moved from its parent's origin, so its world x is root's new 5.
  EXPECT_EQ(Eval<float>("return root:Find('Child').transform.position.x"), 5);
  EXPECT_FALSE(Eval<bool>("return root:Find('Child').activeSelf"));

  auto made = Eval("return host.engine.GameObject.Create('Made', root)");
  EXPECT_EQ(root->Find("Made"), made.As<engine::GameObject*>());

  auto* mover = root->AddComponent<Mover>();
  lua.SetGlobal("mover", static_cast<engine::Behaviour*>(mover));
  lua.DoString("mover.enabled = false");
  EXPECT_FALSE(mover->enabled());
  EXPECT_EQ(Eval<std::string>("return mover.gameObject.name"), "Root");

  // The handle is taken before Destroy, and the global root still refers to the same object
  // afterwards.
  engine::lua::LuaRef handle = Eval("return root");
  engine::Object::Destroy(root.get());
  EXPECT_FALSE(engine::lua::IsLiveObject(handle));
  try {
    lua.DoString("return root.name");
    FAIL();
  } catch (const LuaError& e) {
    EXPECT_NE(e.message().find("attempt to use destroyed host object 'engine.GameObject' (Root)"), std::string::npos);
  }
}

TEST_F(EngineLuaTest, TimeApplicationAndDebug) {
  Frames(3);
  EXPECT_EQ(Eval<int>("return host.engine.Time.frameCount"), engine::Time::frameCount());
  lua.DoString("host.engine.Time.timeScale = 0.5 host.engine.Application.targetFrameRate = 30");
  EXPECT_EQ(engine::Time::timeScale(), 0.5);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  // Both settings are static, so they are put back for the tests that follow.
  engine::Time::SetTimeScale(1);
  engine::Application::SetTargetFrameRate(-1);

  test::LogCapture log;
  // The log functions accept values other than strings: the number arrives as "42" and nil as
  // "nil".
  lua.DoString("host.engine.Debug.Log('hello') host.engine.Debug.LogWarning(42) host.engine.Debug.LogError(nil)");
  EXPECT_TRUE(log.Contains("hello", engine::LogType::Log));
  EXPECT_TRUE(log.Contains("42", engine::LogType::Warning));
  EXPECT_TRUE(log.Contains("nil", engine::LogType::Error));
}

}  // namespace
