/*
 * Keeps one process-wide record of device settings that the getters and setters read and write
 * directly, so a setter changes only what later getters report. The platform value also steers
 * behaviour: IsMobile derives from it, and OpenURL starts no process on a mobile platform. Device
 * strings come from uname or are fixed, apart from the app version.
 */
#include "engine/base/Platform.h"

#include <sys/utsname.h>
#include <unistd.h>
#include <sys/wait.h>

#include <mutex>

#include "engine/base/Debug.h"

namespace engine {
namespace {

struct PlatformState {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  int sleepTimeout = -2;  // system setting
  bool multiTouch = true;
  std::string appVersion = "1.0.0";
  // Off by default, so OpenURL only logs until it is enabled.
  bool openUrl = false;
};

PlatformState& State() {
  static PlatformState s;
  return s;
}

}  // namespace

RuntimePlatform Platform::Current() { return State().platform; }
void Platform::Set(RuntimePlatform platform) { State().platform = platform; }
bool Platform::IsMobile() {
  return State().platform == RuntimePlatform::Android || State().platform == RuntimePlatform::IPhonePlayer;
}
const char* Platform::Name(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::LinuxEditor: return "LinuxEditor";
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return "LinuxPlayer";
}

NetworkReachability Platform::InternetReachability() { return State().reachability; }
void Platform::SetInternetReachability(NetworkReachability value) { State().reachability = value; }

int Platform::SleepTimeout() { return State().sleepTimeout; }
void Platform::SetSleepTimeout(int value) { State().sleepTimeout = value; }
bool Platform::MultiTouchEnabled() { return State().multiTouch; }
void Platform::SetMultiTouchEnabled(bool on) { State().multiTouch = on; }

std::string Platform::DeviceModel() {
  utsname u{};
  if (uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
  return "Linux";
}

std::string Platform::GraphicsDeviceVersion() { return "Software 1.0"; }
std::string Platform::AppVersion() { return State().appVersion; }
void Platform::SetAppVersion(const std::string& version) { State().appVersion = version; }

void Platform::SetOpenUrlEnabled(bool on) { State().openUrl = on; }

void Platform::OpenURL(const std::string& url) {
  // Logged before the checks, so a request that opens nothing still leaves a line.
  Debug::Log("Application->OpenURL " + url);
  if (!State().openUrl || IsMobile()) return;
  pid_t pid = fork();
  if (pid == 0) {
    // The URL is one argument with no shell between, so characters such as "&" need no quoting.
    // execlp returns only on failure.
    execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
    // _exit skips the exit handlers and stdio flushing inherited from the parent, which exit would
    // run a second time in the child.
    _exit(127);
  }
}

void Platform::ResetForTests() { State() = PlatformState{}; }

}  // namespace engine
