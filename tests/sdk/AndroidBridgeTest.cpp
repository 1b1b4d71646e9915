/*
 * Drives AndroidBridge against a test SDK layer running in a real JVM. Constructing a bridge reads
 * a JSON description from the current activity into the static fields of AndroidClass, then hands
 * the callback object to Java through a first "set" call. Each later operation becomes a Java
 * call, which the test bridge records as text such as "is|String:k|Integer:3|String:yes". Tests
 * take those records and compare them with the C++ arguments and results. The records and the
 * parsed description outlive a single bridge, so they are reset before each test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AndroidTestSupport.h"
#include "sdk/bridge/android/AndroidBridge.h"
#include "sdk/bridge/android/AndroidCall.h"
#include "sdk/bridge/android/JavaValues.h"
#include "support/LogCapture.h"

namespace ej = engine::java;
using sdk::SdkObject;
using sdk::bridge::android::AndroidBridge;
using sdk::bridge::android::AndroidCall;
using sdk::bridge::android::AndroidClass;

namespace {

class AndroidBridgeTest : public ::testing::Test {
 protected:
  // Also starts the JVM, which has to happen before a test constructs a bridge.
  void SetUp() override { test::ResetTestSdk(); }
};

TEST_F(AndroidBridgeTest, ReadsTheDescriptionAndHandsOverTheCallbackObject) {
  AndroidBridge bridge;
  EXPECT_TRUE(AndroidClass::IsParsed());
  EXPECT_EQ(AndroidClass::_BridgeClass, "com.reelhost.testsdk.TestBridge");
  EXPECT_EQ(AndroidClass::_BridgeInstance, "instance");
  EXPECT_EQ(AndroidClass::_BridgeDoMethod, "doIt");
  EXPECT_EQ(AndroidClass::_ILaneClass, "com.reelhost.testsdk.Lane");
  EXPECT_EQ(AndroidClass::_ILaneGetObjectMethod, "getObjectCall");
  EXPECT_EQ(AndroidClass::jObject["bridge"]["getLong"], "getLong");
  EXPECT_EQ(AndroidCall::_imp, bridge.call);
  EXPECT_EQ(bridge.TypeName(), "AndroidBridge");

  std::vector<std::string> calls = test::TakeCalls();
  ASSERT_EQ(calls.size(), 1u);
  // Searching backwards from position 0 makes this a prefix test. The record goes on with the text
  // of the callback object, which is not compared.
  EXPECT_EQ(calls[0].rfind("set|String:game|Integer:0|Boolean:false|String:|", 0), 0u) << calls[0];
  ej::Object stored =
      std::get<ej::Object>(ej::CallStaticMethod(test::JavaClass("com.reelhost.testsdk.TestBridge"), "callback", {}));
  // Compares identity: Java must hold the very object that belongs to this bridge.
  EXPECT_TRUE(stored.SameAs(bridge.call->javaObject()));
}

TEST_F(AndroidBridgeTest, EachOperationPassesItsArgumentsAndReadsItsResult) {
  AndroidBridge bridge;
  // Drops the "set" made by the constructor, which would otherwise appear in the first case's
  // records.
  test::TakeCalls();
  struct Case {
    std::function<std::string(AndroidBridge&)> call;  // the result as text
    std::string recorded;
    std::string result;
  };
  // Results are compared as text: std::to_string prints six decimals, so 1.5f reads "1.500000".
  // The long 1099511627776 is 2 to the 40th and would not survive a pass through 32 bits.
  const std::vector<Case> cases = {
      {[](AndroidBridge& b) {
         b.On("k", 1, "s");
         return std::string();
       },
       "on|String:k|Integer:1|String:s", ""},
      {[](AndroidBridge& b) {
         b.Do("k", 2, true, "s");
         return std::string();
       },
       "do|String:k|Integer:2|Boolean:true|String:s", ""},
      {[](AndroidBridge& b) { return std::string(b.Is("k", 3, "yes") ? "T" : "F"); },
       "is|String:k|Integer:3|String:yes", "T"},
      {[](AndroidBridge& b) { return std::string(b.Is("k", 3, "no") ? "T" : "F"); }, "is|String:k|Integer:3|String:no",
       "F"},
      {[](AndroidBridge& b) { return std::string(b.Jump("k", "url", 4) ? "T" : "F"); },
       "jump|String:k|String:url|Integer:4", "T"},
      {[](AndroidBridge& b) { return std::to_string(b.GetInt("k", 5, "s")); }, "getInt|String:k|Integer:5|String:s",
       "10"},
      {[](AndroidBridge& b) { return b.GetString("k", 6, ""); }, "getString|String:k|Integer:6|String:", "k:6:"},
      {[](AndroidBridge& b) { return std::to_string(b.GetLong("k", 7, "s")); }, "getLong|String:k|Integer:7|String:s",
       "1099511627776"},
      {[](AndroidBridge& b) { return std::to_string(b.GetFloat("k", 8, "s")); }, "getFloat|String:k|Integer:8|String:s",
       "1.500000"},
      {[](AndroidBridge& b) { return std::to_string(b.GetDouble("k", 9, "s")); },
       "getDouble|String:k|Integer:9|String:s", "2.250000"},
      {[](AndroidBridge& b) { return b.GetObject("none", 10, "s").ToString(); },
       "getObject|String:none|Integer:10|String:s", "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(bridge), c.result) << c.recorded;
    // Comparing the whole list also shows that one operation makes exactly one Java call.
    EXPECT_EQ(test::TakeCalls(), std::vector<std::string>{c.recorded});
  }
  SdkObject list = bridge.GetObject("list", 0, "x");
  ASSERT_TRUE(sdk::bridge::android::JavaObjectOf(list).has_value());
  EXPECT_EQ(ej::ToString(*sdk::bridge::android::JavaObjectOf(list)), "[x]");
}

TEST_F(AndroidBridgeTest, SetConvertsTheObjectByItsRunTimeType) {
  AndroidBridge bridge;
  // Fetched before the records are cleared, since getObject is recorded as well.
  SdkObject javaList = bridge.GetObject("list", 0, "y");
  test::TakeCalls();
  // The type held by the SdkObject picks the Java box, so int64_t arrives as Long and float stays
  // apart from double. An empty SdkObject arrives as null, and a Java list keeps its own class.
  const std::vector<std::pair<SdkObject, std::string>> cases = {
      {SdkObject(int32_t{5}), "Integer:5"},
      {SdkObject(int64_t{1} << 33), "Long:8589934592"},
      {SdkObject(0.5f), "Float:0.5"},
      {SdkObject(0.25), "Double:0.25"},
      {SdkObject(true), "Boolean:true"},
      {SdkObject("text"), "String:text"},
      {SdkObject(), "null"},
      {javaList, "ArrayList:[y]"},
  };
  for (const auto& [value, seen] : cases) {
    bridge.Set("k", 1, false, "s", value);
    EXPECT_EQ(test::TakeCalls(), std::vector<std::string>{"set|String:k|Integer:1|Boolean:false|String:s|" + seen});
  }
  // Java objects and the callback object arrive as themselves.
  bridge.Set("k", 0, false, "", javaList);
  ej::Object last =
      std::get<ej::Object>(ej::CallStaticMethod(test::JavaClass("com.reelhost.testsdk.TestBridge"), "lastObject", {}));
  EXPECT_TRUE(last.SameAs(*sdk::bridge::android::JavaObjectOf(javaList)));
  bridge.Set("k", 0, false, "", bridge.CallbackObject());
  last =
      std::get<ej::Object>(ej::CallStaticMethod(test::JavaClass("com.reelhost.testsdk.TestBridge"), "lastObject", {}));
  EXPECT_TRUE(last.SameAs(bridge.call->javaObject()));
}

TEST_F(AndroidBridgeTest, ABrokenDescriptionFailsTheConstruction) {
  // The cases go from text that is no JSON, through JSON that is an array, to objects lacking a
  // required entry. The message has to name the entry that is missing.
  const std::vector<std::pair<ej::Value, std::string>> cases = {
      {std::string("not json"), "not a JSON object"},
      {std::string("[1,2]"), "not a JSON object"},
      {std::monostate{}, "not a JSON object"},  // toString() answers null: the text "null"
      {std::string("{\"bridge\":{},\"ILane\":{}}"), "missing \"bridge\".\"clazz\""},
      {std::string("{\"bridge\":{\"clazz\":\"x\"}}"), "missing \"ILane\""},
  };
  for (const auto& [text, message] : cases) {
    test::DescribeAs(text);
    try {
      AndroidBridge bridge;
      // Reached when the constructor does not throw, which is itself the failure.
      ADD_FAILURE() << message;
    } catch (const std::exception& e) { EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what(); }
    EXPECT_FALSE(AndroidClass::IsParsed());
  }
  test::DescribeAs(std::monostate{});
  EXPECT_THROW(AndroidBridge(), std::exception);
  // The raw text is kept even though parsing failed, so Log can show what the activity answered.
  EXPECT_EQ(AndroidClass::_jsonString, "null");
  test::LogCapture log;
  AndroidClass::Log();
  EXPECT_TRUE(log.Contains("UBridge:clazz: null", engine::LogType::Warning));
}

TEST_F(AndroidBridgeTest, MissingBridgeClassOrMethodIsAnErrorNotACrash) {
  std::string description = std::get<std::string>(
      ej::CallMethod(ej::GetStaticObjectField(test::JavaClass("com.reelhost.testsdk.TestActivity"), "currentActivity"),
                     "toString", {}));
  std::string noClass = description;
  // "TestBridge" is 10 characters long. The first match is replaced, so the description names a
  // class that the JVM cannot find.
  noClass.replace(noClass.find("TestBridge"), 10, "NoBridge");
  test::DescribeAs(noClass);
  EXPECT_THROW(AndroidBridge(), ej::JavaError);

  std::string noMethod = description;
  // The 17 characters cover the key, the colon and the value, quotes included. The description
  // must hold them without spaces, or find gives npos and replace throws.
  noMethod.replace(noMethod.find("\"getInt\":\"getInt\""), 17, "\"getInt\":\"nope\"");
  test::DescribeAs(noMethod);
  // Unlike a missing class, a missing method does not stop the construction. It shows at the first
  // call, which logs an error and gives 0.
  AndroidBridge bridge;
  test::LogCapture log;
  EXPECT_EQ(bridge.GetInt("k", 1, ""), 0);
  EXPECT_TRUE(log.Contains("AndroidBridge->GetInt k failed: Java->no public method nope", engine::LogType::Error));
}

}  // namespace
