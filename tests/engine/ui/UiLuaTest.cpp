// The toolkit from Lua: building a tree, events taking Lua functions, injected touches, and the
// clear error on a disposed node.
#include <filesystem>

#include "UiFixture.h"
#include "engine/ui/UIPackage.h"
#include "support/TempDir.h"
#include "engine/input/InputLua.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/State.h"
#include "engine/render/RenderLua.h"
#include "engine/ui/UiLua.h"

namespace {

using namespace engine;

// Every test gets its own API table and Lua state. L is declared after api, so it is destroyed
// first, while the API it was installed from still exists.
class UiLuaTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The four registrations fill api and Install then hands the finished set to L. Scripts reach
    // them through the global host, as host.engine and host.ui.
    lua::RegisterEngineLua(api);
    render::RegisterRenderLua(api);
    RegisterInputLua(api);
    ui::RegisterUiLua(api);
    api.Install(L);
  }
  lua::Api api;
  lua::State L;
};

TEST_F(UiLuaTest, ScriptsBuildTreesListenAndTouch) {
  // Results are left in Lua globals, because locals end with the chunk and the checks below run as
  // separate DoString calls. The button covers x 10 to 110 and y 20 to 60 of the dialog, so a
  // touch that begins and ends at (50, 30) is a click on it.
  L.DoString(R"(
    local ui = host.ui
    local root = ui.GRoot.inst
    local dialog = ui.GComponent.New()
    dialog.name = "兑换_主界面_竖屏"
    dialog:SetSize(400, 400)
    local btn = ui.GButton.New()
    btn.name = "ok"
    btn:SetPosition(10, 20)
    btn:SetSize(100, 40)
    btn.title = "AD +1"
    dialog:AddChild(btn)
    local text = ui.GTextField.New()
    text.name = "title"
    text.text = "[color=#FF0000]{val=1}[/color] left"
    text:SetVar("val", "3")
    text:ApplyVars()
    dialog:AddChild(text)
    root:AddChild(dialog)
    clicks = {}
    btn.onClick:Add(function(ctx) clicks[#clicks + 1] = "btn:" .. ctx.sender.name end)
    dialog.onClick:Set(function(ctx) clicks[#clicks + 1] = "dialog:" .. ctx.initiator.name end)
    root:Touch(host.engine.TouchPhase.Began, 50, 30)
    root:Touch(host.engine.TouchPhase.Ended, 50, 30)
    found = root:GetChild("兑换_主界面_竖屏"):GetChild("ok"):asButton()
    shown = text.shownText
    notButton = text:asButton()
    foundText = found.text
    local c = dialog:AddController("state", {"off", "on"})
    c.selectedPage = "on"
    c.selectedPage = "bogus"
    page = dialog:GetController("state").selectedIndex
    dialog:Dispose()
  )");
  // The click runs the button's listener first and then bubbles to the dialog. There ctx.initiator
  // still names the button where it started, hence "dialog:ok" and not the dialog's own name.
  EXPECT_EQ(L.DoString("return table.concat(clicks, ',')")[0].ToString(), "btn:ok,dialog:ok");
  EXPECT_EQ(L.DoString("return foundText")[0].ToString(), "AD +1");
  // The colour tags are stripped from the shown text, and the variable set to 3 replaces the
  // default 1 written in the template.
  EXPECT_EQ(L.DoString("return shown")[0].ToString(), "3 left");
  // Pages count from zero: "off" is 0 and "on" is 1. Choosing the unknown page "bogus" leaves the
  // selection where it was.
  EXPECT_EQ(L.DoString("return page")[0].As<int>(), 1);
  // A cast to the wrong kind gives nil, not an error, so scripts can test a node's type with it.
  EXPECT_TRUE(L.DoString("return notButton == nil")[0].As<bool>());
  // Dispose also takes the dialog out of the root.
  EXPECT_EQ(ui::GRoot::inst()->numChildren(), 0);
  // A disposed node raises the binding's error; a bad colour is refused.
  EXPECT_THROW(L.DoString("return found.text"), lua::LuaError);
  EXPECT_THROW(L.DoString("host.ui.GGraph.New():DrawRect(1, 1, 0, '#FFFFFF', 'black')"), lua::LuaError);
}

TEST_F(UiLuaTest, AFailingListenerDoesNotStopTheOthers) {
  // The first listener raises an error on purpose; the second must still run for the same click.
  // The touches go in through the engine's input here, not through root:Touch, and a frame is run
  // before the result is read.
  L.DoString(R"(
    local b = host.ui.GButton.New()
    b:SetSize(50, 50)
    host.ui.GRoot.inst:AddChild(b)
    ran = false
    b.onClick:Add(function() error("boom") end)
    b.onClick:Add(function() ran = true end)
    host.engine.Input.Touch(host.engine.TouchPhase.Began, 10, 10)
    host.engine.Input.Touch(host.engine.TouchPhase.Ended, 10, 10)
  )");
  Frames(1);
  EXPECT_TRUE(L.DoString("return ran")[0].As<bool>());
}

TEST_F(UiLuaTest, ScriptsTweenNodes) {
  // The node is not added to any parent, so this also shows that a tween runs on a node outside
  // the tree. The ten frames below have to cover its 0.1 seconds, and the completion function must
  // have run by then.
  L.DoString(R"(
    node = host.ui.GObject.New()
    done = false
    node:TweenFade(0, 0.1, host.ui.Ease.Linear, function() done = true end)
  )");
  Frames(10);
  EXPECT_TRUE(L.DoString("return done and node.alpha == 0")[0].As<bool>());
}

TEST_F(UiLuaTest, ScriptsLoadPackagesAndExtendItems) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "Shop");
  test::WriteAll(dir / "Shop/package.json", R"({"items": {
    "Card": {"type": "component", "kind": "button", "size": [80, 30], "children": [
      {"type": "text", "name": "title", "text": "card"}]}}})");
  // The extension is registered before its package is loaded and runs when CreateObject builds the
  // card. The children exist by then, since it reads the title's text "card" and stores
  // "extended:card" in data.
  L.DoString(R"(
    local P = host.ui.UIPackage
    P.SetExtension("ui://Shop/Card", function(node) node.data = "extended:" .. node:GetChild("title").text end)
    ok = P.AddPackageFromFolder(")" +
             (dir / "Shop") + R"(")
    card = P.CreateObject("Shop", "Card")
    missing = P.CreateObjectFromURL("ui://Shop/Nothing")
  )");
  EXPECT_TRUE(L.DoString("return ok")[0].As<bool>());
  EXPECT_EQ(L.DoString("return card.data")[0].ToString(), "extended:card");
  // The cast works because the item's kind is "button", and the width comes from the first number
  // of its size, [80, 30].
  EXPECT_EQ(L.DoString("return card:asButton().width")[0].As<double>(), 80);
  // An unknown item in a loaded package gives nil without raising an error.
  EXPECT_TRUE(L.DoString("return missing == nil and host.ui.UIPackage.IsLoaded('Shop')")[0].As<bool>());
  // UIPackage holds packages and extensions, not the fixture, so they are dropped here, while L,
  // which owns the extension's function, is still alive.
  ui::UIPackage::RemoveAllPackages();
  ui::UIPackage::ClearExtensions();
}

TEST_F(UiLuaTest, ScriptsUseMasksScrollBarsCompositionAndLoaderPlaceholders) {
  // The reversed mask makes the window a hole in the overlay, from 50 to 90 on both axes. The
  // point (60, 60) falls into the hole, and (10, 10) hits the modal overlay around it.
  L.DoString(R"(
    local ui = host.ui
    local overlay = ui.GComponent.New()
    overlay:SetSize(200, 200)
    overlay.modal = true
    local window = ui.GGraph.New()
    window:SetPosition(50, 50)
    window:SetSize(40, 40)
    overlay:AddChild(window)
    overlay:SetMask(window, true)
    ui.GRoot.inst:AddChild(overlay)
    inWindow = ui.GRoot.inst:HitTestAt(host.engine.Vector2.New(60, 60))
    outside = ui.GRoot.inst:HitTestAt(host.engine.Vector2.New(10, 10))
    reversed = overlay.reversedMask and overlay.mask == window
    local list = ui.GList.New()
    list.scrollBar = true
    bar = list.scrollBar
    local input = ui.GTextInput.New()
    input.composition = "ni"
    composing = input.composition
    local loader = ui.GLoader.New()
    loader.placeholder = "ui://Nope/wait"
    ui.GLoader.SetDefaultPlaceholder("")
    placeholder = loader.placeholder
    ease = ui.Ease.OutBounce ~= nil and ui.Ease.InCirc ~= nil
    local renderers = overlay:GetRendererList()
    window.displayObjectName = "window"
    names = #renderers .. ":" .. renderers[1].kindName .. ":" .. window.displayObjectName .. ":" .. overlay.displayObjectName
  )");
  // The overlay has one renderer, its child window. A display object name that was set is returned
  // as given, and one left alone falls back to the class name, as GComponent for the overlay.
  EXPECT_EQ(L.DoString("return names")[0].ToString(), "1:GGraph:window:GComponent");
  EXPECT_TRUE(L.DoString("return inWindow == nil or inWindow ~= outside")[0].As<bool>());
  EXPECT_TRUE(L.DoString("return outside ~= nil and outside.width == 200")[0].As<bool>());
  EXPECT_TRUE(L.DoString("return reversed and bar and ease")[0].As<bool>());
  EXPECT_EQ(L.DoString("return composing")[0].ToString(), "ni");
  // Clearing the default placeholder does not touch the one this loader was given itself.
  EXPECT_EQ(L.DoString("return placeholder")[0].ToString(), "ui://Nope/wait");
}

}  // namespace
