// The classic UI from Lua: building a screen, listening to taps and drags, animation, copies and
// delayed destruction, and nil objects refused without a crash.
#include "ClassicFixture.h"
#include "engine/classic_ui/ClassicLua.h"
#include "engine/image/Texture2D.h"
#include "engine/input/InputLua.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/State.h"
#include "engine/render/RenderLua.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;

// Runs Lua scripts against the engine, render, input and classic UI bindings, then checks from C++
// what the scripts left behind. Each test starts with one long script that builds a screen under
// the global canvas and stores results and callback counters in Lua globals. The C++ side then
// supplies touches, typed text and frames, which run the script's listeners, and reads the globals
// back through short DoString calls. The fixture fills the api with bindings before installing it
// into the state, and closes the state before its base is torn down.
class ClassicLuaTest : public test::ClassicTest {
 protected:
  // The base set-up runs first, then the four Register calls fill api, and only then does Install
  // expose it to L. A binding group registered after Install would come too late for that call.
  void SetUp() override {
    ClassicTest::SetUp();
    lua::RegisterEngineLua(api);
    render::RegisterRenderLua(api);
    RegisterInputLua(api);
    classic::RegisterClassicLua(api);
    api.Install(L);
    L.SetGlobal("canvas", canvasObject);
  }
  // Script globals hold components whose listeners hold script functions: closing the state
  // breaks that cycle, as disposing the Lua world does in the game.
  void TearDown() override {
    L.Close();
    ClassicTest::TearDown();
  }
  // Declared before L, so C++ destroys it after L: the table of bindings outlives the state they
  // were installed into.
  lua::Api api;
  lua::State L;
};

TEST_F(ClassicLuaTest, ScriptsBuildScreensAndTakeTouches) {
  // Values checked later are assigned without "local" on purpose: a local ends with its chunk,
  // while each DoString below is a new chunk that sees only globals.
  L.DoString(R"(
    local C = host.classic
    local E = host.engine
    local function node(name, parent, w, h, x, y)
      local go = E.GameObject.Create(name, parent)
      local rt = C.RectTransform.Add(go)
      rt.sizeDelta = E.Vector2.New(w, h)
      rt.anchoredPosition = E.Vector2.New(x, y)
      return go, rt
    end
    local panel = node("panel", canvas, 200, 200, 0, 0)
    local img = C.Image.Add(panel)
    img.color = "#336699"
    img.type = C.ImageType.Filled
    img.fillAmount = 0.5
    fill = img.fillAmount
    local btn = C.Button.Add(panel)
    clicks = 0
    btn.onClick:AddListener(function() clicks = clicks + 1 end)
    drags = {}
    local pl = C.PointerListener.Add(panel)
    pl:On(C.PointerEventType.Drag, function(pos, delta, id) drags[#drags + 1] = delta.x end)
    local label = node("label", panel, 200, 40, 0, 0)
    local text = C.Text.Add(label)
    text.text = "Hi"
    text.fontSize = 30
    rects = #text:CharacterRects()
    local slider = C.Slider.Add(panel)
    slider:SetRange(0, 4)
    slider.value = 9
    sliderValue = slider.value
    local local_pt = C.RectTransform.Get(panel):ScreenPointToLocalPoint(E.Vector2.New(140, 150))
    lx, ly = local_pt.x, local_pt.y
    missing = C.Image.Get(label)
    nothing = C.Image.Add(nil)
    copy = host.classic.Instantiate(panel, canvas)
    copyFill = C.Image.Get(copy).fillAmount
    C.RectTransform.Get(copy).anchoredPosition = E.Vector2.New(0, 250)  -- out of the way of the taps
    host.classic.Destroy(copy, 0.5)
    local anim = C.Animator.Add(panel)
    anim:SetControllerJson('{"states": [{"name": "a"}, {"name": "b"}], "transitions": [{"from": "a", "to": "b", "trigger": "t"}]}')
    entered = ""
    anim:AddStateHook("b", function(a, s) entered = s end, function(a, s, n) lastN = n end, function(a, s) end)
    anim:SetTrigger("t")
    panelObject = panel
  )");
  EXPECT_EQ(L.DoString("return fill")[0].As<double>(), 0.5);
  EXPECT_EQ(L.DoString("return rects")[0].As<int>(), 2);
  // The script wrote 9 into a slider ranged 0 to 4, so reading it back gives the clamped 4.
  EXPECT_EQ(L.DoString("return sliderValue")[0].As<double>(), 4);
  // The panel is centred at screen (120, 160) and a pixel is two units, with y pointing up in
  // local space: (140 − 120) · 2 = 40 and (160 − 150) · 2 = 20.
  EXPECT_NEAR(L.DoString("return lx")[0].As<double>(), 40, 1e-3);
  EXPECT_NEAR(L.DoString("return ly")[0].As<double>(), 20, 1e-3);
  // Get on an object lacking the component and Add on a nil object both hand back nil rather than
  // raising.
  EXPECT_TRUE(L.DoString("return missing == nil and nothing == nil")[0].As<bool>());
  EXPECT_EQ(L.DoString("return copyFill")[0].As<double>(), 0.5);
  // The 200-unit panel covers screen x 70 to 170 and y 110 to 210, so both gestures land on it.
  // The copy, moved up 250 units, ends at y 85.
  Tap(120, 160);
  Drag(100, 160, 160, 160, 3);
  // Still 1 after the drag, because a press that turned into a drag is not a click.
  EXPECT_EQ(L.DoString("return clicks")[0].As<int>(), 1);
  // 60 pixels in 3 moves give 20 per event. The first move already counts as a drag, hence three
  // entries; the ".0" is how Lua prints a float.
  EXPECT_EQ(L.DoString("return table.concat(drags, ',')")[0].ToString(), "20.0,20.0,20.0");
  // The trigger took the animator from "a" to "b", and the hook's first callback received the name
  // of the state entered.
  EXPECT_EQ(L.DoString("return entered")[0].ToString(), "b");
  // 40 steps of 1/60 s make about 0.67 s, past the copy's 0.5 s delay.
  for (int i = 0; i < 40; ++i) app().Step(1.0 / 60);
  // The copy is gone after its delay: using it raises the binding's error.
  EXPECT_THROW(L.DoString("return copy.name"), lua::LuaError);
  // A colour string the binding cannot read raises a Lua error, unlike a bad colour in a template,
  // which is logged and skipped.
  EXPECT_THROW(L.DoString("host.classic.Image.Get(panelObject).color = 'blue'"), lua::LuaError);
}

TEST_F(ClassicLuaTest, ScriptsScrollTypeAnimateAndDraw) {
  L.DoString(R"(
    local C = host.classic
    local E = host.engine
    local function node(name, parent, w, h)
      local go = E.GameObject.Create(name, parent)
      C.RectTransform.Add(go):SetSize(w, h)
      return go
    end
    local view = node("view", canvas, 200, 200)
    C.Image.Add(view)
    C.RectMask.Add(view)
    local content = node("content", view, 600, 200)
    local scroll = C.ScrollRect.Add(view)
    scroll.content = C.RectTransform.Get(content)
    scroll.vertical = false
    local barObject = node("bar", canvas, 200, 20)
    local bar = C.Scrollbar.Add(barObject)
    scroll.horizontalScrollbar = bar
    scroll.horizontalNormalizedPosition = 0.25
    barValue = bar.value
    moved = C.RectTransform.Get(content).anchoredPosition.x

    local field = node("field", canvas, 100, 40)
    C.RectTransform.Get(field).anchoredPosition = E.Vector2.New(0, 250)
    C.Image.Add(field)
    local input = C.InputField.Add(field)
    input.characterLimit = 3
    edits = {}
    input.onValueChanged:AddListener(function(t) edits[#edits + 1] = t end)
    input:ActivateInputField()
    focused = input.isFocused
    inputObject = input

    local trigger = C.EventTrigger.Add(view)
    downs = 0
    trigger:AddListener(C.PointerEventType.Down, function(pos) downs = downs + 1 end)

    local sprite = C.Sprite.New(nil, 0, 0, 1, 1)
    local font = C.SpriteFont.New(sprite.texture, 10)
    local ch = C.CharacterInfo.New()
    ch.index = 65
    ch.maxX, ch.maxY, ch.advance = 10, 10, 12
    font:SetCharacter(ch)
    local label = node("label", canvas, 100, 40)
    local text = C.Text.Add(label)
    text.spriteFont = font
    text.text = "AA"
    advance = text:CharacterAdvance(65)
    C.Canvas.Add(label).overrideSorting = true
    C.Canvas.Get(label).sortingOrder = 4

    local g = C.Gradient.New()
    g:SetKeys({0, 1}, {"#FF0000", "#0000FF"})
    mid = g:Evaluate(0.5)
    C.MeshEffect.Add(label, function(mesh)
      for i = 0, mesh.vertexCount - 1 do mesh:SetColor(i, "#00FF00") end
    end)

    local curtain = node("curtain", canvas, 10, 10)
    local track = C.TrackAnimation.Add(curtain)
    track:AddClip("open", C.AnimationClip.FromJson('{"curves": [{"property": "localScale.x", "keys": [[0, 1], [0.5, 0]]}]}'))
    finished = ""
    track.onComplete:AddListener(function(name) finished = name end)
    track:SetAnimation(0, "open", false)
    curtainObject = curtain
  )");
  // The script moved the scroll view, not the bar: the linked scrollbar takes over the new
  // position.
  EXPECT_NEAR(L.DoString("return barValue")[0].As<double>(), 0.25, 1e-5);
  // 600 units of content centred on a 200-unit view start at 0.5; 0.25 moves it 100 units right.
  EXPECT_NEAR(L.DoString("return moved")[0].As<double>(), 100, 1e-3);
  EXPECT_TRUE(L.DoString("return focused")[0].As<bool>());
  // Typed text reaches the focused field on the next frame, so the step must come before the
  // checks. The limit of 3 drops the "d".
  Input::Type("abcd");
  Frames(1);
  EXPECT_EQ(L.DoString("return inputObject.text")[0].ToString(), "abc");
  // One entry, not "a,ab,abc": characters typed before the same frame are reported as a single
  // change.
  EXPECT_EQ(L.DoString("return table.concat(edits, ',')")[0].ToString(), "abc");
  Tap(80, 120);  // inside the view, off the label
  EXPECT_EQ(L.DoString("return downs")[0].As<int>(), 1);
  // The advance of 12 is given for a font of size 10, so at text size 24 it scales to 28.8.
  EXPECT_NEAR(L.DoString("return advance")[0].As<double>(), 12 * 24 / 10.0, 1e-4);  // default size 24
  // Halfway between the keys red and blue are each 127.5, which rounds up to 128, hex 80.
  EXPECT_EQ(L.DoString("return mid")[0].ToString(), "#800080");
  // Runs about 0.67 s, beyond the clip's last key at 0.5 s, so the unlooped track completes.
  for (int i = 0; i < 40; ++i) app().Step(1.0 / 60);
  EXPECT_EQ(L.DoString("return finished")[0].ToString(), "open");
  // After completion the scale stays at the last key's value instead of returning to 1.
  EXPECT_EQ(L.DoString("return curtainObject.transform.localScale.x")[0].As<double>(), 0);
  // The label's own canvas sorts above the rest; its mesh effect turned it green.
  auto shot = Shot();
  ASSERT_TRUE(shot);
  bool green = false;
  // Scans the label's whole area, 100 by 40 units around the centre, and stops at the first opaque
  // pure green pixel, so the check does not depend on where the glyphs fall.
  for (int x = 95; x < 145 && !green; ++x)
    for (int y = 150; y < 170 && !green; ++y) green = shot->GetPixel(x, y) == 0x00FF00FFu;
  EXPECT_TRUE(green);
}

}  // namespace
