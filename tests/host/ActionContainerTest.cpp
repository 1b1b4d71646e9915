/*
 * Pins down what a keyed callback list does when it changes while being walked. The fixture's
 * callbacks append their key to a list, so a test compares the call order after one Invoke, and
 * sometimes after a second that shows which callbacks remained.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/ActionContainer.h"

namespace {

using Container = ActionContainer<std::function<void()>>;

struct Fixture {
  Container c;
  std::vector<std::string> calls;
  void Add(const std::string& key, std::function<void()> extra = nullptr) {
    // The callback captures `this`, so a Fixture must not be copied or moved once filled. The key
    // is recorded before `extra` runs, so even a throwing callback leaves its trace.
    c.Add(key, [this, key, extra] {
      calls.push_back(key);
      if (extra) extra();
    });
  }
};

TEST(ActionContainer, ReAddingMovesToTheEndAndDropsTheOldCallback) {
  Fixture f;
  int oldCalls = 0;
  f.c.Add("a", [&] { ++oldCalls; });
  f.Add("b");
  f.Add("a");
  f.c.Remove("missing");
  f.c.Invoke();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(oldCalls, 0);
  EXPECT_EQ(f.c.Count(), 2);
  EXPECT_FALSE(f.c.IsLock());
}

// x and y still run in the first walk because d lay ahead of the cursor when they were appended.
TEST(ActionContainer, RemovingTheCurrentAndNextNodesAndAddingDuringAWalk) {
  Fixture f;
  f.Add("a");
  f.Add("b", [&] {
    f.c.Remove("b");  // the running callback removes itself
    f.c.Remove("c");  // and the node the walk looks at next
    f.Add("x");
    f.Add("y");
  });
  f.Add("c");
  f.Add("d");
  f.c.Invoke();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"a", "b", "d", "x", "y"}));
  f.calls.clear();
  f.c.Invoke();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"a", "d", "x", "y"}));
}

TEST(ActionContainer, AdditionFromTheLastNodeIsNotReachedInThatWalk) {
  Fixture f;
  f.Add("a");
  f.Add("last", [&] { f.Add("late"); });
  f.c.Invoke();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"a", "last"}));
  f.calls.clear();
  // Left in place, this callback would add "late" again during the second walk.
  f.c.Remove("last");
  f.c.Invoke();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"a", "late"}));
}

TEST(ActionContainer, ExceptionStopsTheWalkAndReleasesTheCursor) {
  Fixture f;
  f.Add("a", [] { throw std::runtime_error("listener failed"); });
  f.Add("b");
  EXPECT_THROW(f.c.Invoke(), std::runtime_error);
  EXPECT_TRUE(f.calls == std::vector<std::string>{"a"});
  EXPECT_FALSE(f.c.IsLock());
}

TEST(ActionContainer, CursorResetAndRemovalOfEverything) {
  Fixture f;
  f.Add("a");
  f.Add("b");
  auto it = f.c.GetEnumerator();
  // The container counts as locked from here until MoveNext returns null, even when every node was
  // removed meanwhile.
  EXPECT_TRUE(f.c.IsLock());
  ASSERT_NE(it.MoveNext(), nullptr);
  f.c.Remove("a");
  f.c.Remove("b");
  EXPECT_EQ(it.MoveNext(), nullptr);
  EXPECT_FALSE(f.c.IsLock());
  f.Add("c");
  // Reset makes the exhausted cursor usable again, and it then finds the node added since.
  it.Reset();
  ASSERT_NE(it.MoveNext(), nullptr);
  EXPECT_EQ(it.MoveNext(), nullptr);
  EXPECT_EQ(f.c.Count(), 1);
}

}  // namespace
