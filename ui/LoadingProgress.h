#pragma once
// Where batch loads report their progress: the loading screen's named phases. The loading
// screen installs itself when it is created and removes itself when it goes; with none
// installed nothing is reported.
#include <memory>
#include <string>

class ILoadingProgress {
 public:
  virtual ~ILoadingProgress() = default;
  // Reports the fraction (0 to 1) of the phase named flag.
  virtual void SetProgress(const std::string& flag, float num) = 0;

  // The installed loading screen, or null.
  static ILoadingProgress* Get();
  static void Set(std::shared_ptr<ILoadingProgress> screen);
};
