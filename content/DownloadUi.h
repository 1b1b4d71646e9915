#pragma once
// What the downloaders show: the connection-lost message box, the loading screen's "Download"
// phase and the in-game loading overlay. The loading-screen subsystem installs the real one;
// with none installed nothing is shown.
#include <functional>
#include <memory>
#include <string>

class IDownloadUi {
 public:
  virtual ~IDownloadUi() = default;

  // A message box with one button; the action runs when the button is pressed.
  virtual void ShowConnectionLost(int titleStyle, const std::string& text, bool showClose,
                                  const std::string& buttonText, std::function<void()> action) = 0;
  // The loading screen exists and has a "Download" phase.
  virtual bool HasDownloadPhase() = 0;
  virtual void SetDownloadPhase(float progress, const std::string& valueText) = 0;
  virtual void ShowInGameLoading(bool show) = 0;

  // The installed UI, or null.
  static IDownloadUi* Get();
  static void Set(std::shared_ptr<IDownloadUi> ui);
};
