/*
 * Drives game objects, behaviours, scene loading and the run loop through the engine's own
 * interface and checks the order of what happened. Recorder behaviours append tagged entries to
 * one global list, so a test can compare a whole sequence of callbacks in one go. The ObjectTest
 * fixture empties that list before each test, and some tests empty it again midway to look at one
 * phase alone. Nothing runs between frames: a test steps the application by hand, or in the last
 * test lets the run loop do it, first on the virtual clock and then on the real one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include <algorithm>

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
  void Awake() override { g_calls.push_back(tag_ + ":Awake"); }
  void OnEnable() override { g_calls.push_back(tag_ + ":OnEnable"); }
  void Start() override { g_calls.push_back(tag_ + ":Start"); }
  // Counted instead of listed, because one frame may hold several fixed steps or none, which would
  // make the expected sequences depend on the step length.
  void FixedUpdate() override { ++fixed; }
  void Update() override { g_calls.push_back(tag_ + ":Update"); }
  void LateUpdate() override { g_calls.push_back(tag_ + ":LateUpdate"); }
  void OnGUI() override { g_calls.push_back(tag_ + ":OnGUI"); }
  void OnApplicationFocus(bool f) override { g_calls.push_back(tag_ + ":Focus" + (f ? "1" : "0")); }
  void OnApplicationPause(bool p) override { g_calls.push_back(tag_ + ":Pause" + (p ? "1" : "0")); }
  void OnApplicationQuit() override { g_calls.push_back(tag_ + ":Quit"); }
  void OnDisable() override { g_calls.push_back(tag_ + ":OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag_ + ":OnDestroy"); }
  int fixed = 0;
  std::string tag_;
};

// Destroys its own object while the frame's update pass is still running, so the engine has to
// cope with an entry vanishing under it.
class SelfDestroyer : public Behaviour {
 public:
  void Update() override { Object::Destroy(gameObject()); }
};

class ObjectTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
  }
};

TEST_F(ObjectTest, RefReadsNullAfterDestroyWhileMemoryIsStillHeld) {
  auto go = GameObject::Create("a");
  Ref<GameObject> ref(go);
  auto* comp = go->AddComponent<Recorder>();
  // Destroying the object must also null handles to its components, not just the handle to the
  // object itself.
  Ref<Recorder> cref(comp);
  EXPECT_TRUE(ref);
  Object::Destroy(go.get());
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_TRUE(go->IsDestroyed());  // our shared_ptr keeps the memory, the handle is still null
  EXPECT_FALSE(Object::IsAlive(go.get()));
  EXPECT_FALSE(Object::IsAlive(nullptr));
  Object::Destroy(go.get());  // twice is harmless
  EXPECT_TRUE(SceneManager::GetActiveScene()->GetRootGameObjects().empty());
}

TEST_F(ObjectTest, HierarchyFindParentingAndWorldPosition) {
  auto root = GameObject::Create("root");
  auto a = GameObject::Create("a", root.get());
  auto b = GameObject::Create("b", a.get());
  root->transform().localPosition = {10, 0, 0};
  root->transform().localScale = {2, 2, 1};
  b->transform().localPosition = {1, 1, 0};
  EXPECT_EQ(root->Find("a/b"), b.get());
  EXPECT_EQ(root->Find("a/missing"), nullptr);
  // Parent scale applies before parent position: x is 10 + 1·2 = 12 and y is 0 + 1·2 = 2; the
  // middle object adds nothing.
  EXPECT_EQ(b->transform().position(), (Vector3{12, 2, 0}));
  b->transform().SetPosition({0, 0, 0});
  EXPECT_EQ(b->transform().position(), (Vector3{0, 0, 0}));
  // Without a parent, b becomes a second root of the active scene beside root, hence the count of
  // two.
  b->SetParent(nullptr);
  EXPECT_EQ(b->scene(), SceneManager::GetActiveScene());
  EXPECT_EQ(SceneManager::GetActiveScene()->GetRootGameObjects().size(), 2u);
  root->SetParent(a.get());  // a cycle is refused
  EXPECT_EQ(root->parent(), nullptr);
  Object::Destroy(root.get());
  EXPECT_TRUE(a->IsDestroyed());
}

TEST_F(ObjectTest, LifecycleOrderAcrossAFrame) {
  auto go = GameObject::Create("go");
  auto* r = go->AddComponent<Recorder>();
  // Awake and OnEnable run inside AddComponent; Start waits for the first frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  g_calls.clear();
  app().Step(0.05);  // two fixed steps of 0.02 s fit in 0.05 s
  EXPECT_EQ(r->fixed, 2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate", "r:OnGUI"}));
  // The 0.01 s left over from the first frame carries over, so this short frame completes a third
  // fixed step.
  app().Step(0.01);
  EXPECT_EQ(r->fixed, 3);  // 0.06 s reached
  g_calls.clear();
  app().SetFocus(false);
  app().SetPause(true);
  app().SendQuit();
  go->SetActive(false);
  app().Step(0.1);  // inactive: nothing is called
  go->SetActive(true);
  Object::Destroy(go.get());
  // Reactivation brings OnEnable but no second Awake, and destroying an active object disables it
  // before OnDestroy.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r:Focus0", "r:Pause1", "r:Quit", "r:OnDisable", "r:OnEnable",
                                               "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(ObjectTest, InactiveObjectWakesWhenActivatedAndDisabledBehaviourSkipsUpdate) {
  auto parent = GameObject::Create("p");
  parent->SetActive(false);
  auto child = GameObject::Create("c", parent.get());
  // The child is active itself, but its inactive parent holds back even Awake until the parent is
  // activated.
  auto* r = child->AddComponent<Recorder>("c");
  EXPECT_TRUE(g_calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  r->SetEnabled(false);
  // Cleared after disabling, so that callback is not counted. The empty list then proves that
  // Start is held back too, not only Update.
  g_calls.clear();
  app().Step(0.016);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ObjectTest, ObjectDestroyingItselfInUpdateIsSafe) {
  auto go = GameObject::Create("x");
  go->AddComponent<SelfDestroyer>();
  auto* other = GameObject::Create("y")->AddComponent<Recorder>("y");
  Ref<GameObject> ref(go);
  // Gives up the test's own reference, so nothing here keeps the object alive while it destroys
  // itself.
  go.reset();
  app().Step(0.016);
  app().Step(0.016);
  EXPECT_FALSE(ref);
  // One update per frame: losing x in the middle of the first pass neither skips y nor runs it
  // twice.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "y:Update"), 2);
  EXPECT_EQ(app().BehaviourCount(), 1u);
  (void)other;
}

TEST_F(ObjectTest, SceneLoadKeepsDontDestroyOnLoadObjects) {
  SceneManager::RegisterScene("Menu", [](Scene& s) {
    GameObject::Create("menuRoot");
    (void)s;
  });
  // An object created without a parent inside a builder ends up as a root of the scene being
  // loaded; the lookup of gameRoot below relies on it.
  SceneManager::RegisterScene("Game", [](Scene&) { GameObject::Create("gameRoot"); });
  ASSERT_TRUE(SceneManager::LoadScene("Menu"));
  auto keeper = GameObject::Create("keeper");
  keeper->AddComponent<Recorder>("k");
  SceneManager::DontDestroyOnLoad(keeper.get());
  Ref<GameObject> menuRoot(SceneManager::GetActiveScene()->FindRoot("menuRoot"));
  ASSERT_TRUE(SceneManager::LoadScene("Game"));
  EXPECT_FALSE(menuRoot);
  EXPECT_FALSE(keeper->IsDestroyed());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
  EXPECT_NE(SceneManager::GetActiveScene()->FindRoot("gameRoot"), nullptr);
  test::LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_TRUE(log.Contains("Nowhere", LogType::Error));
}

TEST_F(ObjectTest, AsyncSceneLoadReportsProgressAndWaitsForActivation) {
  int built = 0;
  SceneManager::RegisterScene("Big", [&](Scene&) { ++built; });
  auto op = SceneManager::LoadSceneAsync("Big");
  ASSERT_TRUE(op);
  // Must be set before the first step, or the load could activate the scene by itself.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 4; ++i) {
    app().Step(0.016);
    progress.push_back(op->progress());
  }
  // Progress stops at 0.9 while activation is withheld, and the builder has not run by then; the
  // last tenth stands for activation.
  EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.9f, 0.9f, 0.9f}));
  EXPECT_EQ(built, 0);
  bool completed = false;
  op->OnCompleted([&] { completed = true; });
  op->allowSceneActivation = true;
  app().Step(0.016);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Big");
}

TEST_F(ObjectTest, ExceptionInOneBehaviourIsLoggedAndOthersStillRun) {
  struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  GameObject::Create("t")->AddComponent<Thrower>();
  GameObject::Create("r")->AddComponent<Recorder>("r");
  test::LogCapture log;
  // The exception must not leave Step: it is logged, and the recorder still gets its update in the
  // same frame.
  app().Step(0.016);
  EXPECT_TRUE(log.Contains("boom", LogType::Exception));
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "r:Update"), g_calls.end());
}

}  // namespace

namespace {

class RunLoopTest : public test::EngineTest {};

TEST_F(RunLoopTest, BoundedRunsOnTheRealAndTheVirtualClock) {
  struct Counter : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
  };
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  RunOptions stepped;
  stepped.stepSeconds = 0.5;
  stepped.maxSeconds = 10;
  EXPECT_EQ(app().Run(stepped), 0);
  // 10 s in steps of 0.5 s make 20 frames. Half a second is exact in binary, so the summed time
  // can be compared without a tolerance.
  EXPECT_EQ(c->updates, 20);
  EXPECT_DOUBLE_EQ(Time::time(), 10.0);
  EXPECT_EQ(Clock::UnixMillis(), kStartMillis + 10'000);  // the device clock moved with it

  app().Reset();
  Clock::UseReal();
  auto* r = GameObject::Create("r")->AddComponent<Counter>();
  // A high frame rate keeps the five real frames short.
  Application::SetTargetFrameRate(1000);
  RunOptions real;
  real.maxFrames = 5;
  EXPECT_EQ(app().Run(real), 0);
  EXPECT_EQ(r->updates, 5);
  // Real elapsed time differs from run to run, so only its sign is checked.
  EXPECT_GT(Time::unscaledTime(), 0.0);
  // The clock is shared by the whole process, so it goes back to virtual time; the checks above
  // use EXPECT, which lets a failing test still get here.
  Clock::UseVirtual(kStartMillis);
}

}  // namespace
