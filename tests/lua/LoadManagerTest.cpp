/*
 * Checks LoadManager against bundle files written into two temporary folders, one for downloads
 * and one for packaged content. A test writes bundles, describes the resources to the loader as
 * Lua tables grouped by name, then loads directly or steps frames until an asynchronous load calls
 * back. The loader's own maps of open bundles, counts and dependencies are read to see what a call
 * left behind. Open bundles, the decrypt key and the two root paths are static state, so SetUp and
 * TearDown reset them around the tests. BootLoader has to come before Table, which needs both the
 * Lua manager and the loader.
 */
#include <gtest/gtest.h>

#include "engine/image/Texture2D.h"
#include "engine/ui/GButton.h"
#include "engine/ui/UIPackage.h"

#include <thread>

#include "content/LoadManager.h"
#include "content/StaticData.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFile.h"
#include "lua/LuaFixture.h"

using namespace engine;
using engine::lua::LuaRef;

namespace {

// Passed to BundleWriter::Build for the bundles written by the fixture. The tests here set no
// decrypt key themselves, and TearDown clears whichever one is in force by then.
const std::string kKey = "Hd3uFz8mTc6jWs1N";

// Holds the two bundle folders and plain pointers to the components made by the last BootLoader
// call. A second call in the same test replaces root, lua and loader together, so pointers copied
// from the earlier call must not be used after it.
class LoadManagerTest : public test::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    // The set of open bundles is static, so one left behind by an earlier test would otherwise
    // carry over under the same name.
    AssetBundle::UnloadAllAssetBundles(true);
    // Both roots lead to folders owned by this fixture, so a test finds just the bundles it has
    // written itself.
    StaticData::SetDownloadPath(downloads.path());
    StaticData::SetLocalABPath(packaged.path());
  }
  void TearDown() override {
    AssetBundle::UnloadAllAssetBundles(true);
    // The key is static as well and would otherwise stay in force for whatever test runs next.
    AssetBundle::ClearDecryptKey();
    // The static paths outlive the fixture, so they must not go on naming folders that belonged to
    // this test.
    StaticData::SetDownloadPath("");
    StaticData::SetLocalABPath("");
    LuaTest::TearDown();
  }
  // Writes a bundle file with text entries under a folder.
  void Bundle(const test::TempDir& where, const std::string& name,
              const std::vector<std::pair<std::string, std::string>>& texts, const std::string& type = "text") {
    BundleWriter w(name);
    std::string error;
    for (auto& [n, t] : texts) EXPECT_TRUE(w.Add(n, type, t, &error)) << error;
    auto bytes = w.Build(kKey, "", &error);
    // An empty result means the build failed, with the reason in error. ASSERT leaves this helper
    // but not the calling test, which then carries on without the file.
    ASSERT_TRUE(bytes) << error;
    test::WriteAll(where / name, *bytes);
  }
  // Defaults to the Normal run mode, where Boot alone would default to EditorLocalTest. The loader
  // goes onto the same root object after GameMaster, CoroutineRunner and LuaManager.
  LoadManager* BootLoader(GameConfig::RunMode mode = GameConfig::RunMode::Normal) {
    lua = Boot(mode);
    loader = root->AddComponent<LoadManager>();
    return loader;
  }
  // Steps frames until cond holds; bundle opens finish on a worker thread.
  template <class F>
  void Until(F cond, int maxFrames = 20000) {
    // The condition is tested before a frame is stepped, so one that already holds costs no frame.
    // The limit stops a load that never finishes from hanging the run: 20000 frames of 1/60 second
    // are about 333 seconds of virtual time, which pass much faster in real time.
    for (int i = 0; i < maxFrames && !cond(); ++i) {
      app().Step(1.0 / 60.0);
      // Virtual frames take almost no real time, so the thread gives way to let the worker that
      // opens bundles make progress.
      std::this_thread::yield();
    }
    // Evaluates the condition once more after the loop, so it must give the same answer when asked
    // twice.
    ASSERT_TRUE(cond());
  }
  void Table(const std::string& group, const std::string& lua) {
    // The text has to be a Lua expression, since "return " is put in front and the first result is
    // taken. The parameter hides the member of the same name, hence this->lua.
    loader->SetTableMsg(group, this->lua->DoString("return " + lua, "restable")[0]);
  }
  test::TempDir downloads, packaged;
  // Owned by root as components; these pointers are valid just as long as that object is.
  LuaManager* lua = nullptr;
  LoadManager* loader = nullptr;
};

TEST_F(LoadManagerTest, BundlePathFollowsTheLoadWay) {
  BootLoader();
  Bundle(packaged, "ui.abpack", {{"a", "packaged"}});
  EXPECT_EQ(loader->GetAssetBundlePath("ui.abpack"), packaged / "ui.abpack");  // no downloaded copy
  Bundle(downloads, "ui.abpack", {{"a", "downloaded"}});
  EXPECT_EQ(loader->GetAssetBundlePath("ui.abpack"), downloads / "ui.abpack");
  // Way 2 picks the packaged copy although a downloaded one exists by now.
  loader->AddAssetBundleLoadWays("ui.abpack", 2);
  EXPECT_EQ(loader->GetAssetBundlePath("ui.abpack"), packaged / "ui.abpack");
  // Way 1 insists on the downloaded path, so the load below fails instead of falling back to the
  // packaged folder.
  loader->AddAssetBundleLoadWays("x.abpack", 1);
  test::LogCapture log;
  EXPECT_EQ(loader->LoadAssetBundle("x.abpack"), nullptr);  // way 1 without a downloaded copy
  EXPECT_TRUE(log.Contains("AssetBundle Load Failed:x.abpack, path:" + (downloads / "x.abpack"), LogType::Error));
  // The number given differs from the stored way 2, yet the entry goes: removal works by name. -1
  // is the answer for a name without an entry.
  loader->RemoveAssetBundleLoadWays("ui.abpack", 99);
  EXPECT_EQ(loader->GetAssetBundleLoadWay("ui.abpack"), -1);
}

TEST_F(LoadManagerTest, ReferenceCountsPerBundleAndSharedDependencies) {
  BootLoader();
  Bundle(packaged, "a.abpack", {{"one", "1"}, {"two", "2"}});
  Bundle(packaged, "b.abpack", {{"three", "3"}});
  Bundle(packaged, "shared.abpack", {{"s", "s"}});
  // A line starting with ### opens the section of one bundle, and the lines under it name what
  // that bundle depends on. Here both a and b need shared.
  loader->ParseDependenciesInfo("###a.abpack\nshared.abpack\n\n###b.abpack\nshared.abpack\n");
  Table("g1", R"({ one = { id = "one", path = "a.abpack", isLocal = false },
                  two = { id = "two", path = "a.abpack", isLocal = false, type = "Text" } })");
  Table("g2", R"({ three = { id = "three", path = "b.abpack", isLocal = false } })");
  ASSERT_NE(loader->Load("one", "g1"), nullptr);
  EXPECT_EQ(loader->Load("two", "g1")->bytes, "2");
  EXPECT_EQ(loader->abNum["a.abpack"], 1);  // counted once however many names load from it
  EXPECT_EQ(loader->Load("three", "g2")->bytes, "3");
  // Counted once for a and once for b. The second asset taken from a adds nothing, so three loads
  // give 2, not 3.
  EXPECT_EQ(loader->abNum["shared.abpack"], 2);
  // Takes a from 1 to 0, which closes it, and shared from 2 to 1, which keeps it open.
  loader->UnLoadGroup("g1");
  EXPECT_EQ(loader->abs.count("a.abpack"), 0u);
  EXPECT_EQ(loader->abs.count("shared.abpack"), 1u);  // still needed by b
  loader->UnLoadGroup("g2");
  EXPECT_TRUE(loader->abs.empty());
  EXPECT_TRUE(loader->groups.empty());
}

TEST_F(LoadManagerTest, MissingTablesEntriesAndBundlesAreReported) {
  BootLoader();
  test::LogCapture log;
  EXPECT_EQ(loader->Load("x", "nogroup"), nullptr);
  EXPECT_TRUE(log.Contains("没有资源配置表 : nogroup", LogType::Error));
  Table("g", R"({ gone = { id = "gone", path = "missing.abpack", isLocal = false },
                 dep = { id = "d", path = "needs.abpack", isLocal = false } })");
  EXPECT_EQ(loader->Load("nothing", "g"), nullptr);
  EXPECT_TRUE(log.Contains("资源配置表没有该资源nothing group = g", LogType::Error));
  EXPECT_EQ(loader->Load("gone", "g"), nullptr);
  // With no load way set and no downloaded copy, the path reported is the packaged one.
  EXPECT_TRUE(log.Contains("没有加载到ab包：" + (packaged / "missing.abpack"), LogType::Error));
  Bundle(packaged, "first.abpack", {{"f", "f"}});
  // Dependencies are opened in the order listed: first succeeds, absent fails, and the load of dep
  // gives null.
  loader->ParseDependenciesInfo("###needs.abpack\nfirst.abpack\nabsent.abpack\n");
  EXPECT_EQ(loader->Load("dep", "g"), nullptr);
  EXPECT_EQ(loader->abNum["first.abpack"], 1);  // opened before the failure: stays open and counted
}

TEST_F(LoadManagerTest, DependencyListKeepsCarriageReturnsAndRepeatedSections) {
  BootLoader();
  // Lines are split at the line feed alone, so the carriage return stays part of both names and
  // dependencies. The second "###a\r" adds to the first section instead of replacing it, giving
  // "b\r" and then "c".
  loader->ParseDependenciesInfo("###a\r\nb\r\n###a\r\nc\n###d\n");
  ASSERT_TRUE(loader->dependencies);
  EXPECT_EQ(loader->GetAssetBundleDependencies("a\r"), (std::vector<std::string>{"b\r", "c"}));
  EXPECT_TRUE(loader->GetAssetBundleDependencies("d").empty());
  // An unknown name gives the same empty list as a known bundle without dependencies, such as d.
  EXPECT_TRUE(loader->GetAssetBundleDependencies("unknown").empty());
  loader->ParseDependenciesInfo("");  // leaves the map as it is
  EXPECT_EQ(loader->dependencies->count("a\r"), 1u);
}

TEST_F(LoadManagerTest, ConfigurationLoadAlwaysEndsWithAMap) {
  // No configuration bundle at all: async loads must not wait for ever, and it is no error.
  test::LogCapture log;
  // The capture is opened first so that messages logged during start-up are covered by the check
  // below.
  BootLoader();
  Bundle(packaged, "late.abpack", {{"x", "late"}});
  Table("g", R"({ x = { id = "x", path = "late.abpack", isLocal = false } })");
  std::shared_ptr<Asset> got;
  loader->LoadAsync("x", "g", "", [&](std::shared_ptr<Asset> a) { got = a; });
  Until([&] { return got != nullptr; });
  EXPECT_EQ(got->bytes, "late");
  EXPECT_FALSE(log.Contains("config.abpack", LogType::Error));
  // Once the asynchronous load has called back, the map exists even though there was no
  // configuration to read.
  ASSERT_TRUE(loader->dependencies);
  EXPECT_TRUE(loader->GetAssetBundleDependencies("late.abpack").empty());
}

// Three configuration bundles that open but give no dependency text: the asset is absent, has
// another type, or is empty. In each case ReloadConfig must still call back and leave a map, since
// a load waiting for the map would otherwise hang.
TEST_F(LoadManagerTest, ConfigurationBundleWithoutUsableDependenciesStillEndsWithAMap) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string type;
  };
  const Case cases[] = {{"no dependencies asset", {{"other", "x"}}, "text"},
                        {"not a text asset", {{"dependencies", "PNG"}}, "texture"},
                        {"empty text", {{"dependencies", ""}}, "text"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes the same bundle name, so the copy opened by the previous case has to be
    // closed before the new file is read.
    AssetBundle::UnloadAllAssetBundles(true);
    Bundle(packaged, "asset_bundle/config.abpack", c.entries, c.type);
    BootLoader();
    bool finished = false;
    loader->ReloadConfig([&] { finished = true; });
    Until([&] { return finished; });
    EXPECT_TRUE(loader->dependencies.has_value());
    // The next pass builds another host object, so this one is destroyed and a frame is run first.
    Object::Destroy(root.get());
    app().Step(0.016);
  }
}

TEST_F(LoadManagerTest, ConfigurationBundleDependenciesAreRead) {
  // Written before the loader exists, so the file is already there whenever the configuration is
  // first read.
  Bundle(packaged, "asset_bundle/config.abpack", {{"dependencies", "###main.abpack\ncommon.abpack\n"}});
  BootLoader();
  bool finished = false;
  loader->ReloadConfig([&] { finished = true; });
  Until([&] { return finished; });
  EXPECT_EQ(loader->GetAssetBundleDependencies("main.abpack"), (std::vector<std::string>{"common.abpack"}));
  // The configuration bundle is no longer held once its text has been parsed.
  EXPECT_TRUE(loader->_configAssetBundles.empty());
}

TEST_F(LoadManagerTest, LoadStatesBuiltInsScenesAndWholeBundles) {
  test::WriteAll(package / "Resources/ui/title.txt", "Title");
  BootLoader();
  Bundle(packaged, "scene.abpack", {{"lobby", "{}"}}, "scene");
  Bundle(packaged, "all.abpack", {{"p", "1"}, {"q", "2"}});
  // isLocal decides the source: title is read from the built-in Resources folder by its path
  // without extension, lobby from a bundle by its id.
  Table("g", R"({ title = { path = "ui/title", isLocal = true, type = "TextAsset" },
                 lobby = { id = "lobby", path = "scene.abpack", isLocal = false } })");
  EXPECT_EQ(loader->Load("title", "g")->bytes, "Title");
  EXPECT_EQ(loader->LoadAll("title", "g").size(), 1u);
  EXPECT_EQ(loader->LoadFromPath("ui/title")->bytes, "Title");
  bool sceneCalled = false;
  // Starts out as a real object, so the null found later must have come from the callback.
  std::shared_ptr<Asset> sceneAsset = std::make_shared<Asset>();
  loader->LoadAsync("lobby", "g", "scene", [&](std::shared_ptr<Asset> a) {
    sceneCalled = true;
    sceneAsset = a;
  });
  Until([&] { return sceneCalled; });
  EXPECT_EQ(sceneAsset, nullptr);  // the bundle is only made available
  EXPECT_EQ(loader->abs.count("scene.abpack"), 1u);
  bool all = false;
  loader->LoadAssetBundleAllAssetsAsync("all.abpack", [&] { all = true; });
  Until([&] { return all; });

  // In the Resource load state an entry that lives in a bundle gives null without an error, and
  // its asynchronous form does not call back.
  GameMaster::Instance()->gameConfig.loadState = GameConfig::LoadState::Resource;
  test::LogCapture log;
  EXPECT_EQ(loader->Load("lobby", "g"), nullptr);
  EXPECT_EQ(log.Count(LogType::Error), 0);
  bool called = false;
  loader->LoadAsync("lobby", "g", "", [&](std::shared_ptr<Asset>) { called = true; });
  // There is no event to wait for when proving that nothing happens, so a fixed number of frames
  // is run.
  Frames(5);
  EXPECT_FALSE(called);
}

TEST_F(LoadManagerTest, UiPackagesSkipMissingAlphaTextures) {
  test::WriteAll(package / "Resources/ui/atlas.png", "PNG");
  BootLoader();
  Table("ui", R"({ ["atlas"] = { path = "ui/atlas", isLocal = true } })");
  auto pkg = loader->AddFuiPackage("ui", "Main");
  // The table has no entry for this name; the package's load function answers null, while the
  // plain atlas still loads.
  EXPECT_EQ(pkg->loadFunc("atlas!a", "texture"), nullptr);
  EXPECT_NE(pkg->loadFunc("atlas", "texture"), nullptr);
  EXPECT_EQ(loader->GetProtobufFileData("game.pb"), std::nullopt);
}

TEST_F(LoadManagerTest, UiPackagesLoadThroughTheirGroup) {
  test::WriteAll(package / "Resources/ui/shop.json", R"({"items": {
    "bg": {"type": "image", "file": "bg.png"},
    "Card": {"type": "component", "kind": "button", "children": [{"type": "image", "name": "bg", "src": "bg"}]}}})");
  // A real image is needed because it gets decoded: 2 x 2 pixels of 4 bytes make the 16 bytes
  // given here. The width of 2 checked at the end shows that this picture reached the button.
  test::WriteAll(package / "Resources/ui/bg.png", engine::Texture2D(2, 2, std::string(16, '\xff')).EncodePng());
  BootLoader();
  // The package description and its image are looked up as ordinary entries of the group, by file
  // name.
  Table(
      "ui",
      R"({ ["package.json"] = { path = "ui/shop", isLocal = true }, ["bg.png"] = { path = "ui/bg", isLocal = true } })");
  lua->DoString(R"(host.LoadManager.Instance:AddFuiPackage("ui", "Shop"))");
  using engine::ui::UIPackage;
  EXPECT_FALSE(UIPackage::IsLoaded("Shop"));  // loaded on demand
  ASSERT_TRUE(UIPackage::AddPackage("Shop"));
  auto card = UIPackage::CreateObjectFromURL("ui://Shop/Card");
  ASSERT_TRUE(card && card->asButton());
  EXPECT_EQ(card->asButton()->GetChild("bg")->width(), 2);
  // Loaded packages are static state and would otherwise be visible to later tests.
  UIPackage::RemoveAllPackages();
}

TEST_F(LoadManagerTest, HotUpdateLuaModulesComeFromLuaBundlesThroughTheLoader) {
  // The module game.entry belongs to the bundle named after its first segment, game/lua.abpack,
  // and is stored there under its full path as an asset.
  Bundle(packaged, "game/lua.abpack", {{"assets/hostlua/lua/game/entry.lua", "return { from = 'bundle' }"}});
  BootLoader();  // hot-update Lua state
  lua->DoString(R"(
host.LuaManager.Instance:AddLoadTask("game/lua.abpack")
host.LuaManager.Instance:AddLoadFinishCallback("t", function() loaded = require("game.entry").from end)
)");
  // The callback sets the global once the bundle is open, so its appearance shows that the bundle
  // arrived and that require found the module in it.
  Until([&] { return lua->GetLuaTable("loaded").IsNil() == false; });
  EXPECT_EQ(lua->GetLuaTable("loaded").As<std::string>(), "bundle");
}

TEST_F(LoadManagerTest, ScriptsRegisterTablesAndLoadFromLua) {
  test::WriteAll(package / "Resources/cfg/rules.json", R"({"a":1})");
  BootLoader();
  auto r = lua->DoString(R"(
local lm = host.LoadManager.Instance
lm:SetTableMsg("cfg", { rules = { path = "cfg/rules", isLocal = true, type = "Text" } })
local asset = lm:Load("rules", "cfg")
lm:ParseDependenciesInfo("###x\ny\n")
return asset.text .. " " .. lm:GetAssetBundleDependencies("x")[1] .. " " .. lm:GetAssetBundleLoadWay("none")
)",
                         "t");
  // The three parts are the text of the built-in file, the first dependency of x (index 1 in Lua)
  // and the -1 given for a name without a load way.
  EXPECT_EQ(r[0].ToString(), R"({"a":1} y -1)");
}

}  // namespace
