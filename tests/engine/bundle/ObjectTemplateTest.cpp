/*
 * Builds GameObject trees from JSON text and from bundle entries and checks what comes out,
 * including the errors logged on the way. The fixture fills the static ComponentRegistry with one
 * factory that records its input and one that throws, so component creation can be observed
 * without a script engine. The same panel JSON is instantiated from text, loaded as a template
 * asset and nested in a scene, which ties the three routes to one expected shape. Scene entries
 * must be registered from their bundle before SceneManager can load them by name.
 */
#include <gtest/gtest.h>

#include "BundleFixture.h"
#include "engine/bundle/ComponentRegistry.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Stands in for the Lua behaviour: keeps its fields and what it saw when it woke.
struct Scripted : Behaviour {
  std::string script;
  // Child count at the moment of waking. It would stay 0 if Awake ran before the children were
  // attached, so the value 2 for the panel proves the order.
  size_t childrenAtAwake = 0;
  int awakes = 0;
  void Awake() override {
    ++awakes;
    childrenAtAwake = gameObject()->children().size();
  }
};

class Template : public test::BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    ComponentRegistry::Clear();
    // The script name is stored after AddComponent returns. A missing "script" gives an empty
    // string, which is the case for the Row object.
    ComponentRegistry::Register("LuaBehaviour", [](GameObject& go, const nlohmann::json& fields) {
      go.AddComponent<Scripted>()->script = fields.value("script", "");
    });
    // The exception text matters: it has to reappear in the error logged for the failing
    // component.
    ComponentRegistry::Register("Throws",
                                [](GameObject&, const nlohmann::json&) { throw std::runtime_error("no such script"); });
  }
  // The registry is static, so these factories would stay registered for later tests if they were
  // not cleared here.
  void TearDown() override {
    ComponentRegistry::Clear();
    BundleTest::TearDown();
  }
};

// The uneven scale and the offset make local and world positions differ, and the inactive Body
// holds a component whose waking can be watched.
constexpr const char* kPanel = R"({
  "name": "Panel", "tag": "ui", "position": [1, 2, 3], "scale": [2, 2, 1],
  "components": [{"type": "LuaBehaviour", "script": "ui/panel"}, {"type": "ParticleSystem"}],
  "children": [
    {"name": "Title", "position": [0, 5, 0], "rotation": [0, 0, 90]},
    {"name": "Body", "active": false, "children": [{"name": "Row", "components": [{"type": "LuaBehaviour"}]}]}
  ]})";

TEST_F(Template, InstantiatesHierarchyTransformsAndComponents) {
  // Canvas keeps its default transform, so the world positions checked below come from the panel
  // and its children alone.
  auto parent = GameObject::Create("Canvas");
  test::LogCapture log;
  auto panel = ObjectTemplate::InstantiateFromText(kPanel, parent.get(), "panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->parent(), parent.get());
  EXPECT_EQ(panel->name(), "Panel");
  EXPECT_EQ(panel->tag, "ui");
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_EQ(panel->transform().localPosition, (Vector3{1, 2, 3}));
  EXPECT_EQ(panel->transform().localScale, (Vector3{2, 2, 1}));

  GameObject* title = panel->Find("Title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->transform().localEulerAngles, (Vector3{0, 0, 90}));
  // Title's local (0, 5, 0) times the panel scale (2, 2, 1) is (0, 10, 0); adding the panel
  // position (1, 2, 3) gives (1, 12, 3). Title's own rotation does not move its origin.
  EXPECT_EQ(title->transform().position(), (Vector3{1, 12, 3}));  // scaled by the panel
  EXPECT_EQ(title->transform().localScale, (Vector3{1, 1, 1}));

  auto* script = panel->GetComponent<Scripted>();
  ASSERT_TRUE(script);
  EXPECT_EQ(script->script, "ui/panel");
  EXPECT_EQ(script->awakes, 1);
  EXPECT_EQ(script->childrenAtAwake, 2u);  // woke with the hierarchy in place
  // The unknown ParticleSystem leaves nothing behind, so one of the two listed components remains.
  EXPECT_EQ(panel->components().size(), 1u);
  EXPECT_TRUE(log.Contains("ObjectTemplate->Unknown component type 'ParticleSystem' on 'panel/Panel'; skipped",
                           LogType::Warning));

  // The inactive branch is built but sleeps.
  GameObject* row = panel->Find("Body/Row");
  ASSERT_TRUE(row);
  EXPECT_FALSE(panel->Find("Body")->activeSelf());
  EXPECT_EQ(row->GetComponent<Scripted>()->awakes, 0);
  // Activating the parent is enough to wake Row, since Row itself was never switched off.
  panel->Find("Body")->SetActive(true);
  EXPECT_EQ(row->GetComponent<Scripted>()->awakes, 1);
}

TEST_F(Template, BadInputIsLoggedAndSkipped) {
  test::LogCapture log;
  EXPECT_FALSE(ObjectTemplate::InstantiateFromText("{\"name\": ", nullptr, "broken"));
  EXPECT_TRUE(log.Contains("ObjectTemplate->'broken' is not valid JSON", LogType::Error));
  EXPECT_FALSE(ObjectTemplate::InstantiateFromText("[1, 2]", nullptr, "list"));
  EXPECT_TRUE(log.Contains("'list' is not a template", LogType::Error));

  // Faults inside a valid object do not stop the build: a bad field keeps its default and the rest
  // is still applied. 1e300 is valid JSON but larger than a float can hold, and one such number
  // rejects the whole scale.
  auto go = ObjectTemplate::InstantiateFromText(
      R"({"name": "Odd", "active": "yes", "position": [1, 2], "scale": [1e300, 1, 1],
          "components": [{"script": "x"}, {"type": "Throws"}, {"type": "LuaBehaviour"}],
          "children": [3, {"name": "Kept"}]})",
      nullptr, "odd");
  ASSERT_TRUE(go);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(go->transform().localPosition, (Vector3{0, 0, 0}));
  EXPECT_EQ(go->transform().localScale, (Vector3{1, 1, 1}));
  EXPECT_EQ(go->children().size(), 1u);
  // LuaBehaviour is listed after the throwing component, so its presence shows that the loop goes
  // on past a failure.
  EXPECT_TRUE(go->GetComponent<Scripted>());
  for (const char* text :
       {"'odd/Odd': \"active\" must be true or false", "\"position\" must be an array of 3 numbers",
        "\"scale\" must be an array of 3 numbers", "A component of 'odd/Odd' has no \"type\"",
        "Component 'Throws' on 'odd/Odd' failed: no such script", "\"children\" must be an array of objects"})
    EXPECT_TRUE(log.Contains(text, LogType::Error)) << text;

  // The content "{}" is a valid JSON object, so the refusal must come from the asset type.
  Asset texture{"atlas", "", "texture", "{}"};
  EXPECT_FALSE(ObjectTemplate::Instantiate(texture));
  EXPECT_TRUE(log.Contains("'atlas' is a texture asset, not a template", LogType::Error));
}

TEST_F(Template, TemplatesAndScenesFromABundle) {
  auto bundle = AssetBundle::LoadFromMemory(test::BuildBundle(
      "scenes",
      {
          {"assets/ui/panel.template.json", "template", kPanel},
          {"assets/scenes/lobby.scene.json", "scene",
           R"({"name": "Lobby", "roots": [{"name": "Camera", "position": [0, 0, -10]}, )" + std::string(kPanel) + "]}"},
          {"assets/scenes/empty.scene.json", "scene", R"({"name": "Empty"})"},
          {"assets/scenes/nameless.scene.json", "scene", R"({"roots": []})"},
      }));
  ASSERT_TRUE(bundle);
  // The short name "panel" finds the entry assets/ui/panel.template.json.
  auto panel = ObjectTemplate::Instantiate(*bundle->LoadAsset("panel", "template"));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->scene(), SceneManager::GetActiveScene());

  test::LogCapture log;
  // Lobby and Empty count; the nameless entry is reported and left out.
  EXPECT_EQ(ObjectTemplate::RegisterScenes(*bundle), 2);
  EXPECT_TRUE(log.Contains("Scene entry 'assets/scenes/nameless.scene.json' has no \"name\"", LogType::Error));
  bundle->Unload(true);  // the registered scenes keep what they need

  ASSERT_TRUE(SceneManager::LoadScene("Lobby"));
  Scene* lobby = SceneManager::GetActiveScene();
  EXPECT_EQ(lobby->name(), "Lobby");
  ASSERT_EQ(lobby->GetRootGameObjects().size(), 2u);
  EXPECT_EQ(lobby->FindRoot("Camera")->transform().localPosition, (Vector3{0, 0, -10}));
  GameObject* lobbyPanel = lobby->FindRoot("Panel");
  ASSERT_TRUE(lobbyPanel);
  EXPECT_EQ(lobbyPanel->GetComponent<Scripted>()->childrenAtAwake, 2u);
  EXPECT_TRUE(panel->IsDestroyed());  // the previous scene went away

  // A scene without "roots" is valid and loads with no objects.
  ASSERT_TRUE(SceneManager::LoadScene("Empty"));
  EXPECT_TRUE(SceneManager::GetActiveScene()->GetRootGameObjects().empty());
}

}  // namespace
