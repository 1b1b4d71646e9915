/*
 * Hands out the function that loads Lua bundles: one put in through Set, or else a coroutine that
 * goes through LoadManager and wraps the resulting asset bundle so that text can be read from it
 * by name.
 */
#include "lua/LuaBundleSource.h"

#include "content/LoadManager.h"

namespace {

// A Lua bundle opened by the asset-bundle loader.
class AssetLuaBundle : public ILuaBundle {
 public:
  explicit AssetLuaBundle(std::shared_ptr<engine::AssetBundle> b) : bundle_(std::move(b)) {}
  std::optional<std::string> LoadText(const std::string& assetName) override {
    if (!bundle_ || bundle_->isUnloaded() || !bundle_->Contains(assetName)) return std::nullopt;
    auto asset = bundle_->LoadTextAsset(assetName);
    if (!asset) return std::nullopt;
    return asset->bytes;
  }
  void Unload() override {
    if (bundle_) bundle_->Unload(true);
  }

 private:
  std::shared_ptr<engine::AssetBundle> bundle_;
};

// Both parameters are references held by the coroutine, so the caller must keep its variables
// alive until the routine ends. out is left untouched when there is no manager, request or bundle.
engine::Routine LoadThroughLoadManager(const std::string& bundleName, std::shared_ptr<ILuaBundle>& out) {
  LoadManager* lm = LoadManager::Instance();
  if (lm == nullptr) co_return;
  auto request = lm->LoadAssetBundleRequest(bundleName);
  if (!request) co_return;
  co_await request;
  if (request->assetBundle()) out = std::make_shared<AssetLuaBundle>(request->assetBundle());
}

LuaBundleSource::Loader& Slot() {
  static LuaBundleSource::Loader loader;
  return loader;
}

}  // namespace

void LuaBundleSource::Set(Loader loader) { Slot() = std::move(loader); }

const LuaBundleSource::Loader& LuaBundleSource::Get() {
  static const Loader fallback = &LoadThroughLoadManager;
  return Slot() ? Slot() : fallback;
}
