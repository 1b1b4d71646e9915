#pragma once
// The process's Java VM: the app's VM on a phone (Attach), or one started in-process on a desktop.
#include <string>

struct JavaVM_;

namespace engine::java {

class Vm {
 public:
  // Uses a VM created elsewhere (the app's). The first one wins.
  static void Attach(JavaVM_* vm);
  // Starts a JVM with the class path (':'-separated); later calls reuse the running one.
  // Logs and returns false when no JVM can be started.
  static bool StartJvm(const std::string& classPath);
  static bool IsReady();
  static JavaVM_* Get();
};

}  // namespace engine::java
