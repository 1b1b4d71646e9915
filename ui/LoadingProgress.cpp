/*
 * Keeps the installed progress screen in a function-local static; Set(nullptr) removes it, and Get
 * returns a pointer the caller does not own.
 */
#include "ui/LoadingProgress.h"

namespace {
std::shared_ptr<ILoadingProgress>& Current() {
  static std::shared_ptr<ILoadingProgress> screen;
  return screen;
}
}  // namespace

ILoadingProgress* ILoadingProgress::Get() { return Current().get(); }
void ILoadingProgress::Set(std::shared_ptr<ILoadingProgress> screen) { Current() = std::move(screen); }
