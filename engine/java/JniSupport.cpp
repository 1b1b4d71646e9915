/*
 * Supplies the JNI groundwork for calls into Java: the thread's environment, reference lifetimes,
 * exception translation, cached classes and IDs, and conversion between Value and Java objects. A
 * caller gets its environment from Env, opens a LocalFrame, converts with BoxLocal or BoxArray,
 * makes its call, then runs Check before going on, since most JNI functions may not be used while
 * an exception is pending. Local references die with the frame, so results that must last go
 * through Global or are copied by Unbox. The class cache is shared by all threads, while the
 * attachment record belongs to each thread.
 */
#include "engine/java/JniSupport.h"

#include <mutex>

#include "engine/java/JavaError.h"
#include "engine/java/Vm.h"

namespace engine::java::detail {

namespace {

// Detaches threads this layer attached, when they end.
struct ThreadAttachment {
  // Stays null on threads that were already attached, such as Java's own, so those are left
  // attached when they end.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment t_attachment;

// Local class references are valid only on this thread and until their frame ends, so the cache
// needs global ones. Holding the class also keeps it from being unloaded, which would invalidate
// its method IDs.
jclass GlobalClass(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  if (local == nullptr) {
    std::string error = TakeException(env);
    throw JavaError(std::string("Java->class not found: ") + name + (error.empty() ? "" : ": " + error));
  }
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

jmethodID Method(JNIEnv* env, jclass cls, const char* name, const char* sig, bool isStatic = false) {
  jmethodID id = isStatic ? env->GetStaticMethodID(cls, name, sig) : env->GetMethodID(cls, name, sig);
  if (id == nullptr) {
    // Clears the pending NoSuchMethodError; its text is dropped because the message below already
    // carries the name and signature.
    TakeException(env);
    throw JavaError(std::string("Java->method not found: ") + name + sig);
  }
  return id;
}

}  // namespace

JNIEnv* Env() {
  JavaVM* vm = reinterpret_cast<JavaVM*>(Vm::Get());
  if (vm == nullptr) throw JavaError("Java->no Java VM (StartJvm or Attach first)");
  void* env = nullptr;
  jint rc = vm->GetEnv(&env, JNI_VERSION_1_6);
  // Already attached, by Java or by an earlier call on this thread; this is the usual path.
  if (rc == JNI_OK) return static_cast<JNIEnv*>(env);
  if (rc != JNI_EDETACHED) throw JavaError("Java->GetEnv failed: " + std::to_string(rc));
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("reelhost-native"), nullptr};
  // A daemon thread doesn't hold up the VM's shutdown, which waits for the other kind.
  if (vm->AttachCurrentThreadAsDaemon(&env, &args) != JNI_OK) throw JavaError("Java->cannot attach thread");
  // Set only after the attach succeeded, so the thread's exit detaches just what was attached
  // here.
  t_attachment.vm = vm;
  return static_cast<JNIEnv*>(env);
}

// Reserves room for at least capacity local references. If the push fails the constructor throws,
// so the destructor doesn't run and no unmatched pop occurs.
LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
  if (env_->PushLocalFrame(capacity) != 0) {
    TakeException(env_);
    throw JavaError("Java->out of local references");
  }
}
// Passing null carries no reference out to the enclosing frame, so a jobject created inside must
// not be used after this.
LocalFrame::~LocalFrame() { env_->PopLocalFrame(nullptr); }

std::string TakeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return "";
  jthrowable ex = env->ExceptionOccurred();
  // The throwable is fetched first, then cleared, because the lookups and calls below need no
  // exception pending.
  env->ExceptionClear();
  std::string text;
  // Throwable.toString() for it and each cause: "Class: message; caused by ...".
  jclass throwable = env->FindClass("java/lang/Throwable");
  if (throwable != nullptr) {
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    jmethodID getCause = env->GetMethodID(throwable, "getCause", "()Ljava/lang/Throwable;");
    jthrowable cur = ex;
    // Follows at most eight throwables, so a cycle of causes can't loop forever. An
    // IllegalStateException "a" caused by an IOException "b" gives
    // "java.lang.IllegalStateException: a; caused by java.io.IOException: b".
    for (int depth = 0; cur != nullptr && depth < 8; ++depth) {
      auto s = static_cast<jstring>(env->CallObjectMethod(cur, toString));
      // A toString that throws ends the chain; the text gathered so far is kept.
      if (env->ExceptionCheck()) {
        env->ExceptionClear();
        break;
      }
      if (!text.empty()) text += "; caused by ";
      text += Utf(env, s);
      env->DeleteLocalRef(s);
      auto next = static_cast<jthrowable>(env->CallObjectMethod(cur, getCause));
      if (env->ExceptionCheck()) {
        env->ExceptionClear();
        next = nullptr;
      }
      if (next != nullptr && env->IsSameObject(next, cur)) next = nullptr;
      cur = next;
    }
    env->DeleteLocalRef(throwable);
  }
  env->ExceptionClear();
  // Never empty after a real exception, so callers can take "" to mean that none was pending.
  if (text.empty()) text = "Java exception";
  env->DeleteLocalRef(ex);
  return text;
}

void Check(JNIEnv* env, std::string_view what) {
  if (!env->ExceptionCheck()) return;
  throw JavaError(std::string(what) + ": " + TakeException(env));
}

// Adds a global reference and leaves the local one to the caller or its frame. Null gives an empty
// Object.
Object Global(JNIEnv* env, jobject local) {
  if (local == nullptr) return {};
  return Object::FromGlobal(env->NewGlobalRef(local));
}

// Copies the characters before releasing them. A null string and a failed fetch both give "", so
// callers that must tell null apart test for it first.
std::string Utf(JNIEnv* env, jstring s) {
  if (s == nullptr) return "";
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (chars == nullptr) {
    TakeException(env);
    return "";
  }
  std::string out(chars, static_cast<size_t>(env->GetStringUTFLength(s)));
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

jstring NewString(JNIEnv* env, const std::string& s) {
  jstring out = env->NewStringUTF(s.c_str());
  Check(env, "Java->NewStringUTF");
  return out;
}

// The classes and IDs found here hold on every thread, so env serves only the first fill. A
// failure is caught inside the lambda, which makes call_once count as done: there is no retry, and
// each later call throws the same message.
const Cache& Classes(JNIEnv* env) {
  static Cache cache;
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [env] {
    try {
      // Filled on the side and copied at the end, so a failure halfway leaves cache untouched.
      Cache c{};
      c.object = GlobalClass(env, "java/lang/Object");
      c.string = GlobalClass(env, "java/lang/String");
      c.boolean = GlobalClass(env, "java/lang/Boolean");
      c.integer = GlobalClass(env, "java/lang/Integer");
      c.long_ = GlobalClass(env, "java/lang/Long");
      c.float_ = GlobalClass(env, "java/lang/Float");
      c.double_ = GlobalClass(env, "java/lang/Double");
      c.clazz = GlobalClass(env, "java/lang/Class");
      c.method = GlobalClass(env, "java/lang/reflect/Method");
      c.classLoader = GlobalClass(env, "java/lang/ClassLoader");
      c.toString = Method(env, c.object, "toString", "()Ljava/lang/String;");
      c.getClass = Method(env, c.object, "getClass", "()Ljava/lang/Class;");
      c.className = Method(env, c.clazz, "getName", "()Ljava/lang/String;");
      c.getMethods = Method(env, c.clazz, "getMethods", "()[Ljava/lang/reflect/Method;");
      c.isInstance = Method(env, c.clazz, "isInstance", "(Ljava/lang/Object;)Z");
      c.isPrimitive = Method(env, c.clazz, "isPrimitive", "()Z");
      c.forName =
          Method(env, c.clazz, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;", true);
      c.systemLoader = Method(env, c.classLoader, "getSystemClassLoader", "()Ljava/lang/ClassLoader;", true);
      c.methodName = Method(env, c.method, "getName", "()Ljava/lang/String;");
      c.paramCount = Method(env, c.method, "getParameterCount", "()I");
      c.paramTypes = Method(env, c.method, "getParameterTypes", "()[Ljava/lang/Class;");
      c.invoke = Method(env, c.method, "invoke", "(Ljava/lang/Object;[Ljava/lang/Object;)Ljava/lang/Object;");
      c.boolValueOf = Method(env, c.boolean, "valueOf", "(Z)Ljava/lang/Boolean;", true);
      c.intValueOf = Method(env, c.integer, "valueOf", "(I)Ljava/lang/Integer;", true);
      c.longValueOf = Method(env, c.long_, "valueOf", "(J)Ljava/lang/Long;", true);
      c.floatValueOf = Method(env, c.float_, "valueOf", "(F)Ljava/lang/Float;", true);
      c.doubleValueOf = Method(env, c.double_, "valueOf", "(D)Ljava/lang/Double;", true);
      c.boolValue = Method(env, c.boolean, "booleanValue", "()Z");
      c.intValue = Method(env, c.integer, "intValue", "()I");
      c.longValue = Method(env, c.long_, "longValue", "()J");
      c.floatValue = Method(env, c.float_, "floatValue", "()F");
      c.doubleValue = Method(env, c.double_, "doubleValue", "()D");
      c.boolType = env->GetStaticFieldID(c.boolean, "TYPE", "Ljava/lang/Class;");
      c.intType = env->GetStaticFieldID(c.integer, "TYPE", "Ljava/lang/Class;");
      c.longType = env->GetStaticFieldID(c.long_, "TYPE", "Ljava/lang/Class;");
      c.floatType = env->GetStaticFieldID(c.float_, "TYPE", "Ljava/lang/Class;");
      c.doubleType = env->GetStaticFieldID(c.double_, "TYPE", "Ljava/lang/Class;");
      // One Check covers the five TYPE lookups above.
      Check(env, "Java->primitive types");
      cache = c;
    } catch (const std::exception& e) { failure = e.what(); }
  });
  if (!failure.empty()) throw JavaError(failure);
  return cache;
}

// Returns a local reference, or null for monostate. An Object gets a fresh local reference rather
// than its own global handle, so callers can delete any non-null result in the same way.
jobject BoxLocal(JNIEnv* env, const Value& value) {
  const Cache& c = Classes(env);
  jobject out = std::visit(
      [&](const auto& v) -> jobject {
        using T = std::decay_t<decltype(v)>;
        // The last branch assumes an Object, so a new alternative in Value needs its own branch
        // here and usually a matching case in Unbox.
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, bool>)
          return env->CallStaticObjectMethod(c.boolean, c.boolValueOf, static_cast<jboolean>(v));
        else if constexpr (std::is_same_v<T, int32_t>)
          return env->CallStaticObjectMethod(c.integer, c.intValueOf, static_cast<jint>(v));
        else if constexpr (std::is_same_v<T, int64_t>)
          return env->CallStaticObjectMethod(c.long_, c.longValueOf, static_cast<jlong>(v));
        else if constexpr (std::is_same_v<T, float>)
          return env->CallStaticObjectMethod(c.float_, c.floatValueOf, static_cast<jfloat>(v));
        else if constexpr (std::is_same_v<T, double>)
          return env->CallStaticObjectMethod(c.double_, c.doubleValueOf, static_cast<jdouble>(v));
        else if constexpr (std::is_same_v<T, std::string>) return env->NewStringUTF(v.c_str());
        else return v.IsNull() ? nullptr : env->NewLocalRef(Raw(v));
      },
      value);
  Check(env, "Java->boxing");
  return out;
}

Value Unbox(JNIEnv* env, jobject obj) {
  // Must come first: JNI's IsInstanceOf answers true for null with any class, so null would
  // otherwise pass as a String.
  if (obj == nullptr) return std::monostate{};
  const Cache& c = Classes(env);
  Value out;
  // Each class tested here is final, so the order doesn't affect the result. A Long 5 becomes
  // int64_t 5, while a Short 5 has no case and stays an Object, as do arrays.
  if (env->IsInstanceOf(obj, c.string)) out = Utf(env, static_cast<jstring>(obj));
  else if (env->IsInstanceOf(obj, c.boolean)) out = env->CallBooleanMethod(obj, c.boolValue) == JNI_TRUE;
  else if (env->IsInstanceOf(obj, c.integer)) out = static_cast<int32_t>(env->CallIntMethod(obj, c.intValue));
  else if (env->IsInstanceOf(obj, c.long_)) out = static_cast<int64_t>(env->CallLongMethod(obj, c.longValue));
  else if (env->IsInstanceOf(obj, c.float_)) out = static_cast<float>(env->CallFloatMethod(obj, c.floatValue));
  else if (env->IsInstanceOf(obj, c.double_)) out = static_cast<double>(env->CallDoubleMethod(obj, c.doubleValue));
  else out = Global(env, obj);
  Check(env, "Java->unboxing");
  return out;
}

// Builds the Object[] that Method.invoke expects; no values give an array of length zero.
jobjectArray BoxArray(JNIEnv* env, const std::vector<Value>& values) {
  const Cache& c = Classes(env);
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(values.size()), c.object, nullptr);
  Check(env, "Java->argument array");
  for (size_t i = 0; i < values.size(); ++i) {
    jobject boxed = BoxLocal(env, values[i]);
    env->SetObjectArrayElement(array, static_cast<jsize>(i), boxed);
    // The array keeps the element alive, so the local reference can go at once and a long argument
    // list doesn't fill the frame.
    if (boxed != nullptr) env->DeleteLocalRef(boxed);
  }
  Check(env, "Java->argument array");
  return array;
}

}  // namespace engine::java::detail
