/*
 * Checks the manager that shows, finds and deletes screens, including its loading mask and its
 * queue of pop-ups. Screens are spawned through the pools of PoolTest, placed under root or a
 * given parent and registered by name in uis. Asynchronous shows hold the mask until the screen
 * arrives or fails. Pop-ups wait in index order: ShowNext takes one and blocks the queue, and the
 * scripts open it again with SetIsCanPop(true) before the next call.
 */
#include <gtest/gtest.h>

#include "engine/classic_ui/ClassicLua.h"
#include "ui/UIManager.h"
#include "ui/UIManagerLua.h"
#include "ui/WidgetLua.h"
#include "ui/nodes/PoolFixture.h"

using namespace engine;

namespace {

// The manager on "UI" with the root "Canvas" and the mask "Mask" (hidden) under it.
class UIManagerTest : public test::PoolTest {
 protected:
  // The registrars come before PoolTest::SetUp because that call boots Lua. The nodes come after
  // it, since they need the running app.
  void SetUp() override {
    engine::lua::Api::AddRegistrar("ui.manager", &RegisterUIManagerLua);
    engine::lua::Api::AddRegistrar("engine.classic", &engine::classic::RegisterClassicLua);
    engine::lua::Api::AddRegistrar("ui.widgets", &RegisterWidgetLua);
    PoolTest::SetUp();
    ui = GameObject::Create("UI");
    canvas = GameObject::Create("Canvas", ui.get());
    mask = GameObject::Create("Mask", ui.get());
    mask->SetActive(false);
    manager = ui->AddComponent<UIManager>();
    manager->root = Ref<GameObject>(canvas);
    manager->uiMask = Ref<GameObject>(mask);
  }
  std::shared_ptr<GameObject> ui, canvas, mask;
  UIManager* manager = nullptr;
};

TEST_F(UIManagerTest, ShowUIPlacesRegistersAndReusesScreens) {
  GameObject* panel = manager->ShowUI("hall", "panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent(), canvas.get());
  EXPECT_EQ(panel->name(), "panel");
  EXPECT_EQ(manager->GetUI("panel"), panel);
  panel->SetActive(false);
  // The name decides: a registered screen is activated again and no second copy is spawned.
  EXPECT_EQ(manager->ShowUI("hall", "panel"), panel);  // the same node, shown again
  EXPECT_TRUE(panel->activeSelf());
  GameObject* tile = manager->ShowUI("hall", "tile", panel);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->parent(), panel);

  test::WriteAll(package / "Resources/uis/box.json", R"({"name": "Box", "position": [5, 6, 0]})");
  GameObject* box = manager->ShowUI("builtin", "box", BuiltInPath{"uis/box"});
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->transform().localPosition.x, 5);  // the template's placement

  test::LogCapture log;
  EXPECT_EQ(manager->ShowUI("hall", "gone"), nullptr);  // the pools give nothing
  // A failed show leaves no entry, so a later GetUI does not find an empty screen.
  EXPECT_EQ(manager->uis.count("gone"), 0u);
  EXPECT_TRUE(log.Contains("cannot show gone", LogType::Error));
}

TEST_F(UIManagerTest, AsyncShowHoldsTheMaskUntilTheScreenArrives) {
  std::vector<GameObject*> got;
  manager->ShowUIAsync("hall", "panel", nullptr, [&](GameObject* n) { got.push_back(n); });
  // Joins the load already running for that name instead of starting another. Both callbacks get
  // the same node, and the live count below stays at 1.
  manager->ShowUIAsync("hall", "panel", nullptr, [&](GameObject* n) { got.push_back(n); });  // still loading
  EXPECT_TRUE(mask->activeSelf());
  // A hide from elsewhere does not lower the mask while a show still holds it.
  WaitMask::Hide();  // a request completing meanwhile
  EXPECT_TRUE(mask->activeSelf());
  Until([&] { return got.size() == 2; });
  EXPECT_FALSE(mask->activeSelf());
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);  // one copy
  EXPECT_EQ(got[0]->parent(), canvas.get());
  EXPECT_EQ(manager->GetUI("panel"), got[0]);
  EXPECT_EQ(pools->item("panel", "hall")->liveCount(), 1u);
  // Registered: at once.
  manager->ShowUIAsync("hall", "panel", nullptr, [&](GameObject* n) { got.push_back(n); });
  // A registered screen is passed to the callback inside ShowUIAsync, without raising the mask.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FALSE(mask->activeSelf());
  // The scripts' own mask stays until they hide it.
  manager->ShowMask();
  manager->ShowUIAsync("hall", "tile");
  Settle();
  // The show for "tile" has given up its own hold, but the one from ShowMask counts separately and
  // ends only with HideMask.
  EXPECT_TRUE(mask->activeSelf());
  manager->HideMask();
  EXPECT_FALSE(mask->activeSelf());
}

TEST_F(UIManagerTest, FailedAsyncShowLowersTheMaskAndReportsNothing) {
  test::LogCapture log;
  int calls = 0;
  // Starts as a real node, so that nullptr at the end can only have come from the callback.
  GameObject* got = canvas.get();
  manager->ShowUIAsync("hall", "gone", nullptr, [&](GameObject* n) {
    ++calls;
    got = n;
  });
  EXPECT_TRUE(mask->activeSelf());
  Settle();
  EXPECT_FALSE(mask->activeSelf());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);
  EXPECT_TRUE(manager->pendingShows().empty());
}

// The pools drop a load whose pool was destroyed without calling back. The manager therefore has
// to notice the loss itself; if it did not, the mask would stay up and the caller would wait for
// ever.
TEST_F(UIManagerTest, AShowWhosePoolIsDestroyedEndsAsAFailure) {
  int calls = 0;
  GameObject* got = canvas.get();
  manager->ShowUIAsync("hall", "panel", nullptr, [&](GameObject* n) {
    ++calls;
    got = n;
  });
  pools->DestroyPool("hall");
  Settle();
  // Gives the manager a frame to find that its load has gone.
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);
  EXPECT_FALSE(mask->activeSelf());
  EXPECT_TRUE(manager->pendingShows().empty());
}

// The entries are queued as 5, 1, 3 and come out as 1, 3, 5, so "chip" is last although it was
// added first.
TEST_F(UIManagerTest, PopUpsShowOneAtATimeInIndexOrder) {
  std::vector<std::string> shown;
  auto note = [&](GameObject* n) { shown.push_back(n ? n->name() : "none"); };
  manager->ShowUIList(5, "hall", "chip", nullptr, note);
  manager->ShowUIList(1, "hall", "panel", nullptr, note);
  manager->ShowUIList(3, "hall", "tile", nullptr, note);
  manager->ShowUIList(3, "hall", "icon", nullptr, note);  // index taken: ignored
  for (int round = 0; round < 3; ++round) {
    manager->ShowNext();
    // ShowNext closes the queue as soon as it takes an entry, before the screen has loaded, so a
    // second call in between shows nothing.
    EXPECT_FALSE(manager->IsCanPop());
    manager->ShowNext();  // busy: nothing
    Settle();
    manager->SetIsCanPop(true);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"panel", "tile", "chip"}));
  bool over = false;
  // Called when ShowNext finds the queue open but empty.
  manager->ShowNextOver = [&] { over = true; };
  manager->ShowNext();
  EXPECT_TRUE(over);
}

// Entry 1 names a screen that is already registered and entry 2 has neither screen nor callback,
// so both are passed over within the first ShowNext. Entry 3 only calls back, with nullptr, and
// its callback asks for the next entry, which brings up "tile".
TEST_F(UIManagerTest, QueueMovesOnPastEntriesThatShowNothing) {
  std::vector<std::string> shown;
  manager->ShowUI("hall", "panel");
  manager->ShowUIList(1, "hall", "panel", nullptr, [&](GameObject*) { shown.push_back("panel again"); });
  manager->ShowUIList(2, "", "");  // pure callback without a callback
  int step = 0;
  manager->ShowUIList(3, "", "", nullptr, [&](GameObject* n) {
    ++step;
    EXPECT_EQ(n, nullptr);
    manager->SetIsCanPop(true);  // shows nothing: the scripts go straight on
    manager->ShowNext();
  });
  manager->ShowUIList(4, "hall", "tile", nullptr, [&](GameObject* n) { shown.push_back(n->name()); });
  manager->ShowNext();
  Settle();
  // Entry 3 must leave the queue before its callback runs; otherwise the nested ShowNext would
  // meet it again.
  EXPECT_EQ(step, 1);  // once, though it re-entered ShowNext
  EXPECT_EQ(shown, (std::vector<std::string>{"tile"}));
  EXPECT_TRUE(manager->uiNames.empty());
  // "tile" is on screen and nobody has opened the queue again.
  EXPECT_FALSE(manager->IsCanPop());
}

// With an empty queue each ShowNext would call the handler and the handler ShowNext, without end.
// The nested call is refused with a warning instead, so the handler runs once.
TEST_F(UIManagerTest, ShowNextOverCallingShowNextDoesNotRecurse) {
  int over = 0;
  manager->ShowNextOver = [&] {
    ++over;
    manager->ShowNext();
  };
  test::LogCapture log;
  manager->ShowNext();
  EXPECT_EQ(over, 1);
  EXPECT_TRUE(log.Contains("ShowNext from ShowNextOver", LogType::Warning));
}

TEST_F(UIManagerTest, RegistryLookupsAndDeletion) {
  auto loose = GameObject::Create("Loose", canvas.get());
  EXPECT_EQ(manager->GetUI("Loose"), loose.get());  // found below root, not registered
  EXPECT_EQ(manager->uis.count("Loose"), 0u);
  Ref<GameObject> panel(manager->ShowUI("hall", "panel"));
  manager->HideUI("panel");
  EXPECT_FALSE(panel->activeSelf());
  manager->DelUI("panel");
  EXPECT_FALSE(panel);
  EXPECT_EQ(manager->GetUI("panel"), nullptr);
  auto stale = GameObject::Create("stale");
  // Registers a node and destroys it behind the manager's back. The lookup has to treat the entry
  // as absent and also remove it.
  manager->uis["stale"] = Ref<GameObject>(stale);
  Object::Destroy(stale.get());
  EXPECT_EQ(manager->GetUI("stale"), nullptr);
  EXPECT_EQ(manager->uis.count("stale"), 0u);
  // Deletion reaches nodes that GetUI finds below root, not only registered ones.
  manager->DelUI("Loose");
  EXPECT_TRUE(loose->IsDestroyed());

  // Scripts that delete or show screens while everything is deleted.
  Ref<GameObject> a(manager->ShowUI("hall", "panel"));
  Ref<GameObject> b(manager->ShowUI("hall", "tile"));
  GameObject* reopened = nullptr;
  // Runs while DelAllUI is destroying "panel". It deletes another screen that is due to go and
  // registers a new one, so DelAllUI must neither walk a registry that changes under it nor clear
  // it afterwards, or "icon" would be lost.
  a->AddComponent<test::OnDestroyHook>([&] {
    manager->DelUI("tile");
    reopened = manager->ShowUI("hall", "icon");
  });
  manager->DelAllUI();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(manager->GetUI("icon"), reopened);
}

TEST_F(UIManagerTest, DeletingEverythingDuringALoadLeavesNothingBehind) {
  const size_t before = app().Routines().Count();
  int calls = 0;
  manager->ShowUIAsync("hall", "panel", nullptr, [&](GameObject*) { ++calls; });
  // Ends the waiting show at once: the mask goes down and the callback is dropped. The pool's load
  // goes on, however, and still delivers a copy during Settle, which has to be destroyed on
  // arrival because nobody wants it any more.
  manager->DelAllUI();
  EXPECT_FALSE(mask->activeSelf());
  Settle();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(manager->GetUI("panel"), nullptr);
  EXPECT_EQ(pools->item("panel", "hall")->liveCount(), 0u);  // the late copy was destroyed
  Frames(2);
  // No routine that waited for the show may be left running.
  EXPECT_EQ(app().Routines().Count(), before);
}

// The two lookups differ in what a miss gives. FindChildNode returns the node it started from,
// with a warning if a path was not found, so callers always get a node to work on.
// FindChildNodeMayBeNull returns nullptr for a miss and for an empty path. Both give nullptr for a
// null start.
TEST_F(UIManagerTest, NodeHelpersFallBackAndRejectMissingNodes) {
  auto menu = GameObject::Create("Menu", canvas.get());
  std::vector<std::shared_ptr<GameObject>> items;
  for (int i = 0; i < 4; ++i) items.push_back(GameObject::Create("Item" + std::to_string(i), menu.get()));
  test::LogCapture log;
  EXPECT_EQ(manager->FindChildNode(canvas.get(), "Menu/Item2"), items[2].get());
  EXPECT_EQ(manager->FindChildNode(canvas.get(), "Menu/Nope"), canvas.get());
  EXPECT_TRUE(log.Contains("has no child Menu/Nope", LogType::Warning));
  EXPECT_EQ(manager->FindChildNode(canvas.get(), ""), canvas.get());
  EXPECT_EQ(manager->FindChildNodeMayBeNull(canvas.get(), "Menu/Nope"), nullptr);
  EXPECT_EQ(manager->FindChildNodeMayBeNull(canvas.get(), ""), nullptr);
  EXPECT_EQ(manager->FindChildNodeForSetActive(canvas.get(), "Menu/Item1", false), items[1].get());
  EXPECT_FALSE(items[1]->activeSelf());

  struct Case {
    int count;
    std::vector<bool> active;
  };
  for (const Case& c : {Case{2, {true, true, false, false}}, Case{0, {false, false, false, false}},
                        Case{9, {true, true, true, true}}, Case{-1, {false, false, false, false}}}) {
    // Activates the first count children and deactivates the rest: 2 of 4 shows Item0 and Item1.
    // Counts past the end show all four, and negative ones behave like 0.
    manager->SetShowChildsByTarNode(canvas.get(), "Menu", c.count);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i]->activeSelf(), c.active[i]) << c.count << " " << i;
  }

  log.Clear();
  EXPECT_EQ(manager->FindChildNodeForSetActive(nullptr, "x", true), nullptr);
  EXPECT_TRUE(log.Contains("======>> Error: go==null !!!!!!!", LogType::Error));
  EXPECT_EQ(manager->FindChildNode(nullptr, "x"), nullptr);
  EXPECT_EQ(manager->FindChildNodeMayBeNull(nullptr, "x"), nullptr);
  // Has no result to check; it only has to return.
  manager->SetShowChildsByTarNode(nullptr, "x", 1);
}

// Runs the same paths from Lua. Entry 1 has no screen, so its callback receives nil at once, opens
// the queue by assigning IsCanPop and moves on to "tile" from within the first ShowNext.
TEST_F(UIManagerTest, ScriptsDriveScreensAndThePopUpQueue) {
  lua->DoString(R"(
    local M = host.UIManager.Instance
    local p = M:ShowUI("hall", "panel")
    parentName = p.parent.name
    M:ShowUIList(2, "hall", "tile", nil, function(n) popped = n.name end)
    M:ShowUIList(1, "", "", nil, function(n) first = (n == nil); M.IsCanPop = true; M:ShowNext() end)
    M:ShowNext()
    M:ShowUIAsync("hall", "icon", p, function(n) asyncParent = n.parent.name end)
    M:SetShowChildsByTarNode(M.root, "", 0)
  )",
                "screens");
  Settle();
  EXPECT_EQ(Eval(lua, "return parentName"), "Canvas");
  EXPECT_EQ(Eval(lua, "return first"), "true");
  EXPECT_EQ(Eval(lua, "return popped"), "tile");
  EXPECT_EQ(Eval(lua, "return asyncParent"), "panel");
  // The script's last call has an empty path, which means root itself, and a count of 0, so the
  // registered panel is hidden but still found.
  EXPECT_FALSE(manager->GetUI("panel")->activeSelf());
  lua->DoString("host.UIManager.Instance:DelAllUI()", "screens");
  EXPECT_TRUE(manager->uis.empty());
}

// Creates the node components from Lua and keeps their results in globals for the checks below.
// Lists such as items and the bar's boundaries go in as plain Lua tables.
TEST_F(UIManagerTest, ScriptsUseTheNodeComponents) {
  lua->DoString(R"(
    local pool = host.SinglePool.Add(host.engine.GameObject.Create("Pool"))
    local coin = host.engine.GameObject.Create("coin")
    pool.items = { coin }
    local c = pool:Spawn("coin")
    spawned = c.name .. " under " .. c.parent.name
    missing = pool:Spawn("gem") == nil
    local depth = host.UIDepth.Add(host.engine.GameObject.Create("Deep"))
    depth:SetOrder(4)
    order = host.classic.Canvas.Get(depth.gameObject).sortingOrder
    local timer = host.DestroyObj.Add(c)
    timer.delay = 0.5
    copy = c
    M = host.UIManager.Instance
    M:SetShowChildsByTarNode(M.root, "", 0)
    local bar = host.UINonLinearProgressBar.Add(host.engine.GameObject.Create("Bar"))
    bar:Init(1000, {100, 1000}, {0.5, 0.5})
    fraction = bar:Refresh(550)
    trimmed = host.CheckNameLengthScript.SplitNameByASCII("abcdefghijkl")
    local button = host.UIButton.Add(host.engine.GameObject.Create("Btn"))
    button:RegistBtnEvent(nil, nil, nil, function() end)
    button.interactable = false
    disabled = not button.Interactable
    local slider = host.SliderControl.Add(host.engine.GameObject.Create("Slide"))
    slider:OnButtonClick(2)
    target = slider.mTargetValue
    local g = host.GradientEx.Add(host.engine.GameObject.Create("G"))
    g.BlendMode = host.Blend.Add
    blend = g.BlendMode == host.Blend.Add
  )",
                "components");
  EXPECT_EQ(Eval(lua, "return spawned"), "coin under Pool");
  EXPECT_EQ(Eval(lua, "return missing"), "true");
  EXPECT_EQ(Eval(lua, "return order"), "4");
  // Same setup as in the bar's own test: 0.5 + 450/900 × 0.5.
  EXPECT_EQ(Eval(lua, "return fraction"), "0.75");
  // Twelve letters go in and the first ten come back.
  EXPECT_EQ(Eval(lua, "return trimmed"), "abcdefghij");
  EXPECT_EQ(Eval(lua, "return disabled"), "true");
  // Compared as rounded text, since a third has no exact floating-point value.
  EXPECT_EQ(Eval(lua, "return string.format('%.5f', target)"), "0.33333");
  EXPECT_EQ(Eval(lua, "return blend"), "true");
  // 0.67 s, past the 0.5 s set on the timer. Reading the name of a destroyed object raises a Lua
  // error, so pcall returning false shows that the copy has gone.
  Frames(40);
  EXPECT_EQ(Eval(lua, "return pcall(function() return copy.name end)"), "false");  // destroyed
}

}  // namespace
