#pragma once
// What the downloaders show, on the host's screens: the connection-lost box is the message
// box, the "Download" phase is the loading screen's, the in-game overlay is GameLoading.
#include "content/DownloadUi.h"

class DownloadScreens : public IDownloadUi {
 public:
  void ShowConnectionLost(int titleStyle, const std::string& text, bool showClose, const std::string& buttonText,
                          std::function<void()> action) override;
  bool HasDownloadPhase() override;
  void SetDownloadPhase(float progress, const std::string& valueText) override;
  void ShowInGameLoading(bool show) override;

  // Installs the screens as the downloaders' UI.
  static void Install();
};
