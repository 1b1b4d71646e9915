/*
 * Exercises the way back from Java into C++: a callback reaches AndroidCall, which converts the
 * arguments, asks the registered listeners and boxes the answer for Java. Listeners that return a
 * value are asked in turn until one answers, while on, do and set reach each listener of their
 * kind. Callbacks with bad arguments or an empty key stop before the listeners and give an empty
 * answer. Most tests go through the Java class Callbacks; some call Invoke directly to see how
 * method names are matched or bad arguments handled. The last test runs callbacks on Java threads
 * while listeners are added and removed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AndroidTestSupport.h"
#include "sdk/bridge/android/AndroidBridge.h"
#include "sdk/bridge/android/AndroidCall.h"
#include "sdk/bridge/android/JavaValues.h"
#include "support/LogCapture.h"

namespace ej = engine::java;
using sdk::SdkObject;
using sdk::bridge::android::AndroidBridge;

namespace {

class AndroidCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetTestSdk();
    // Has to follow the reset, which starts the JVM and sets the activity whose description the
    // constructor reads.
    bridge = std::make_unique<AndroidBridge>();
  }
  std::unique_ptr<AndroidBridge> bridge;
};

TEST_F(AndroidCallTest, ListenersAnswerInTurnUntilOneAnswers) {
  // With no listener registered, the answer for "is" is false.
  EXPECT_EQ(test::Callback("is", {std::string("k"), int32_t{1}, std::string("")}), ej::Value(false));
  std::vector<std::string> order;
  bridge->listeners().Add(sdk::IsAction([&](const std::string&, int32_t, const std::string&) -> std::optional<bool> {
    order.push_back("first");
    // An empty optional means "not mine" and passes the question on; a false would count as an
    // answer.
    return std::nullopt;
  }));
  bridge->listeners().Add(sdk::IsAction([&](const std::string&, int32_t, const std::string&) -> std::optional<bool> {
    order.push_back("second");
    return true;
  }));
  bridge->listeners().Add(sdk::IsAction([&](const std::string&, int32_t, const std::string&) -> std::optional<bool> {
    order.push_back("third");
    return false;
  }));
  EXPECT_EQ(test::Callback("is", {std::string("k"), int32_t{1}, std::string("")}), ej::Value(true));
  // The second listener answered, so the third was not asked.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(AndroidCallTest, EachResultComesBackBoxedAndDeclinesGiveTheEmptyAnswer) {
  // The same calls are made twice: first with no listener that answers, then with one for each
  // operation whose answer differs.
  struct Case {
    std::string op;
    std::vector<ej::Value> args;
    ej::Value declined;
    ej::Value answered;
  };
  bridge->listeners().Add(
      sdk::GetStringAction([](const std::string&, int32_t, const std::string&) { return std::nullopt; }));
  // The Value comparison looks at the held type as well as the number, so getLong must give an
  // int64_t 0 and not an int32_t 0. For getObject the declined answer is Java's null, held as
  // monostate. The long 1 << 41 needs more than 32 bits.
  const std::vector<Case> cases = {
      {"jump", {std::string("k"), std::string("s"), int32_t{1}}, false, true},
      {"getInt", {std::string("k"), int32_t{1}, std::string("s")}, int32_t{0}, int32_t{41}},
      {"getString", {std::string("k"), int32_t{1}, std::string("s")}, std::string(""), std::string("")},
      {"getLong", {std::string("k"), int32_t{1}, std::string("s")}, int64_t{0}, int64_t{1} << 41},
      {"getFloat", {std::string("k"), int32_t{1}, std::string("s")}, 0.0f, 0.75f},
      {"getDouble", {std::string("k"), int32_t{1}, std::string("s")}, 0.0, 0.125},
      {"getObject", {std::string("k"), int32_t{1}, std::string("s")}, std::monostate{}, std::string("obj")},
  };
  for (const auto& c : cases) EXPECT_EQ(test::Callback(c.op, c.args), c.declined) << c.op;
  // An empty text is an answer, so "getString" stays "" above; now answers that show.
  bridge->listeners().Add(sdk::JumpAction(
      [](const std::string&, const std::string& s, int32_t i) { return std::optional<bool>(s == "s" && i == 1); }));
  bridge->listeners().Add(
      sdk::GetIntAction([](const std::string&, int32_t, const std::string&) { return std::optional<int32_t>(41); }));
  bridge->listeners().Add(sdk::GetLongAction(
      [](const std::string&, int32_t, const std::string&) { return std::optional<int64_t>(int64_t{1} << 41); }));
  bridge->listeners().Add(
      sdk::GetFloatAction([](const std::string&, int32_t, const std::string&) { return std::optional<float>(0.75f); }));
  bridge->listeners().Add(sdk::GetDoubleAction(
      [](const std::string&, int32_t, const std::string&) { return std::optional<double>(0.125); }));
  bridge->listeners().Add(
      sdk::GetObjectAction([](const std::string&, int32_t, const std::string&) { return SdkObject("obj"); }));
  for (const auto& c : cases) EXPECT_EQ(test::Callback(c.op, c.args), c.answered) << c.op;
}

TEST_F(AndroidCallTest, OnDoAndSetReachEveryListenerWithConvertedArguments) {
  std::vector<std::string> seen;
  for (int i = 0; i < 2; ++i) {
    // The index is captured by value: the listener runs after the loop, when a reference to i
    // would dangle.
    bridge->listeners().Add(sdk::OnAction([&, i](const std::string& k, int32_t n, const std::string& s) {
      seen.push_back("on" + std::to_string(i) + ":" + k + "," + std::to_string(n) + "," + s);
    }));
  }
  bridge->listeners().Add(sdk::DoAction([&](const std::string& k, int32_t n, bool b, const std::string& s) {
    seen.push_back("do:" + k + "," + std::to_string(n) + "," + (b ? "T" : "F") + "," + s);
  }));
  bridge->listeners().Add(
      sdk::SetAction([&](const std::string& k, int32_t n, bool b, const std::string& s, const SdkObject& o) {
        seen.push_back("set:" + k + "," + std::to_string(n) + "," + (b ? "T" : "F") + "," + s + "," + o.ToString());
      }));
  test::LogCapture log;
  // The null text reaches the listeners as an empty string, while the log line still shows it as
  // null.
  test::Callback("on", {std::string("ad"), int32_t{3}, std::monostate{}});
  // The Java callback is named doCall, but its log line says Do.
  test::Callback("doCall", {std::string("d"), int32_t{4}, true, std::string("x")});
  test::Callback("set", {std::string("s"), int32_t{5}, false, std::string("y"), int64_t{9}});
  // Both "on" listeners run, in the order they were added. The boxed long 9 reaches the "set"
  // listener as an SdkObject that prints as 9.
  EXPECT_EQ(seen, (std::vector<std::string>{"on0:ad,3,", "on1:ad,3,", "do:d,4,T,x", "set:s,5,F,y,9"}));
  EXPECT_TRUE(log.Contains("UBridge:Called[on]:ad--ad,3,null"));
  EXPECT_TRUE(log.Contains("UBridge:Called[Do]:d--d,4,True,x"));
  EXPECT_TRUE(log.Contains("UBridge:Called[set]:s--s,5,False,y,9"));
}

TEST_F(AndroidCallTest, ResultLinesAreLoggedWithTheAnswer) {
  bridge->listeners().Add(sdk::GetIntAction(
      [](const std::string&, int32_t n, const std::string&) { return std::optional<int32_t>(n + 1); }));
  test::LogCapture log;
  test::Callback("getInt", {std::string("lvl"), int32_t{6}, std::string("z")});
  test::Callback("is", {std::string("vip"), int32_t{0}, std::string("")});
  // The listener adds one to 6, and the log line ends with that answer after the arrow. The "is"
  // line below logs False although nobody listens for it.
  EXPECT_TRUE(log.Contains("UBridge:Called[getInt]:lvl--lvl,6,z=>7"));
  EXPECT_TRUE(log.Contains("UBridge:Called[Is]:vip--vip,0,=>False"));
}

TEST_F(AndroidCallTest, MethodNamesMatchInAnyLetterCase) {
  int calls = 0;
  bridge->listeners().Add(sdk::OnAction([&](const std::string&, int32_t, const std::string&) { ++calls; }));
  auto& call = *bridge->call;
  // Invoke gives an empty optional for a method name it does not know. A known one gives a value
  // even when the callback itself returns nothing.
  EXPECT_TRUE(call.Invoke("ONCALL", {std::string("k"), int32_t{1}, std::string("")}).has_value());
  EXPECT_TRUE(call.Invoke("oncall", {std::string("k"), int32_t{1}, std::string("")}).has_value());
  // A method every Java object has is not one of the callbacks, so it is left unhandled.
  EXPECT_FALSE(call.Invoke("hashCode", {}).has_value());
  EXPECT_EQ(calls, 2);
}

TEST_F(AndroidCallTest, InvalidArgumentsAreLoggedAndAnsweredEmptyWithoutListeners) {
  int calls = 0;
  bridge->listeners().Add(sdk::GetIntAction([&](const std::string&, int32_t, const std::string&) {
    ++calls;
    return std::optional<int32_t>(5);
  }));
  bridge->listeners().Add(sdk::DoAction([&](const std::string&, int32_t, bool, const std::string&) { ++calls; }));
  bridge->listeners().Add(sdk::GetObjectAction([&](const std::string&, int32_t, const std::string&) {
    ++calls;
    return SdkObject(1);
  }));
  auto& call = *bridge->call;
  struct Case {
    std::string method;
    std::vector<ej::Value> args;
    ej::Value answer;
    std::string line;
  };
  // Argument positions in the messages count from 0, so the bad text "one" is argument 1. The
  // integer 1 is not taken for a boolean. A malformed getObject call answers with the integer 0,
  // not with the null it gives when listeners decline.
  const std::vector<Case> cases = {
      {"getIntCall",
       {std::string("k"), std::string("one"), std::string("")},
       int32_t{0},
       "UBridge:AndroidCall.GetInt(k,one,) parameter is invalid :argument 1 is not a number: one"},
      {"doCall",
       {std::string("k"), int32_t{1}, int32_t{1}, std::string("")},
       std::monostate{},
       "UBridge:AndroidCall.Do(k,1,1,) parameter is invalid :argument 2 is not a boolean: 1"},
      {"getObjectCall",
       {std::string("k")},
       int32_t{0},
       "UBridge:AndroidCall.GetObject(k) parameter is invalid :argument 1 is missing"},
  };
  for (const auto& c : cases) {
    test::LogCapture log;
    // The expected value is wrapped in an optional because the method was recognised; only its
    // arguments were refused.
    EXPECT_EQ(call.Invoke(c.method, c.args), std::optional<ej::Value>(c.answer)) << c.method;
    EXPECT_TRUE(log.Contains(c.line, engine::LogType::Error)) << c.line;
  }
  // Conversion comes before the listeners, so a bad argument never reaches them.
  EXPECT_EQ(calls, 0);
}

TEST_F(AndroidCallTest, EmptyKeysAreIgnoredQuietly) {
  int calls = 0;
  bridge->listeners().Add(sdk::OnAction([&](const std::string&, int32_t, const std::string&) { ++calls; }));
  bridge->listeners().Add(sdk::GetStringAction([&](const std::string&, int32_t, const std::string&) {
    ++calls;
    return std::optional<std::string>("x");
  }));
  test::LogCapture log;
  test::Callback("on", {std::string(""), int32_t{1}, std::string("")});
  // A null key counts as empty, just like "".
  EXPECT_EQ(test::Callback("getString", {std::monostate{}, int32_t{1}, std::string("")}), ej::Value(std::string("")));
  // With an empty key getObject answers 0.0f, which differs from both its declined answer and its
  // answer to bad arguments.
  EXPECT_EQ(test::Callback("getObject", {std::string(""), int32_t{1}, std::string("")}), ej::Value(0.0f));
  EXPECT_EQ(calls, 0);
  // Bridge logging is on after the reset, so an empty log shows that these callbacks return before
  // their log line.
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(AndroidCallTest, ListenerObjectsReachJavaAsThemselves) {
  SdkObject list = bridge->GetObject("list", 0, "q");
  bridge->listeners().Add(sdk::GetObjectAction([&](const std::string&, int32_t, const std::string&) { return list; }));
  ej::Value back = test::Callback("getObject", {std::string("k"), int32_t{0}, std::string("")});
  ASSERT_TRUE(std::holds_alternative<ej::Object>(back));
  // The listener's SdkObject is unwrapped to the Java list it holds, so Java gets the same object
  // back and not a copy.
  EXPECT_TRUE(std::get<ej::Object>(back).SameAs(*sdk::bridge::android::JavaObjectOf(list)));
}

TEST_F(AndroidCallTest, CallbacksFromJavaThreadsWhileTheMainThreadRegisters) {
  // The next test's reset turns logging on again.
  sdk::bridge::SdkTest::NeedLog = false;  // no log lines for thousands of calls
  bridge->listeners().Add(sdk::GetStringAction([](const std::string& k, int32_t n, const std::string&) {
    return std::optional<std::string>(k + ":" + std::to_string(n));
  }));
  // Atomic because the "on" listener runs on several Java threads at once.
  std::atomic<int> onCalls{0};
  bridge->listeners().Add(sdk::OnAction([&](const std::string&, int32_t, const std::string&) { ++onCalls; }));

  constexpr int kThreads = 4, kCalls = 250;
  std::atomic<bool> done{false};
  ej::Value answers;
  int32_t made = 0;
  // The callbacks are started from a thread of their own, leaving this one free to change the
  // listeners while they run.
  std::thread sdkSide([&] {
    answers = test::Callback("getStringFromThreads", {int32_t{kThreads}, int32_t{kCalls}, std::string("k")});
    // Made after the string callbacks have returned, so the two bursts follow each other: 4 * 250
    // = 1000 calls in each.
    made = std::get<int32_t>(test::Callback("onFromThreads", {int32_t{kThreads}, int32_t{kCalls}, std::string("o")}));
    done = true;
  });
  // Meanwhile listeners come and go on this thread; the declining ones never change answers.
  int churn = 0;
  while (!done) {
    sdk::ActionId a = bridge->listeners().Add(
        sdk::GetStringAction([](const std::string&, int32_t, const std::string&) { return std::nullopt; }));
    sdk::ActionId b = bridge->listeners().Add(sdk::OnAction([](const std::string&, int32_t, const std::string&) {}));
    // An id is removed under its own action type. Both listeners go before the next round, so the
    // list does not grow while the loop spins.
    bridge->listeners().Remove<sdk::GetStringAction>(a);
    bridge->listeners().Remove<sdk::OnAction>(b);
    ++churn;
  }
  // answers and made are plain variables written by the other thread, so they may be read only
  // after this join.
  sdkSide.join();
  EXPECT_GT(churn, 0);
  EXPECT_EQ(made, kThreads * kCalls);
  EXPECT_EQ(onCalls.load(), kThreads * kCalls);
  std::vector<std::string> got = test::Lines(answers);
  ASSERT_EQ(got.size(), static_cast<size_t>(kThreads * kCalls));
  // Slot i must hold the answer to number i, from "k:0" to "k:999", so a lost or swapped answer
  // shows at its index.
  for (int i = 0; i < kThreads * kCalls; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], "k:" + std::to_string(i)) << i;
}

}  // namespace
