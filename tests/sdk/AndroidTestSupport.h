#pragma once
// Shared set-up for the Android bridge tests: the JVM with the test SDK layer, the test
// activity as the current activity, bridge log on, recorded calls reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/java/Java.h"
#include "engine/java/Vm.h"
#include "sdk/bridge/SdkTest.h"
#include "sdk/bridge/android/AndroidClass.h"

namespace test {

inline engine::java::Object JavaClass(const std::string& name) { return engine::java::FindClass(name); }

inline void ResetTestSdk() {
  ASSERT_TRUE(engine::java::Vm::StartJvm(REEL_JAVA_CLASS_PATH));
  sdk::bridge::android::AndroidClass::SetActivityClass("com.reelhost.testsdk.TestActivity");
  engine::java::CallStaticMethod(JavaClass("com.reelhost.testsdk.TestActivity"), "reset", {});
  engine::java::CallStaticMethod(JavaClass("com.reelhost.testsdk.TestBridge"), "reset", {});
  sdk::bridge::SdkTest::NeedLog = true;
}

inline void DescribeAs(const engine::java::Value& text) {
  engine::java::CallStaticMethod(JavaClass("com.reelhost.testsdk.TestActivity"), "describeAs", {text});
}

// A Java String[] as lines (joined in Java: no reflection on JDK-internal classes).
inline std::vector<std::string> Lines(const engine::java::Value& array) {
  namespace ej = engine::java;
  std::string joined =
      std::get<std::string>(ej::CallStaticMethod(JavaClass("java.lang.String"), "join", {std::string("\n"), array}));
  std::vector<std::string> out;
  if (std::get<ej::Object>(array).IsNull()) return out;
  int32_t n = std::get<int32_t>(ej::CallStaticMethod(JavaClass("java.lang.reflect.Array"), "getLength", {array}));
  size_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    size_t end = joined.find('\n', start);
    if (end == std::string::npos) end = joined.size();
    out.push_back(joined.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The calls the test bridge recorded since the last take: "op|Type:value|...".
inline std::vector<std::string> TakeCalls() {
  namespace ej = engine::java;
  return Lines(ej::CallStaticMethod(JavaClass("com.reelhost.testsdk.TestBridge"), "takeCalls", {}));
}

// A callback made by the SDK layer (Callbacks.<op>) on the calling thread.
inline engine::java::Value Callback(const std::string& op, const std::vector<engine::java::Value>& args) {
  return engine::java::CallStaticMethod(JavaClass("com.reelhost.testsdk.Callbacks"), op, args);
}

}  // namespace test
