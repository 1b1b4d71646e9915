/*
 * Checks a pool that copies templates from its items list by name and parents the copies to its
 * own object. Spawn first looks for a queued object of that name in poolMap and copies only if
 * none is usable; DisSpawn destroys the object it is given.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "ui/SinglePool.h"
#include "ui/TimedObjects.h"

using namespace engine;

namespace {

using SinglePoolTest = test::EngineTest;

TEST_F(SinglePoolTest, SpawnCopiesTheNamedItemUnderThePool) {
  auto host = GameObject::Create("Pool");
  auto* pool = host->AddComponent<SinglePool>();
  auto coin = GameObject::Create("coin");
  coin->transform().localPosition = {3, 4, 0};
  auto shine = GameObject::Create("shine", coin.get());
  shine->SetActive(false);
  coin->AddComponent<HideObj>(Ref<GameObject>(shine), 0.5f);  // points into the template
  pool->items = {Ref<GameObject>(coin)};

  GameObject* a = pool->Spawn("coin");
  GameObject* b = pool->Spawn("coin");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(a, coin.get());
  EXPECT_EQ(a->parent(), host.get());
  EXPECT_EQ(a->name(), "coin");
  EXPECT_FLOAT_EQ(a->transform().localPosition.y, 4);
  GameObject* copiedShine = a->Find("shine");
  ASSERT_NE(copiedShine, nullptr);
  // The copy keeps the inactive state of the template's child.
  EXPECT_FALSE(copiedShine->activeSelf());
  auto* hider = a->GetComponent<HideObj>();
  ASSERT_NE(hider, nullptr);
  EXPECT_EQ(hider->obj.get(), copiedShine);  // remapped into the copy
  EXPECT_FLOAT_EQ(hider->delay, 0.5f);

  test::LogCapture log;
  EXPECT_EQ(pool->Spawn("gem"), nullptr);
  EXPECT_TRUE(log.Contains("no item named gem", LogType::Warning));

  // Objects the scripts queue come first; destroyed ones are skipped.
  auto ready = GameObject::Create("ready");
  auto dead = GameObject::Create("dead");
  // The destroyed object stands in front, so Spawn must step over it to reach ready, which is
  // handed out itself rather than copied.
  pool->poolMap["coin"] = {Ref<GameObject>(dead), Ref<GameObject>(ready)};
  Object::Destroy(dead.get());
  EXPECT_EQ(pool->Spawn("coin"), ready.get());
  Ref<GameObject> spawned(a);
  pool->DisSpawn(a);
  EXPECT_FALSE(spawned);
  // Passing null must simply return.
  pool->DisSpawn(nullptr);
}

}  // namespace
