/*
 * Passes the downloaders' UI requests on to the message box, the loading view or the in-game
 * overlay. The object keeps no state: each call looks its screen up again and does nothing, or
 * answers false, when there is none.
 */
#include "ui/DownloadScreens.h"

#include "ui/GameLoading.h"
#include "ui/LoadingView.h"
#include "ui/MessageBox.h"

void DownloadScreens::ShowConnectionLost(int titleStyle, const std::string& text, bool showClose,
                                         const std::string& buttonText, std::function<void()> action) {
  if (MessageBox* box = MessageBox::Instance()) box->Init(titleStyle, text, showClose, buttonText, std::move(action));
}

bool DownloadScreens::HasDownloadPhase() {
  LoadingView* v = LoadingView::Instance();
  return v != nullptr && v->CheckFlag("Download");
}

void DownloadScreens::SetDownloadPhase(float progress, const std::string& valueText) {
  if (LoadingView* v = LoadingView::Instance()) {
    v->SetProgress("Download", progress);
    v->SetValueText(valueText);
  }
}

// Hiding goes through Existing(), because Instance() would build the overlay from its template
// just to hide it.
void DownloadScreens::ShowInGameLoading(bool show) {
  if (show) {
    if (GameLoading* g = GameLoading::Instance()) g->Show(true);
  } else if (GameLoading* g = GameLoading::Existing()) {
    g->Hide();
  }
}

void DownloadScreens::Install() { IDownloadUi::Set(std::make_shared<DownloadScreens>()); }
