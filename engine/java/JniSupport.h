#pragma once
// Internal to engine/java: the JNI environment, local frames, cached classes and exceptions.
#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/java/Object.h"
#include "engine/java/Value.h"

namespace engine::java::detail {

// The calling thread's environment, attaching the thread when needed. Throws JavaError.
JNIEnv* Env();

// Pops a local frame on scope exit.
class LocalFrame {
 public:
  explicit LocalFrame(JNIEnv* env, jint capacity = 32);
  ~LocalFrame();
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// Throws JavaError(what + ": " + exception text) when a Java exception is pending (cleared).
void Check(JNIEnv* env, std::string_view what);
// Describes and clears a pending exception; "" when none.
std::string TakeException(JNIEnv* env);

Object Global(JNIEnv* env, jobject local);
inline jobject Raw(const Object& o) { return static_cast<jobject>(o.Handle()); }
std::string Utf(JNIEnv* env, jstring s);
jstring NewString(JNIEnv* env, const std::string& s);
jobject BoxLocal(JNIEnv* env, const Value& value);
Value Unbox(JNIEnv* env, jobject obj);
jobjectArray BoxArray(JNIEnv* env, const std::vector<Value>& values);

struct Cache {
  jclass object, string, boolean, integer, long_, float_, double_, clazz, method, classLoader;
  jmethodID toString, getClass, className, getMethods, methodName, paramCount, paramTypes, invoke, isInstance,
      isPrimitive, forName, systemLoader;
  jmethodID boolValueOf, intValueOf, longValueOf, floatValueOf, doubleValueOf;
  jmethodID boolValue, intValue, longValue, floatValue, doubleValue;
  jfieldID boolType, intType, longType, floatType, doubleType;
};
// Filled once per process on first use.
const Cache& Classes(JNIEnv* env);

}  // namespace engine::java::detail
