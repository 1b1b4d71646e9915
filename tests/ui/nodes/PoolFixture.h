#pragma once
// A pool manager and a loader in the start scene; templates in the bundle "ui.abpack" of group
// "hall": "panel", "tile", "icon", "chip" (scene-object templates), "note" (text), "broken"
// (not a template); the group's table also names "gone", whose bundle does not exist.
#include <gtest/gtest.h>

#include <thread>

#include "content/LoadManager.h"
#include "content/StaticData.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFile.h"
#include "lua/LuaFixture.h"
#include "support/LogCapture.h"
#include "ui/LoadingProgress.h"
#include "ui/PoolLua.h"
#include "ui/PoolManager.h"

namespace test {

// Runs a function when its object is destroyed (scripts do such things in OnDestroy).
class OnDestroyHook : public engine::Behaviour {
 public:
  explicit OnDestroyHook(std::function<void()> f) : f_(std::move(f)) {}
  void OnDestroy() override {
    if (f_) f_();
  }

 private:
  std::function<void()> f_;
};

// Records the reported phases.
class PhaseLog : public ILoadingProgress {
 public:
  void SetProgress(const std::string& flag, float num) override { reports.emplace_back(flag, num); }
  std::vector<std::pair<std::string, float>> reports;
};

class PoolTest : public LuaTest {
 protected:
  static constexpr const char* kKey = "Hd3uFz8mTc6jWs1N";
  void SetUp() override {
    LuaTest::SetUp();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    StaticData::SetDownloadPath(downloads.path());
    StaticData::SetLocalABPath(downloads.path());
    engine::BundleWriter w("ui.abpack");
    std::string error;
    for (const char* n : {"panel", "tile", "icon", "chip"})
      EXPECT_TRUE(w.Add(n, "template", std::string(R"({"name": "T", "children": [{"name": "Label"}]})"), &error))
          << error;
    EXPECT_TRUE(w.Add("note", "text", "hello", &error)) << error;
    EXPECT_TRUE(w.Add("broken", "template", "[1, 2", &error)) << error;
    auto bytes = w.Build(kKey, "", &error);
    ASSERT_TRUE(bytes) << error;
    WriteAll(downloads / "ui.abpack", *bytes);
    engine::lua::Api::AddRegistrar("ui.pool", &RegisterPoolLua);
    lua = Boot();
    loader = root->AddComponent<LoadManager>();
    pools = root->AddComponent<PoolManager>();
    std::string table = "{";
    for (const char* n : {"panel", "tile", "icon", "chip", "note", "broken"})
      table += std::string(n) + " = { id = '" + n + "', path = 'ui.abpack', isLocal = false },";
    table += "gone = { id = 'gone', path = 'missing.abpack', isLocal = false } }";
    loader->SetTableMsg("hall", lua->DoString("return " + table, "restable")[0]);
    phases = std::make_shared<PhaseLog>();
    ILoadingProgress::Set(phases);
  }
  void TearDown() override {
    ILoadingProgress::Set(nullptr);
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::AssetBundle::ClearDecryptKey();
    StaticData::SetDownloadPath("");
    StaticData::SetLocalABPath("");
    LuaTest::TearDown();
  }
  // Steps frames until cond holds; bundle opens finish on a worker thread.
  template <class F>
  void Until(F cond, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames && !cond(); ++i) {
      app().Step(1.0 / 60.0);
      std::this_thread::yield();
    }
    ASSERT_TRUE(cond());
  }
  // Steps until every load and batch of the pools has ended.
  void Settle() {
    Until([&] { return pools->pendingCount() == 0; });
  }
  TempDir downloads;
  LuaManager* lua = nullptr;
  LoadManager* loader = nullptr;
  PoolManager* pools = nullptr;
  std::shared_ptr<PhaseLog> phases;
};

}  // namespace test
