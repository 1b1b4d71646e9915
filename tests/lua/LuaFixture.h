#pragma once
// A fresh engine with the bootstrap object, the shared runner and the Lua runtime, on the
// virtual clock, with a temporary data folder and packaged folder.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Paths.h"
#include "engine/base/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "host/CoroutineRunner.h"
#include "host/GameMaster.h"
#include "lua/LuaManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace test {

class LuaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Paths::SetStreamingAssetsPath(package.path());
    engine::Paths::SetPersistentDataPath(data.path());
    engine::PlayerPrefs::Open(data / "prefs.db");
    engine::Settings::Set("lua.project_dir", project.path());
    WriteAll(package / "Resources/EnterGate.txt", "started = true");
  }
  void TearDown() override {
    engine::PlayerPrefs::Close();
    GameMaster::SetBuiltInEnterGate("");
    EngineTest::TearDown();
  }
  // Builds the host objects with the given run mode (scripts from the project folder by default).
  LuaManager* Boot(GameConfig::RunMode mode = GameConfig::RunMode::EditorLocalTest) {
    GameConfig c;
    c.runMode = mode;
    root = engine::GameObject::Create("GameMaster");
    root->AddComponent<GameMaster>(c);
    root->AddComponent<CoroutineRunner>();
    return root->AddComponent<LuaManager>();
  }
  // Writes a module of the project folder (Editor run state).
  void Module(const std::string& path, const std::string& code) {
    WriteAll(project / ("HostLua/Lua/" + path + ".lua"), code);
  }
  // Runs Lua and returns its first result as text.
  std::string Eval(LuaManager* lm, const std::string& code) {
    auto r = lm->DoString(code, "test");
    return r.empty() ? std::string("<none>") : r[0].ToString();
  }

  TempDir package, data, project;
  std::shared_ptr<engine::GameObject> root;
};

}  // namespace test
