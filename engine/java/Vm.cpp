/*
 * Keeps one process-wide VM pointer, filled by attaching a given VM, adopting one found in the
 * process or creating one. Readers see null until one of these has succeeded. Starting is
 * serialised by a mutex, while the pointer itself is atomic so that it can be read without the
 * lock.
 */
#include "engine/java/Vm.h"

#include <jni.h>

#include <atomic>
#include <mutex>

#include "engine/base/Debug.h"

namespace engine::java {

namespace {
std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_startMutex;
std::string g_classPath;
}  // namespace

void Vm::Attach(JavaVM_* vm) {
  // A failed exchange writes the current pointer into expected, so attaching the same VM twice
  // stays silent and a different one is logged.
  JavaVM* expected = nullptr;
  if (!g_vm.compare_exchange_strong(expected, reinterpret_cast<JavaVM*>(vm)) && expected != vm)
    Debug::LogWarning("Java->Attach ignored: a VM is already in use");
}

bool Vm::StartJvm(const std::string& classPath) {
  std::lock_guard lock(g_startMutex);
  if (g_vm.load() != nullptr) {
    if (classPath != g_classPath) Debug::LogWarning("Java->JVM already running; class path kept: " + g_classPath);
    return true;
  }
  // A JVM created by someone else in this process.
  JavaVM* existing = nullptr;
  jsize count = 0;
  if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) {
    g_vm.store(existing);
    return true;
  }
  // The option holds a pointer into this string, so it must live until JNI_CreateJavaVM returns.
  std::string cp = "-Djava.class.path=" + classPath;
  JavaVMOption options[2];
  options[0].optionString = cp.data();
  options[0].extraInfo = nullptr;
  options[1].optionString = const_cast<char*>("-Xrs");  // leave SIGQUIT/SIGINT to the host
  options[1].extraInfo = nullptr;
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 2;
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  void* env = nullptr;
  jint rc = JNI_CreateJavaVM(&vm, &env, &args);
  if (rc != JNI_OK || vm == nullptr) {
    Debug::LogError("Java->cannot start the JVM (JNI_CreateJavaVM returned " + std::to_string(rc) + ")");
    return false;
  }
  g_classPath = classPath;
  g_vm.store(vm);
  Debug::Log("Java->JVM started, class path: " + classPath);
  return true;
}

bool Vm::IsReady() { return g_vm.load() != nullptr; }

JavaVM_* Vm::Get() { return g_vm.load(); }

}  // namespace engine::java
