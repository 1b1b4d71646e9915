// Packages: loading through a load function, the schema check, the object factory and custom
// classes.
#include <map>

#include "UiFixture.h"
#include "engine/base/Debug.h"
#include "engine/image/Texture2D.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GImage.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/UIPackage.h"
#include "support/TempDir.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Loads packages from memory, creates objects from them and checks the resulting trees, plus the
// messages for descriptions that are refused. A load function hands out a JSON description and
// pictures encoded on the spot, AddPackage checks and keeps them, and CreateObject builds nodes
// with their children, class factories and hooks. Packages, factories and hooks are reached
// through static calls, so the fixtures clear them after each test. The later tests drive
// controllers, whose pages set child properties through gears, and run the checker on the example
// in the README.
std::string Png(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  std::string px;
  for (int i = 0; i < w * h; ++i) px += {char(r), char(g), char(b), char(a)};
  return Texture2D(w, h, px).EncodePng();
}

// Items refer to each other by bare name or by full URL, and may be used before they are defined,
// as Bar is. The card in the big component carries its own title, which has to win over the text
// authored inside Card.
const char* kPackage = R"({
  "name": "Shop",
  "designSize": [720, 1280],
  "items": {
    "bg": {"type": "image", "file": "bg.png", "nineSlice": [2, 2, 2, 2]},
    "Card": {"type": "component", "kind": "button", "size": [200, 80], "children": [
      {"type": "image", "name": "bg", "src": "bg", "size": [200, 80]},
      {"type": "text", "name": "title", "text": "{val=1} left", "vars": true, "size": [200, 40], "fontSize": 20},
      {"type": "loader", "name": "icon", "xy": [150, 10], "size": [40, 40], "url": "ui://Shop/bg"}
    ]},
    "兑换_主界面_竖屏": {"type": "component", "size": [720, 1280], "opaque": false, "children": [
      {"type": "graph", "name": "mask", "size": [720, 1280], "fill": "#00000080"},
      {"type": "component", "name": "card", "src": "ui://Shop/Card", "xy": [10, 20], "title": "AD +1"},
      {"type": "component", "name": "bar", "src": "Bar", "value": 25},
      {"type": "richtext", "name": "tips", "text": "[color=#FF0000]hot[/color]", "shadow": [2, 3],
       "shadowColor": "#102030"}
    ]},
    "Guide": {"type": "component", "size": [100, 100], "mask": "hole", "reverseMask": true, "children": [
      {"type": "graph", "name": "dim", "size": [100, 100], "fill": "#000000C0"},
      {"type": "graph", "name": "hole", "xy": [10, 10], "size": [20, 20]}
    ]},
    "Bar": {"type": "component", "kind": "progress", "size": [100, 10], "max": 100, "children": [
      {"type": "image", "name": "bar", "src": "bg", "size": [100, 10]}
    ]}
  }
})";

class PackageTest : public test::UiTest {
 protected:
  void TearDown() override {
    UIPackage::RemoveAllPackages();
    // Factories and hooks are kept by class URL, apart from the packages, so removing the packages
    // is not relied on to drop them. A hook left behind would also hold a reference to a local of
    // the finished test.
    UIPackage::ClearExtensions();
    // The log listener writes to a vector local to the test body, which is already gone here, so
    // it must not hear another message. The handle sits in the fixture so that this also happens
    // when an assertion ends the test early.
    if (logHandle) Debug::Unsubscribe(logHandle);
    UiTest::TearDown();
  }
  // The function reads the file map when it is called, not when it is made, so a test can change
  // files first. Requests are counted before the lookup, so names that do not exist are counted
  // too. It holds this and must not be called after the fixture is gone.
  UIPackage::LoadFunc Files() {
    return [this](const std::string& name, const std::string& type) -> std::shared_ptr<Asset> {
      ++asked[name];
      auto it = files.find(name);
      if (it == files.end()) return nullptr;
      auto a = std::make_shared<Asset>();
      a->name = name;
      a->type = type;
      a->bytes = it->second;
      return a;
    };
  }
  std::map<std::string, std::string> files = {{"package.json", kPackage}, {"bg.png", Png(8, 8, 200, 100, 0)}};
  std::map<std::string, int> asked;
  // Zero stands for no subscription, and TearDown then skips the unsubscribe.
  int logHandle = 0;
};

TEST_F(PackageTest, CreatesComponentsWithTheirChildTrees) {
  ASSERT_FALSE(UIPackage::IsLoaded("Shop"));
  UIPackage* pkg = UIPackage::AddPackage("Shop", Files());
  ASSERT_TRUE(pkg);
  EXPECT_TRUE(UIPackage::IsLoaded("Shop"));
  EXPECT_EQ(asked["bg.png!a"], 1);  // the optional alpha picture was asked for
  auto main = UIPackage::CreateObject("Shop", "兑换_主界面_竖屏");
  ASSERT_TRUE(main && main->asCom());
  GComponent* com = main->asCom();
  EXPECT_EQ(com->numChildren(), 4);
  EXPECT_FALSE(com->opaque());
  EXPECT_EQ(main->resourceURL(), "ui://Shop/兑换_主界面_竖屏");
  GButton* card = com->GetChild("card")->asButton();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->x(), 10);
  EXPECT_EQ(card->width(), 200);  // the item's authored size
  EXPECT_EQ(card->text(), "AD +1");
  EXPECT_EQ(card->resourceURL(), "ui://Shop/Card");
  EXPECT_EQ(com->GetChildByPath("card.bg")->asImage()->nineSlice().left, 2);
  EXPECT_TRUE(com->GetChildByPath("card.icon")->asLoader()->hasPicture());
  // Value 25 of max 100 over a bar 100 wide gives 25. The value is written on the nested instance
  // and the max on the item, so both have to be in place when the fill is sized.
  EXPECT_FLOAT_EQ(com->GetChildByPath("bar.bar")->width(), 25);
  EXPECT_EQ(com->GetChild("tips")->asRichTextField()->shownText(), "hot");
  EXPECT_EQ(com->GetChild("tips")->asTextField()->shadowOffset().y, 3);
  EXPECT_EQ(com->GetChild("tips")->asTextField()->shadowColor(), render::Color::Rgba(0x10, 0x20, 0x30));
  auto guide = UIPackage::CreateObject("Shop", "Guide");
  ASSERT_TRUE(guide && guide->asCom()->mask());
  EXPECT_EQ(guide->asCom()->mask()->name(), "hole");
  EXPECT_TRUE(guide->asCom()->reversedMask());
  card->titleField()->SetVar("val", "3");
  card->titleField()->ApplyVars();
  EXPECT_EQ(card->titleField()->shownText(), "AD +1");  // the title set replaced the authored text
  // A second card made straight from its URL shows the authored text with its default filled in,
  // since vars is on in the description. The title given to the first card has not changed the
  // item they share.
  auto fresh = UIPackage::CreateObjectFromURL("ui://Shop/Card");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->asButton()->titleField()->shownText(), "1 left");

  EXPECT_TRUE(UIPackage::GetItemByURL("ui://Shop/bg"));
  EXPECT_EQ(UIPackage::GetItemByURL("ui://Shop/nothing"), nullptr);
  EXPECT_EQ(UIPackage::GetItemByURL("ui://Other/bg"), nullptr);

  std::vector<std::string> errors;
  // Subscribed after the URL lookups above, so their null answers do not enter the count. The two
  // failed creations, an unknown item and a URL without an item name, must log one error each.
  logHandle = Debug::Subscribe([&](const std::string& text, const std::string&, LogType type) {
    if (type == LogType::Error) errors.push_back(text);
  });
  EXPECT_EQ(UIPackage::CreateObject("Shop", "nothing"), nullptr);
  EXPECT_EQ(UIPackage::CreateObjectFromURL("ui://Shop"), nullptr);
  EXPECT_EQ(errors.size(), 2u);

  // This copy of the pointer is taken while the package is still loaded, as pkg must not be used
  // after RemovePackage.
  auto texture = pkg->GetItem("bg")->texture;
  EXPECT_TRUE(UIPackage::RemovePackage("Shop"));
  EXPECT_FALSE(UIPackage::IsLoaded("Shop"));
  EXPECT_EQ(UIPackage::CreateObject("Shop", "Card"), nullptr);
  // Nodes keep their picture alive after the package is gone, so both trees with cards have to go
  // before the count can fall to 1, the local copy. The guide may stay, since it is made of
  // graphs. The raw pointers com and card are dead from here on.
  main.reset();
  fresh.reset();
  EXPECT_EQ(texture.use_count(), 1);  // the package and its nodes let the picture go
}

TEST_F(PackageTest, AlphaPictureAndRegisteredSources) {
  // The picture bg.png is itself fully opaque, so an alpha of 64 in the loaded texture can only
  // come from this second picture. Byte 3 is the alpha of the first pixel, as the pixels are
  // stored as RGBA.
  files["bg.png!a"] = Png(8, 8, 64, 64, 64);
  // A registered source lets AddPackage work from the name alone. A name with neither a source nor
  // a load function answers null.
  UIPackage::RegisterSource("Shop", Files());
  ASSERT_TRUE(UIPackage::AddPackage("Shop"));
  EXPECT_EQ(uint8_t(UIPackage::GetItemByURL("ui://Shop/bg")->texture->pixels()[3]), 64);
  EXPECT_EQ(UIPackage::AddPackage("Nowhere"), nullptr);
}

// Notes how many children exist when OnConstructed runs. The starting value of -1 tells a call
// that never came from one that came too early and saw 0.
class Card : public GButton {
 public:
  void OnConstructed() override { childrenAtConstruction = numChildren(); }
  int childrenAtConstruction = -1;
};

TEST_F(PackageTest, CustomClassesAreBuiltAfterTheirChildren) {
  // The factory and the hook are set before the package is loaded, and still apply to a card
  // nested in another component, not just to one created directly.
  UIPackage::SetClassFactory("ui://Shop/Card", [] { return std::make_shared<Card>(); });
  int hooked = 0;
  UIPackage::SetConstructHook("ui://Shop/Card", [&](GComponent* c) {
    EXPECT_TRUE(c->GetChild("title"));
    ++hooked;
  });
  ASSERT_TRUE(UIPackage::AddPackage("Shop", Files()));
  auto main = UIPackage::CreateObject("Shop", "兑换_主界面_竖屏");
  auto* card = dynamic_cast<Card*>(main->asCom()->GetChild("card"));  // a nested instance
  ASSERT_TRUE(card);
  // The three are bg, title and icon from the description, so the children were in place before
  // OnConstructed ran. The hook likewise finds the title, and runs once for the one card on the
  // screen.
  EXPECT_EQ(card->childrenAtConstruction, 3);
  EXPECT_EQ(hooked, 1);
}

TEST_F(PackageTest, SchemaErrorsNameTheFileAndPath) {
  // Just a.png exists for the checker, so b.png is reported missing while the other rows can use
  // a.png without a second error.
  auto has = [](const std::string& f) { return f == "a.png"; };
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {"{", "p.json: $: not valid JSON"},
      {R"({"items": {}})", "p.json: $.items: expected an object of items"},
      {R"({"designSize": [0, 5], "items": {"a": {"type": "image", "file": "a.png"}}})",
       "p.json: $.designSize: expected an array of 2 positive numbers"},
      {R"({"items": {"a": {"type": "image", "file": "b.png"}}})", "p.json: $.items.a.file: missing picture 'b.png'"},
      {R"({"items": {"a": {"type": "sound"}}})", "p.json: $.items.a.type: expected \"image\" or \"component\""},
      {R"({"name": "P", "items": {"c": {"type": "component", "children": [{"type": "image", "src": "ui://P/x"}]}}})",
       "p.json: $.items.c.children[0].src: unknown item 'ui://P/x'"},
      {R"({"items": {"c": {"type": "component", "children": [{"type": "text", "color": "red"}]}}})",
       "p.json: $.items.c.children[0].color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
      {R"({"items": {"c": {"type": "component", "children": [{"type": "component", "src": "d"}]},
                     "d": {"type": "component", "children": [{"type": "component", "src": "c"}]}}})",
       "p.json: $.items.c: components nest in a cycle: c > d > c"},
      {R"({"items": {"c": {"type": "component", "children": [{"type": "graph", "name": "g", "relations": [{"target": "zz", "types": ["width"]}]}]}}})",
       "p.json: $.items.c.children[0].relations[0].target: no sibling named 'zz'"},
      {R"({"items": {"c": {"type": "component", "children": [{"type": "graph", "name": "g", "relations": [{"types": ["spin"]}]}]}}})",
       "p.json: $.items.c.children[0].relations[0].types: unknown relation \"spin\""},
      {R"({"items": {"c": {"type": "component", "kind": "slider"}}})",
       "p.json: $.items.c.kind: expected \"component\", \"button\", \"label\" or \"progress\""},
      {R"({"items": {"a": {"type": "image", "file": "a.png"}, "b": {"type": "component"},
                     "a": {"type": "image", "file": "a.png"}}})",
       "p.json: $.items.a: duplicate item name 'a'"},
      {R"({"items": {"c": {"type": "component", "children": [{"type": "graph", "name": "标题"}, {"type": "graph"},
                     {"type": "graph"}, {"type": "text", "name": "标题"}]}}})",
       "p.json: $.items.c.children[3].name: duplicate child name '标题' (also children[0])"},
      {R"({"items": {"c": {"type": "component", "mask": "m", "children": [{"type": "graph", "name": "n"}]}}})",
       "p.json: $.items.c.mask: expected the name of a child"},
      {R"({"items": {"c": {"type": "component", "children": [{"type": "list", "scrollBar": 1}]}}})",
       "p.json: $.items.c.children[0].scrollBar: expected true or false"},
      {R"({"items": {"c": {"type": "component", "children": [{"type": "loader", "fill": "#FF0000"}]}}})",
       "p.json: $.items.c.children[0].fill: expected \"none\", \"scale\" or \"stretch\""},
  };
  // A loader's fill is a fit, a graph's a colour.
  EXPECT_TRUE(UIPackage::Check(R"({"items": {"c": {"type": "component", "children": [{"type": "loader", "fill":
      "stretch"}, {"type": "graph", "fill": "#FF3030"}]}}})",
                               has, "p.json")
                  .empty());
  // Each description has a single fault and must give a single message. The cycle of c and d is
  // therefore reported once, at c, with the way round spelled out, and not again at d. Child paths
  // use the index from 0, so the fourth child is children[3].
  for (const auto& c : cases) {
    auto errors = UIPackage::Check(c.json, has, "p.json");
    ASSERT_EQ(errors.size(), 1u) << c.json << (errors.empty() ? "" : "\n" + errors[0]);
    EXPECT_EQ(errors[0], c.error);
  }
  // A refused package stays unloaded.
  files["package.json"] = R"({"items": {"a": {"type": "image", "file": "gone.png"}}})";
  // The same fault that Check reports makes AddPackage answer null: the file map has no gone.png.
  EXPECT_EQ(UIPackage::AddPackage("Shop", Files()), nullptr);
  EXPECT_FALSE(UIPackage::IsLoaded("Shop"));
}

}  // namespace

namespace {

using namespace engine;
using namespace engine::ui;

// The gears leave gaps on purpose: dot has no position for off, and label has no text for red and
// a size for on alone. A page without a value leaves the property as it is. The width relation
// names no target and so follows the panel itself.
const char* kTabs = R"({"name": "Tabs", "items": {
  "Panel": {"type": "component", "size": [300, 100],
    "controllers": [{"name": "state", "pages": ["off", "on", "red"], "selected": 0}],
    "children": [
      {"type": "graph", "name": "dot", "size": [10, 10], "fill": "#FFFFFF",
       "gears": {"display": {"controller": "state", "pages": ["on", "red"]},
                 "xy": {"controller": "state", "values": {"on": [50, 0], "red": [90, 0]}},
                 "color": {"controller": "state", "values": {"red": "#FF0000"}}}},
      {"type": "text", "name": "label", "text": "Off", "size": [100, 30], "relations": [{"types": ["width"]}],
       "gears": {"text": {"controller": "state", "values": {"off": "Off", "on": "On"}},
                 "size": {"controller": "state", "values": {"on": [120, 40]}}}}
    ]}}})";

class ControllerTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A failed load leaves pkg null without stopping here, so a test that needs the package
    // asserts it first.
    pkg = UIPackage::AddPackage("Tabs", [](const std::string& f, const std::string&) -> std::shared_ptr<Asset> {
      if (f != "package.json") return nullptr;
      auto a = std::make_shared<Asset>();
      a->bytes = kTabs;
      return a;
    });
  }
  void TearDown() override {
    UIPackage::RemoveAllPackages();
    UiTest::TearDown();
  }
  UIPackage* pkg = nullptr;
};

TEST_F(ControllerTest, PagesDriveGearsAndCodeSetValuesStand) {
  ASSERT_TRUE(pkg);
  auto panel = UIPackage::CreateObject("Tabs", "Panel");
  GComponent* com = panel->asCom();
  Controller* state = com->GetController("state");
  ASSERT_TRUE(state);
  EXPECT_EQ(com->numControllers(), 1);
  GObject* dot = com->GetChild("dot");
  GObject* label = com->GetChild("label");
  EXPECT_FALSE(dot->visible());  // applied once at build: page "off"
  EXPECT_EQ(label->text(), "Off");

  int changes = 0;
  state->onChanged.Add([&](EventContext&) { ++changes; });
  struct Step {
    std::function<void()> act;
    int index;
    bool dotVisible;
    float dotX;
    const char* label;
  } steps[] = {
      {[&] { state->SetSelectedPage("on"); }, 1, true, 50, "On"},
      {[&] { state->SetSelectedPage("nothing"); }, 1, true, 50, "On"},  // unknown: no change, no error
      {[&] { state->SetSelectedIndex(7); }, 1, true, 50, "On"},
      {[&] { state->SetSelectedIndex(2); }, 2, true, 90, "On"},  // "red" has no text value: kept
      {[&] { state->SetSelectedPage("off"); }, 0, false, 90, "Off"},
  };
  // The steps build on each other, so their order matters. Going back to off hides the dot but
  // leaves it at 90, the place red gave it, because off has no position of its own.
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].act();
    EXPECT_EQ(state->selectedIndex(), steps[i].index) << i;
    EXPECT_EQ(dot->visible(), steps[i].dotVisible) << i;
    EXPECT_EQ(dot->x(), steps[i].dotX) << i;
    EXPECT_EQ(label->text(), steps[i].label) << i;
  }
  // Five steps but three changes: the unknown page name and the index 7 leave the selection alone
  // and fire nothing.
  EXPECT_EQ(changes, 3);
  // The id of a page is its index as text, so red, the third page, is "2". An unknown name gives
  // an empty id.
  EXPECT_EQ(state->GetPageId("red"), "2");
  EXPECT_EQ(state->GetPageId("blue"), "");
  EXPECT_EQ(state->GetPageName(1), "on");
  // The controller is back on off, yet the fill stays red, since red is the one page with a colour
  // value.
  EXPECT_EQ(dot->asGraph()->fillColor(), render::Color::Rgba(255, 0, 0));

  // Values the code sets after a change stand until the next change.
  state->SetSelectedPage("on");
  label->SetText("code");
  dot->SetX(5);
  // Selecting the current page again does not run the gears. If it did, the text would go back to
  // On and x to 50.
  state->SetSelectedPage("on");  // the same page: no change
  EXPECT_EQ(label->text(), "code");
  EXPECT_EQ(dot->x(), 5);
  EXPECT_FLOAT_EQ(label->width(), 120);
  state->SetSelectedPage("off");
  EXPECT_EQ(label->text(), "Off");
  // The label keeps its width relation to the panel.
  com->SetWidth(400);
  // The size gear left the label at 120, and off has no size to change that. The panel then grows
  // from 300 to 400, and the relation adds those 100 to the current width, not to the authored
  // 100.
  EXPECT_FLOAT_EQ(label->width(), 220);
}

TEST_F(ControllerTest, GearsAreCheckedAgainstTheirControllers) {
  auto has = [](const std::string&) { return true; };
  struct Case {
    const char* gears;
    const char* error;
  } cases[] = {
      {R"({"display": {"controller": "nope", "pages": ["a"]}})",
       "$.items.c.children[0].gears.display.controller: unknown controller 'nope'"},
      {R"({"display": {"controller": "k", "pages": ["z"]}})",
       "$.items.c.children[0].gears.display.pages: unknown page \"z\" of controller 'k'"},
      {R"({"xy": {"controller": "k", "values": {"a": [1]}}})",
       "$.items.c.children[0].gears.xy.values.a: expected an array of 2 numbers"},
      {R"({"text": {"controller": "k", "values": {"q": "x"}}})",
       "$.items.c.children[0].gears.text.values.q: unknown page 'q' of controller 'k'"},
      {R"({"spin": {}})",
       "$.items.c.children[0].gears.spin: unknown gear (expected display, xy, size, text, icon or color)"},
  };
  for (const auto& c : cases) {
    // Each gear is put into the same small component, whose controller k has the pages a and b.
    // The closing part ends the child, the children array, the component, the items and the whole
    // object, in that order.
    std::string json =
        std::string(R"({"items": {"c": {"type": "component", "controllers": [{"name": "k", "pages": ["a", "b"]}],
      "children": [{"type": "graph", "gears": )") +
        c.gears + "}]}}}";
    auto errors = UIPackage::Check(json, has, "p.json");
    ASSERT_EQ(errors.size(), 1u) << c.gears;
    EXPECT_EQ(errors[0], std::string("p.json: ") + c.error);
  }
}

}  // namespace

namespace {

// The worked example of the package format passes the check.
TEST(PackageDocTest, TheWorkedExampleIsAValidPackage) {
  std::string readme = test::ReadAll(std::string(REEL_SOURCE_DIR) + "/engine/ui/README.md");
  size_t begin = readme.find("```json\n");
  ASSERT_NE(begin, std::string::npos);
  // Skips the opening fence: three backticks, the word json and the line break make 8 characters.
  // What follows up to the next fence is the description itself.
  begin += 8;
  size_t end = readme.find("```", begin);
  // Pictures named in the example need not exist on disk, as the function answers yes to each
  // name.
  auto errors =
      engine::ui::UIPackage::Check(readme.substr(begin, end - begin), [](const std::string&) { return true; });
  // The message after the macro is built only when the check fails, so errors[0] is not touched
  // while the list is empty.
  EXPECT_TRUE(errors.empty()) << errors[0];
}

}  // namespace
