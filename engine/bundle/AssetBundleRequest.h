#pragma once
// Requests of asset bundles, completed over frames on the main thread; awaitable in routines
// (`co_await request;`).
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "engine/bundle/AssetBundle.h"

namespace engine {

// An asynchronous bundle open: read, checked and decrypted on a worker thread, published by a
// frame hook. assetBundle is null when the open failed (the error line is written then).
class AssetBundleCreateRequest {
 public:
  bool IsDone() const { return done_; }
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  const std::shared_ptr<AssetBundle>& assetBundle() const { return assetBundle_; }
  // Called once when the request completes (at once if it has).
  void OnCompleted(std::function<void()> cb);

 private:
  friend class AssetBundle;
  struct Result {
    std::optional<BundleContents> contents;
    std::string error;
  };
  void Poll();
  void Finish();

  std::shared_ptr<std::atomic<float>> workerProgress_ = std::make_shared<std::atomic<float>>(0.0f);
  std::future<Result> worker_;
  std::string display_;
  std::string path_;
  std::string canonicalPath_;
  int hook_ = 0;
  float progress_ = 0;
  bool done_ = false;
  std::shared_ptr<AssetBundle> assetBundle_;
  std::vector<std::function<void()>> completed_;
};

// An asynchronous asset load from an open bundle, completed on the next frame.
class AssetBundleRequest {
 public:
  bool IsDone() const { return done_; }
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  // The first asset loaded (null when none).
  const std::shared_ptr<BundleAsset>& asset() const { return asset_; }
  const std::vector<std::shared_ptr<BundleAsset>>& allAssets() const { return allAssets_; }
  void OnCompleted(std::function<void()> cb);

 private:
  friend class AssetBundle;
  void Complete(std::vector<std::shared_ptr<BundleAsset>> assets);

  int hook_ = 0;
  bool done_ = false;
  std::shared_ptr<BundleAsset> asset_;
  std::vector<std::shared_ptr<BundleAsset>> allAssets_;
  std::vector<std::function<void()>> completed_;
};

}  // namespace engine
