#pragma once
#include <gtest/gtest.h>

#include <thread>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/bundle/BundleFile.h"
#include "engine/crypto/Ed25519.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace test {

inline const std::string kBundleKey = "Hd3uFz8mTc6jWs1N";

// A bundle file built in memory; fails the test when the writer refuses.
inline std::string BuildBundle(const std::string& name, const std::vector<engine::BundleEntry>& entries,
                               const std::string& key = kBundleKey, const std::string& signingKey = "") {
  engine::BundleWriter w(name);
  std::string error;
  for (const auto& e : entries) EXPECT_TRUE(w.Add(e, &error)) << error;
  auto file = w.Build(key, signingKey, &error);
  EXPECT_TRUE(file) << error;
  return file.value_or("");
}

// Fresh keys and no loaded bundles around every test.
class BundleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Clean();
    engine::AssetBundle::SetDecryptKey(kBundleKey);
  }
  void TearDown() override {
    Clean();
    EngineTest::TearDown();
  }
  static void Clean() {
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::AssetBundle::ClearDecryptKey();
    engine::AssetBundle::ClearContentPublicKey();
  }
  // Frames until the request is done; the worker runs on a real thread, so this is bounded by
  // frames, not by time. Returns the number of frames stepped.
  template <class R>
  int StepUntilDone(const std::shared_ptr<R>& req, int maxFrames = 200000) {
    int n = 0;
    while (!req->IsDone() && n < maxFrames) {
      app().Step(1.0 / 60.0);
      ++n;
      if (!req->IsDone()) std::this_thread::yield();
    }
    return n;
  }
  TempDir dir;
};

}  // namespace test
