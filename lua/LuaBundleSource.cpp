#include "lua/LuaBundleSource.h"

namespace {
LuaBundleSource::Loader& Slot() {
  static LuaBundleSource::Loader loader;
  return loader;
}
}  // namespace

void LuaBundleSource::Set(Loader loader) { Slot() = std::move(loader); }
const LuaBundleSource::Loader& LuaBundleSource::Get() { return Slot(); }
