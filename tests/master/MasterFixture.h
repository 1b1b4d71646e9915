#pragma once
// Engine on the virtual clock with a fresh preferences store and an empty record store.
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/master/SDataManager.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace test {

class MasterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::PlayerPrefs::Open(dir / "prefs.db");
    Master::SDataManager::Reset();
  }
  void TearDown() override {
    Master::SDataManager::Reset();
    engine::PlayerPrefs::Close();
    EngineTest::TearDown();
  }

  TempDir dir;
};

}  // namespace test
