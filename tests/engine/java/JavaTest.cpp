#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/java/Java.h"
#include "engine/java/Proxy.h"
#include "engine/java/Vm.h"
#include "JavaTestVm.h"
#include "support/LogCapture.h"

namespace ej = engine::java;

namespace {

class JavaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::StartTestJvm();
    bridgeClass = ej::FindClass("com.reelhost.testsdk.TestBridge");
    ej::CallStaticMethod(bridgeClass, "reset", {});
    bridge = ej::GetStaticObjectField(bridgeClass, "instance");
  }
  std::vector<std::string> Calls() {
    ej::Value v = ej::CallStaticMethod(bridgeClass, "takeCalls", {});
    // String[] comes back as an object; read it through java.util.Arrays.
    ej::Object arrays = ej::FindClass("java.util.Arrays");
    std::string joined = ej::ToString(std::get<ej::Object>(ej::CallStaticMethod(arrays, "asList", {v})));
    return {joined};
  }
  ej::Object bridgeClass;
  ej::Object bridge;
};

TEST_F(JavaTest, SecondStartReusesTheRunningJvm) {
  EXPECT_TRUE(ej::Vm::StartJvm("/elsewhere.jar"));
  EXPECT_TRUE(ej::Vm::IsReady());
}

TEST_F(JavaTest, EveryBoxedShapeReachesJavaAndComesBack) {
  struct Case {
    ej::Value arg;
    std::string seen;  // what the bridge recorded
  };
  const std::vector<Case> cases = {
      {int32_t{7}, "Integer:7"},  {int64_t{1} << 40, "Long:1099511627776"},
      {true, "Boolean:true"},     {1.5f, "Float:1.5"},
      {2.25, "Double:2.25"},      {std::string("héllo"), "String:héllo"},
      {std::monostate{}, "null"},
  };
  for (const auto& c : cases) {
    ej::CallMethod(bridge, "set", {std::string("k"), int32_t{1}, false, std::string("s"), c.arg});
    EXPECT_EQ(Calls()[0], "[set|String:k|Integer:1|Boolean:false|String:s|" + c.seen + "]") << c.seen;
    // Read back the stored object unboxed.
    ej::Value back = ej::CallMethod(bridge, "getObject", {std::string("last"), int32_t{0}, std::string("")});
    EXPECT_EQ(back, c.arg) << c.seen;
    Calls();
  }
}

TEST_F(JavaTest, ResultsOfEachPrimitiveTypeAreUnboxed) {
  std::vector<ej::Value> args = {std::string("key"), int32_t{21}, std::string("yes")};
  EXPECT_EQ(ej::CallMethod(bridge, "is", args), ej::Value(true));
  EXPECT_EQ(ej::CallMethod(bridge, "getInt", args), ej::Value(int32_t{42}));
  EXPECT_EQ(ej::CallMethod(bridge, "getString", args), ej::Value(std::string("key:21:yes")));
  EXPECT_EQ(ej::CallMethod(bridge, "getLong", args), ej::Value(int64_t{1} << 40));
  EXPECT_EQ(ej::CallMethod(bridge, "getFloat", args), ej::Value(1.5f));
  EXPECT_EQ(ej::CallMethod(bridge, "getDouble", args), ej::Value(2.25));
  EXPECT_EQ(ej::CallMethod(bridge, "on", args), ej::Value(std::monostate{}));
  ej::Value list = ej::CallMethod(bridge, "getObject", {std::string("list"), int32_t{0}, std::string("x")});
  ASSERT_TRUE(std::holds_alternative<ej::Object>(list));
  EXPECT_EQ(ej::ToString(std::get<ej::Object>(list)), "[x]");
  EXPECT_EQ(ej::ClassName(std::get<ej::Object>(list)), "java.util.ArrayList");
}

TEST_F(JavaTest, ObjectsPassThroughUnchanged) {
  ej::Object list =
      std::get<ej::Object>(ej::CallMethod(bridge, "getObject", {std::string("list"), int32_t{0}, std::string("y")}));
  ej::CallMethod(bridge, "set", {std::string("k"), int32_t{0}, true, std::string(""), list});
  ej::Object stored = std::get<ej::Object>(ej::CallStaticMethod(bridgeClass, "lastObject", {}));
  EXPECT_TRUE(stored.SameAs(list));
  EXPECT_EQ(ej::ToString(ej::Object{}), "null");
}

TEST_F(JavaTest, MissingClassFieldAndMethodGiveClearErrors) {
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[] { ej::FindClass("com.reelhost.testsdk.Nope"); }, "class not found: com.reelhost.testsdk.Nope"},
      {[&] { ej::GetStaticObjectField(bridgeClass, "nothing"); }, "static field not found: nothing"},
      {[&] { ej::CallMethod(bridge, "absent", {}); }, "no public method absent with 0 parameters"},
      {[&] {
         ej::CallMethod(bridge, "getInt", {std::string("k"), std::string("not an int"), std::string("")});
       },
       "no overload of getInt"},
      {[] { ej::CallMethod(ej::Object{}, "on", {}); }, "on called on null"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const ej::JavaError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(JavaTest, JavaExceptionBecomesAnErrorWithItsMessageAndIsCleared) {
  try {
    ej::CallMethod(bridge, "throwing", {std::string("reels jammed")});
    FAIL();
  } catch (const ej::JavaError& e) {
    EXPECT_NE(std::string(e.what()).find("throwing threw"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("java.lang.IllegalStateException: reels jammed"), std::string::npos)
        << e.what();
  }
  // The environment is usable afterwards.
  EXPECT_EQ(ej::CallMethod(bridge, "getInt", {std::string("k"), int32_t{2}, std::string("")}), ej::Value(int32_t{4}));
}

TEST_F(JavaTest, CallsWorkFromOtherNativeThreads) {
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      ej::Object cls = ej::FindClass("com.reelhost.testsdk.TestBridge");
      ej::Object obj = ej::GetStaticObjectField(cls, "instance");
      for (int i = 0; i < 50; ++i)
        if (ej::CallMethod(obj, "getInt", {std::string("k"), int32_t{t * 100 + i}, std::string("")}) ==
            ej::Value(int32_t{2 * (t * 100 + i)}))
          ++ok;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok.load(), 200);
}

TEST_F(JavaTest, ProxyRoutesInterfaceCallsToTheHandler) {
  std::vector<std::string> seen;
  ej::Proxy proxy("com.reelhost.testsdk.Lane",
                  [&](const std::string& method, const std::vector<ej::Value>& args) -> std::optional<ej::Value> {
                    std::string line = method;
                    for (const auto& a : args) line += "," + ej::ValueText(a);
                    seen.push_back(line);
                    if (method == "getStringCall") return std::string("answer");
                    if (method == "getIntCall") return int32_t{9};
                    if (method == "isCall") return true;
                    return std::nullopt;
                  });
  ej::CallMethod(bridge, "set", {std::string("game"), int32_t{0}, false, std::string(""), proxy.object()});
  seen.clear();  // the bridge's record of set() asked toString()
  ej::Object hooks = ej::FindClass("com.reelhost.testsdk.Callbacks");
  EXPECT_EQ(ej::CallStaticMethod(hooks, "getString", {std::string("g"), int32_t{3}, std::string("s")}),
            ej::Value(std::string("answer")));
  EXPECT_EQ(ej::CallStaticMethod(hooks, "getInt", {std::string("g"), int32_t{3}, std::string("s")}),
            ej::Value(int32_t{9}));
  EXPECT_EQ(ej::CallStaticMethod(hooks, "is", {std::string("g"), int32_t{3}, std::string("s")}), ej::Value(true));
  // Declined: Java's zero for primitives, defaults for Object's methods.
  EXPECT_EQ(ej::CallStaticMethod(hooks, "getLong", {std::string("g"), int32_t{3}, std::string("s")}),
            ej::Value(int64_t{0}));
  EXPECT_NE(ej::ToString(proxy.object()).find("NativeProxy(com.reelhost.testsdk.Lane)"), std::string::npos);
  ej::CallStaticMethod(hooks, "doCall", {std::string("d"), int32_t{1}, true, ej::Value{}});
  const std::vector<std::string> expected = {"getStringCall,g,3,s", "getIntCall,g,3,s", "isCall,g,3,s",
                                             "getLongCall,g,3,s",   "toString",         "doCall,d,1,True,null"};
  EXPECT_EQ(seen, expected);
}

TEST_F(JavaTest, ProxyHandlerFailureIsLoggedAndAnsweredEmpty) {
  test::LogCapture log;
  ej::Proxy proxy("com.reelhost.testsdk.Lane",
                  [](const std::string&, const std::vector<ej::Value>&) -> std::optional<ej::Value> {
                    throw std::runtime_error("listener broke");
                  });
  ej::CallMethod(bridge, "set", {std::string("game"), int32_t{0}, false, std::string(""), proxy.object()});
  ej::Object hooks = ej::FindClass("com.reelhost.testsdk.Callbacks");
  EXPECT_EQ(ej::CallStaticMethod(hooks, "getInt", {std::string("g"), int32_t{1}, std::string("")}),
            ej::Value(int32_t{0}));
  EXPECT_EQ(ej::CallStaticMethod(hooks, "getString", {std::string("g"), int32_t{1}, std::string("")}),
            ej::Value(std::monostate{}));
  EXPECT_TRUE(log.Contains("listener broke", engine::LogType::Error));
}

TEST_F(JavaTest, ProxyForAMissingInterfaceFails) {
  EXPECT_THROW(ej::Proxy("com.reelhost.testsdk.NoSuchLane", {}), ej::JavaError);
  EXPECT_THROW(ej::Proxy("com.reelhost.testsdk.TestBridge", {}), ej::JavaError);
}

}  // namespace
