/*
 * Lets Java call C++ handlers through interface proxies. Each Proxy stores its handler in a shared
 * registry under a number and passes that number to Java; a method call comes back through Invoke0
 * with it, finds the handler, and converts arguments and answer. The native method must be
 * registered before the first proxy is created, which the constructor ensures.
 */
#include "engine/java/Proxy.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "engine/base/Debug.h"
#include "engine/java/Java.h"
#include "engine/java/JniSupport.h"

namespace engine::java {

using namespace detail;

namespace {

// This class must have a static create taking a String and a long, a static native invoke0 and a
// static UNHANDLED field.
constexpr const char* kHandlerClass = "com.reelhost.bridge.NativeHandler";

// Never destroyed: proxies held by statics may outlive any other static.
struct Registry {
  std::mutex mutex;
  std::map<int64_t, std::shared_ptr<Proxy::Handler>> handlers;
};
Registry& Handlers() {
  static Registry* registry = new Registry;
  return *registry;
}
// Ids only count up, so a Java proxy that outlives its owner can't reach a newer handler.
std::atomic<int64_t> g_nextId{1};
jobject g_unhandled = nullptr;  // NativeHandler.UNHANDLED (global)

// Native entry: never lets a C++ exception reach Java.
jobject JNICALL Invoke0(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
  try {
    std::shared_ptr<Proxy::Handler> handler;
    {
      Registry& r = Handlers();
      // The lock covers only the lookup. The copied shared_ptr keeps the handler alive during the
      // call, and the handler may itself create or destroy proxies without a deadlock.
      std::lock_guard lock(r.mutex);
      auto it = r.handlers.find(handle);
      if (it != r.handlers.end()) handler = it->second;
    }
    if (!handler) return env->NewLocalRef(g_unhandled);
    std::string name = Utf(env, method);
    std::vector<Value> values;
    jsize n = args == nullptr ? 0 : env->GetArrayLength(args);
    values.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
      jobject a = env->GetObjectArrayElement(args, i);
      values.push_back(Unbox(env, a));
      if (a != nullptr) env->DeleteLocalRef(a);
    }
    std::optional<Value> answer = (*handler)(name, values);
    // No answer returns the marker object, whereas an answer holding monostate returns a real null
    // to Java.
    if (!answer) return env->NewLocalRef(g_unhandled);
    return BoxLocal(env, *answer);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Java->proxy call failed: ") + e.what());
  } catch (...) { Debug::LogError("Java->proxy call failed"); }
  if (env->ExceptionCheck()) env->ExceptionClear();
  return nullptr;
}

// Registers the native method once; rethrows the first failure on every later call.
void RegisterHandlerClass() {
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    try {
      Object cls = FindClass(kHandlerClass);
      JNIEnv* env = Env();
      LocalFrame frame(env);
      JNINativeMethod natives[] = {{const_cast<char*>("invoke0"),
                                    const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
                                    reinterpret_cast<void*>(&Invoke0)}};
      env->RegisterNatives(static_cast<jclass>(Raw(cls)), natives, 1);
      Check(env, "Java->RegisterNatives");
      jfieldID field = env->GetStaticFieldID(static_cast<jclass>(Raw(cls)), "UNHANDLED", "Ljava/lang/Object;");
      Check(env, "Java->NativeHandler.UNHANDLED");
      g_unhandled = env->NewGlobalRef(env->GetStaticObjectField(static_cast<jclass>(Raw(cls)), field));
    } catch (const std::exception& e) { failure = e.what(); }
  });
  if (!failure.empty()) throw JavaError(failure);
}

}  // namespace

Proxy::Proxy(const std::string& interfaceName, Handler handler) : id_(g_nextId++) {
  RegisterHandlerClass();
  {
    std::lock_guard lock(Handlers().mutex);
    // Stored before create runs, so a call made on the new proxy at once finds its handler.
    Handlers().handlers[id_] = std::make_shared<Handler>(std::move(handler));
  }
  try {
    Value made = CallStaticMethod(FindClass(kHandlerClass), "create", {interfaceName, id_});
    auto* obj = std::get_if<Object>(&made);
    if (obj == nullptr || obj->IsNull()) throw JavaError("Java->no proxy for " + interfaceName);
    object_ = *obj;
  } catch (...) {
    // A constructor that throws gets no destructor call, so the entry is removed here.
    std::lock_guard lock(Handlers().mutex);
    Handlers().handlers.erase(id_);
    throw;
  }
}

// Doesn't wait for running calls, which finish on their own copy of the handler; later ones get
// UNHANDLED.
Proxy::~Proxy() {
  std::lock_guard lock(Handlers().mutex);
  Handlers().handlers.erase(id_);
}

}  // namespace engine::java
