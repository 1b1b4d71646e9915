/*
 * Gives the ad tests a recording bridge with emptied answers, an open preferences store and a
 * running main-thread queue, so a bridge callback can be fired and then delivered by stepping
 * frames.
 */
#pragma once
// Ad tests: the recording bridge, a fresh preferences file and the main-thread queue.
#include "../track/RecordingBridge.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/ad/AdKinds.h"
#include "sdk/bridge/SdkTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace test {

class AdTest : public SdkTestBase {
 protected:
  void SetUp() override {
    SdkTestBase::SetUp();
    RecordingBridge::Install();
    engine::PlayerPrefs::Open(dir / "prefs.db");
    sdk::utils::Loom::Initialize();
  }
  void TearDown() override {
    // The store is closed while dir, which holds its file, still exists.
    engine::PlayerPrefs::Close();
    SdkTestBase::TearDown();
  }
  static std::vector<std::string> Keys(const std::string& op = "") {
    std::vector<std::string> out;
    for (auto& c : RecordingBridge::Calls())
      if (op.empty() || c.op == op) out.push_back(c.key);
    return out;
  }
  TempDir dir;
};

}  // namespace test
