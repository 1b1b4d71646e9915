/*
 * Checks in what order SEventDispatch calls its listeners and how it copes when they add, remove,
 * emit or throw during a dispatch. Listeners mostly append a letter to a string, so the final text
 * is the exact call order.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/master/SEventDispatch.h"

namespace {

enum class Ev { A = 0, B = 1, C = 5 };
using Dispatch = Master::SEventDispatch<Ev>;

TEST(SEventDispatch, OrderAndRemoveByKey) {
  Dispatch d;
  std::string log;
  d.Add("x", Ev::A, [&] { log += "1"; });
  d.Add("y", Ev::A, [&] { log += "2"; });
  // One key may own several listeners, even for the same event; Remove("x") drops all three of
  // them.
  d.Add("x", Ev::A, [&] { log += "3"; });
  d.Add("x", Ev::C, [&] { log += "c"; });
  d.EmitEvent(Ev::A);
  d.EmitEvent(Ev::B);
  d.EmitEvent(Ev::C);
  EXPECT_EQ(log, "123c");
  d.Remove("x");
  log.clear();
  d.EmitEvent(Ev::A);
  d.EmitEvent(Ev::C);
  EXPECT_EQ(log, "2");
  d.Remove("nobody");
}

// Listeners added during a dispatch wait for the next one; removed ones are not called; a
// listener removing itself (and everything else) keeps running safely.
TEST(SEventDispatch, ChangesDuringDispatch) {
  Dispatch d;
  std::string log;
  d.Add("self", Ev::A, [&] {
    log += "s";
    d.Remove("self");
    d.Remove("next");
    d.Add("late", Ev::A, [&] { log += "l"; });
    log += "S";  // still running after its own removal
  });
  d.Add("next", Ev::A, [&] { log += "n"; });
  d.Add("last", Ev::A, [&] { log += "z"; });
  d.EmitEvent(Ev::A);
  EXPECT_EQ(log, "sSz");
  log.clear();
  d.EmitEvent(Ev::A);
  EXPECT_EQ(log, "zl");
  // Only "last" and "late" remain; removed entries are no longer counted.
  EXPECT_EQ(d.items.Count(Ev::A), 2);
}

TEST(SEventDispatch, NestedEmitAndAddThenRemove) {
  Dispatch d;
  std::string log;
  d.Add("a", Ev::A, [&] {
    log += "a";
    d.EmitEvent(Ev::B);
    d.Add("t", Ev::B, [&] { log += "t"; });
    d.Remove("t");
  });
  // The inner emit removes "a" while "a" is still running, so the second emit of A calls nobody.
  // "t" is gone before B is emitted again, which leaves "abb".
  d.Add("b", Ev::B, [&] {
    log += "b";
    d.Remove("a");
  });
  d.EmitEvent(Ev::A);
  d.EmitEvent(Ev::A);
  d.EmitEvent(Ev::B);
  EXPECT_EQ(log, "abb");
}

TEST(SEventDispatch, ThrowingListenerReachesCaller) {
  Dispatch d;
  int after = 0;
  d.Add("bad", Ev::A, [&] {
    // The listener added before the throw must survive it, yet run only in the next dispatch.
    d.Add("new", Ev::A, [&] { ++after; });
    throw std::runtime_error("boom");
  });
  EXPECT_THROW(d.EmitEvent(Ev::A), std::runtime_error);
  d.Remove("bad");
  d.EmitEvent(Ev::A);
  EXPECT_EQ(after, 1);
}

}  // namespace
