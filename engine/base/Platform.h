#pragma once
// What the engine knows of the device: the platform, internet reachability, screen and input
// settings (recorded; a desktop has nothing to apply them to) and the device strings.
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer = 0, Android = 1, IPhonePlayer = 2, LinuxEditor = 3 };

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2
};

class Platform {
 public:
  static RuntimePlatform Current();
  static void Set(RuntimePlatform platform);  // tests select Android or iOS
  static bool IsMobile();                     // Android or iOS
  static const char* Name(RuntimePlatform platform);

  static NetworkReachability InternetReachability();
  static void SetInternetReachability(NetworkReachability value);

  // Screen and input settings.
  static constexpr int NeverSleep = -1;
  static int SleepTimeout();
  static void SetSleepTimeout(int value);
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);

  // Device strings.
  static std::string DeviceModel();
  static std::string GraphicsDeviceVersion();
  static std::string AppVersion();
  static void SetAppVersion(const std::string& version);

  // Hands a URL to the platform's opener (desktop: logged and passed to xdg-open when enabled).
  static void OpenURL(const std::string& url);
  static void SetOpenUrlEnabled(bool on);

  static void ResetForTests();
};

}  // namespace engine
