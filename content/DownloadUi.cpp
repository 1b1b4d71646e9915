/*
 * Keeps the installed UI in a function-local shared pointer, null until Set stores one.
 */
#include "content/DownloadUi.h"

namespace {
std::shared_ptr<IDownloadUi>& Current() {
  static std::shared_ptr<IDownloadUi> ui;
  return ui;
}
}  // namespace

IDownloadUi* IDownloadUi::Get() { return Current().get(); }
void IDownloadUi::Set(std::shared_ptr<IDownloadUi> ui) { Current() = std::move(ui); }
