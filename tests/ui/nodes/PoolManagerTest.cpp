/*
 * Runs the pool manager against real bundle loads: direct spawns, asynchronous ones, batches and
 * calls from Lua, and what remains once pools are destroyed. A spawn names a template and a group;
 * the template is loaded once and cached in the pool's item, which also counts the living
 * scene-object copies so that DestroyPool can take them down. Asynchronous results need Settle
 * before they are checked, since bundle opens finish on a worker thread and land while frames are
 * stepped.
 */
#include <gtest/gtest.h>

#include "ui/nodes/PoolFixture.h"
#include "ui/TimedObjects.h"

using namespace engine;

namespace {

using PoolManagerTest = test::PoolTest;

TEST_F(PoolManagerTest, SpawnLoadsOnceAndDestroyPoolTakesEveryCopyAndTheGroup) {
  Spawned a = pools->Spawn("panel", "hall");
  Spawned b = pools->Spawn("panel", "hall");
  ASSERT_TRUE(a.object && b.object);
  EXPECT_NE(a.object, b.object);
  EXPECT_EQ(a.object->name(), "panel");
  EXPECT_NE(a.object->Find("Label"), nullptr);
  NewSpawnPool* item = pools->item("panel", "hall");
  ASSERT_NE(item, nullptr);
  auto firstTemplate = item->prefab;
  Spawned c = pools->Spawn("panel", "hall");
  EXPECT_EQ(pools->item("panel", "hall")->prefab, firstTemplate);  // loaded once
  // The last argument false asks for the template itself, so no copy is made and object stays
  // empty.
  Spawned tmpl = pools->Spawn("panel", "hall", "", false);
  EXPECT_EQ(tmpl.asset, firstTemplate);
  EXPECT_EQ(tmpl.object, nullptr);
  Spawned note = pools->Spawn("note", "hall");  // not a scene object: a copy, not remembered
  ASSERT_TRUE(note.asset);
  EXPECT_NE(note.asset, pools->item("note", "hall")->prefab);
  EXPECT_EQ(note.asset->bytes, "hello");
  // Counts a, b and c. The template handed out uncopied adds nothing, and the note belongs to an
  // item of its own.
  EXPECT_EQ(item->liveCount(), 3u);
  ASSERT_EQ(loader->groups.count("hall"), 1u);

  // Leaves a dead entry on the item's list, which DestroyPool has to pass over while it destroys a
  // and b.
  Object::Destroy(c.object.get());  // the scripts destroyed one already
  pools->DestroyPool("hall");
  EXPECT_TRUE(a.object->IsDestroyed());
  EXPECT_TRUE(b.object->IsDestroyed());
  EXPECT_EQ(pools->pool.count("hall"), 0u);
  EXPECT_EQ(loader->groups.count("hall"), 0u);  // the group is released
  EXPECT_EQ(loader->abs.count("ui.abpack"), 0u);
  pools->DestroyPool("hall");  // gone: nothing
}

TEST_F(PoolManagerTest, FailedTemplatesSpawnNothingAndAreNotRetried) {
  test::LogCapture log;
  EXPECT_FALSE(pools->Spawn("gone", "hall"));
  EXPECT_TRUE(log.Contains("cannot load gone", LogType::Error));
  EXPECT_FALSE(pools->Spawn("unknown", "hall"));
  EXPECT_FALSE(pools->Spawn("broken", "hall"));  // loads, but is no template
  EXPECT_TRUE(log.Contains("broken is not a valid template", LogType::Error));
  // Emptied so that the next check can only match a message from the second attempt.
  log.Clear();
  EXPECT_FALSE(pools->Spawn("gone", "hall"));
  EXPECT_FALSE(log.Contains("cannot load gone"));  // cached as none
  EXPECT_TRUE(pools->SpawnAll("gone", "hall").empty());
  // A plain text asset still counts as one result, so the empty list for "gone" comes from the
  // failed load.
  EXPECT_EQ(pools->SpawnAll("note", "hall").size(), 1u);
}

TEST_F(PoolManagerTest, BuiltInPathsGiveTemplatesAndAssets) {
  test::WriteAll(package / "Resources/uis/box.json", R"({"name": "Box", "children": [{"name": "Ok"}]})");
  Spawned box = pools->Spawn("box", "builtin", BuiltInPath{"uis/box"});
  ASSERT_TRUE(box.object);
  // The copy is named after the item asked for, not after the "Box" inside the template.
  EXPECT_EQ(box.object->name(), "box");
  EXPECT_NE(box.object->Find("Ok"), nullptr);
  EXPECT_FALSE(pools->Spawn("nothing", "builtin", BuiltInPath{"uis/nothing"}));
  pools->DestroyPool("builtin");
  EXPECT_TRUE(box.object->IsDestroyed());
}

TEST_F(PoolManagerTest, AsyncCopiesSitUnderTheManagerAndReloadsKeepEarlierCopies) {
  std::vector<Spawned> got;
  pools->SpawnAsync("tile", "hall", "", true, [&](const Spawned& s) { got.push_back(s); });
  Settle();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_TRUE(got[0].object);
  EXPECT_EQ(got[0].object->parent(), root.get());
  EXPECT_EQ(got[0].object->name(), "tile");
  // No type: loaded again, a fresh entry; the first copy must still be the pool's.
  pools->SpawnAsync("tile", "hall", "", true, [&](const Spawned& s) { got.push_back(s); });
  Settle();
  ASSERT_EQ(got.size(), 2u);
  // The reload replaces the item's entry. A count of 2 shows that the first copy was carried over;
  // otherwise DestroyPool below would leave it alive.
  EXPECT_EQ(pools->item("tile", "hall")->liveCount(), 2u);
  // With the cached type: at once.
  pools->SpawnAsync("tile", "hall", "template", false, [&](const Spawned& s) { got.push_back(s); });
  // There is no Settle before this check: with a cached template of the same type the callback
  // runs inside SpawnAsync.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].asset, pools->item("tile", "hall")->prefab);
  pools->SpawnAsync("tile", "hall", "template");  // without callback: no copy
  EXPECT_EQ(pools->item("tile", "hall")->liveCount(), 2u);
  pools->DestroyPool("hall");
  EXPECT_TRUE(got[0].object->IsDestroyed());
  EXPECT_TRUE(got[1].object->IsDestroyed());
}

// Failures in asynchronous spawns must still complete. A load that fails calls back with an empty
// result, and a callback that throws is caught and logged together with the item's name. Settle
// returning at all shows that both loads were taken off the pending count.
TEST_F(PoolManagerTest, AsyncFailuresArriveAsNothingAndCallbackErrorsAreLogged) {
  test::LogCapture log;
  int calls = 0;
  bool empty = false;
  pools->SpawnAsync("gone", "hall", "", true, [&](const Spawned& s) {
    ++calls;
    empty = !s;
  });
  pools->SpawnAsync("tile", "hall", "", true, [&](const Spawned&) { throw std::runtime_error("script broke"); });
  Settle();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(empty);
  EXPECT_TRUE(log.Contains("script broke", LogType::Error));
  EXPECT_TRUE(log.Contains("tile", LogType::Error));
}

TEST_F(PoolManagerTest, LoadLandingAfterDestroyPoolIsDropped) {
  test::LogCapture log;
  int calls = 0;
  pools->SpawnAsync("tile", "hall", "", true, [&](const Spawned&) { ++calls; });
  // The load is still running here. Its result has no pool to go to, so it is dropped with a
  // warning and the callback is not called.
  pools->DestroyAllPool();
  Settle();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(pools->pool.count("hall"), 0u);
  EXPECT_TRUE(log.Contains("arrived after pool hall was destroyed", LogType::Warning));
  // A pool made again meanwhile is a new pool: the old load still does not land in it.
  pools->SpawnAsync("tile", "hall", "", true, [&](const Spawned&) { ++calls; });
  pools->DestroyPool("hall");
  pools->CreatePool("hall");
  Settle();
  EXPECT_EQ(calls, 0);
  // Matching by name alone would put the old load into this new pool, so the load has to be tied
  // to the pool it was started for.
  EXPECT_TRUE(pools->pool.at("hall").empty());
}

TEST_F(PoolManagerTest, DestroyPoolSurvivesScriptsThatReenterIt) {
  Spawned a = pools->Spawn("panel", "hall");
  Spawned b = pools->Spawn("panel", "hall");
  Spawned c = pools->Spawn("icon", "hall");
  Spawned late;
  // Runs in the middle of the outer DestroyPool, when a is destroyed. It kills a copy the outer
  // call has yet to reach, destroys the same pool again and then fills a new one under the old
  // name. The outer call must not look the name up again afterwards, or it would take late down
  // with the old copies.
  a.object->AddComponent<test::OnDestroyHook>([&] {
    Object::Destroy(b.object.get());  // a sibling copy, still on the pool's list
    pools->DestroyPool("hall");
    late = pools->Spawn("chip", "hall");  // a new pool of the same name
  });
  pools->DestroyPool("hall");
  EXPECT_TRUE(a.object->IsDestroyed() && b.object->IsDestroyed() && c.object->IsDestroyed());
  ASSERT_TRUE(late.object);
  EXPECT_FALSE(late.object->IsDestroyed());
  EXPECT_EQ(pools->item("chip", "hall")->liveCount(), 1u);
}

// A batch reports 0 when it starts and then arrivals divided by count, here 1/4 to 4/4, which
// makes five reports for four items.
TEST_F(PoolManagerTest, BatchReportsItsPhaseAndHidesEachArrival) {
  int done = 0;
  pools->SpawnTableObjs({"panel", "tile", "icon", "chip"}, 4, "hall", "", true, 0, 0, [&] {
    ++done;
    // The report of 1 comes before the completion callback, so all five are already there.
    EXPECT_EQ(phases->reports.size(), 5u);  // after the fourth arrival
  });
  Settle();
  EXPECT_EQ(done, 1);
  std::vector<float> seen;
  for (auto& [flag, v] : phases->reports) {
    EXPECT_EQ(flag, "hall");
    seen.push_back(v);
  }
  EXPECT_EQ(seen, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  for (const char* n : {"panel", "tile", "icon", "chip"}) {
    GameObject* copy = root->Find(n);
    ASSERT_NE(copy, nullptr) << n;
    // With both delays 0 a copy is hidden as soon as it arrives.
    EXPECT_FALSE(copy->activeSelf()) << n;
  }
}

// The completion callback must run exactly once whatever the table holds. A failed load counts as
// an arrival, and so does each place past the end of the table: one name with count 3 gives 0,
// 1/3, 2/3 and 1. A count of 0 or below goes straight from 0 to 1, with no division by the count.
TEST_F(PoolManagerTest, BatchesFinishWhateverArrives) {
  struct Case {
    const char* what;
    std::vector<std::string> tab;
    int count;
    std::vector<float> phases;
  };
  const Case cases[] = {
      {"failed load", {"panel", "gone"}, 2, {0, 0.5f, 1}},
      {"count past the table", {"panel"}, 3, {0, 1.f / 3, 2.f / 3, 1}},
      {"nothing to load", {}, 0, {0, 1}},
      {"negative count", {"panel"}, -2, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    phases->reports.clear();
    int done = 0;
    pools->SpawnTableObjs(c.tab, c.count, "hall", "", true, 0, 0, [&] { ++done; });
    Settle();
    EXPECT_EQ(done, 1);
    std::vector<float> seen;
    for (auto& r : phases->reports) seen.push_back(r.second);
    // Stops here on a mismatch, because the loop below indexes c.phases by the reports seen.
    ASSERT_EQ(seen.size(), c.phases.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], c.phases[i]);
  }
}

// Each batch keeps its own count. With a shared one, arrivals of one batch would complete the
// other too early or twice.
TEST_F(PoolManagerTest, TwoBatchesAtOnceCountApart) {
  int first = 0, second = 0;
  pools->SpawnTableObjs({"panel", "tile"}, 2, "hall", "", true, 0, 0, [&] { ++first; });
  pools->SpawnTableObjs({"icon", "chip", "panel"}, 3, "hall", "", true, 0, 0, [&] { ++second; });
  Settle();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// The sixth argument is the delay before a copy is destroyed, the seventh the delay before it is
// hidden; 0 for one leaves the other in charge.
TEST_F(PoolManagerTest, BatchDelaysHideOrDestroyOnTheGameClock) {
  pools->SpawnTableObjs({"panel"}, 1, "hall", "", true, 0, 0.5f);
  Settle();
  GameObject* hidden = root->Find("panel");
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(hidden->activeSelf());
  Frames(40);  // 0.67 s
  EXPECT_FALSE(hidden->activeSelf());
  hidden->SetActive(true);  // and again after every activation
  // 20 frames are 0.33 s, short of the 0.5 s delay; the 20 after them bring it to 0.67 s.
  Frames(20);
  EXPECT_TRUE(hidden->activeSelf());
  Frames(20);
  EXPECT_FALSE(hidden->activeSelf());

  pools->SpawnTableObjs({"tile"}, 1, "hall", "", true, 0.5f, 0);
  Settle();
  // Held by Ref, which turns false once the object is destroyed; a raw pointer could not be tested
  // afterwards.
  Ref<GameObject> doomed(root->Find("tile"));
  ASSERT_TRUE(doomed);
  EXPECT_TRUE(doomed->activeSelf());
  Frames(40);
  EXPECT_FALSE(doomed);
  const size_t routines = app().Routines().Count();
  pools->DestroyAllPool();
  Frames(2);
  // Destroying the pools may end routines but must not leave new ones behind.
  EXPECT_LE(app().Routines().Count(), routines);
  EXPECT_EQ(pools->pendingCount(), 0);
}

// Tears everything down while loads and a 2 s hide delay may still be under way. The routine count
// has to return to its starting value, so neither waiting loads nor delays may outlive the
// manager.
TEST_F(PoolManagerTest, DestroyingEverythingLeavesNothingRunning) {
  const size_t before = app().Routines().Count();
  pools->SpawnTableObjs({"panel", "tile", "icon"}, 3, "hall", "", true, 0, 2.0f);
  pools->SpawnAsync("chip", "hall", "", true, [](const Spawned&) {});
  Frames(1);
  pools->DestroyAllPool();
  Object::Destroy(pools);
  Frames(3);
  EXPECT_EQ(app().Routines().Count(), before);
  EXPECT_EQ(PoolManager::Instance(), nullptr);
}

TEST_F(PoolManagerTest, ScriptsSpawnAndBatchFromLua) {
  lua->DoString(R"(
    local P = host.PoolManager.Instance
    local a = P:Spawn("panel", "hall")
    copyName = a.name
    local t = P:Spawn("note", "hall", false)
    templateText = t.text
    missing = P:Spawn("gone", "hall") == nil
    P:SpawnAsync("tile", "hall", nil, true, function(obj) asyncName = obj.name end)
    P:SpawnTableObjs({"icon", "chip"}, 2, "hall", nil, true, 0, 0, function() batchDone = true end)
  )",
                "pools");
  // The direct spawns have set their globals by now; asyncName and batchDone appear only while
  // frames are stepped.
  Settle();
  EXPECT_EQ(Eval(lua, "return copyName"), "panel");
  EXPECT_EQ(Eval(lua, "return templateText"), "hello");
  EXPECT_EQ(Eval(lua, "return missing"), "true");
  EXPECT_EQ(Eval(lua, "return asyncName"), "tile");
  EXPECT_EQ(Eval(lua, "return batchDone"), "true");
  lua->DoString("host.PoolManager.Instance:DestroyPool('hall')", "pools");
  EXPECT_TRUE(pools->pool.empty());
}

}  // namespace
