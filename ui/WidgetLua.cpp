/*
 * Describes the UI widgets to the scripting API: sprite fonts, fitting texts, the carousel, page
 * views, counters, progress bars and input controls. RegisterWidgetLua is the entry point and
 * hands the same Api object to one function per group, each of which adds its classes with their
 * fields, methods and descriptions. Component classes pass through uilua::AddGet, while
 * SlotRollCtrl, which scripts create themselves and attach to an animator state, does not. Lambdas
 * adapt the calls whose C++ form does not fit a script, such as progress bar sections passed as
 * tables.
 */
#include "ui/WidgetLua.h"

#include <optional>
#include <vector>

#include "engine/lua/Api.h"
#include "engine/lua/LuaRef.h"
#include "ui/AutoScaleText.h"
#include "ui/CheckNameLengthScript.h"
#include "ui/CircleList.h"
#include "ui/ComponentLua.h"
#include "ui/GradientEx.h"
#include "ui/HallGamesJpRun.h"
#include "ui/PageView.h"
#include "ui/SlotRollCtrl.h"
#include "ui/TextTool.h"
#include "ui/ProgressBars.h"
#include "ui/SliderControl.h"
#include "ui/UIButton.h"

namespace {

// The numbers of a Lua array; nothing for nil or a non-table.
std::optional<std::vector<float>> Floats(const engine::lua::LuaRef& t) {
  // Nil, and anything else that is not a table, gives no value at all, which differs from an empty
  // table: that one gives an empty vector. RegisterBars relies on the difference to tell "not
  // passed" from "passed but empty".
  if (!t.IsTable()) return std::nullopt;
  std::vector<float> out;
  // Lua arrays start at 1, so the index runs from 1 up to and including the length. For an empty
  // table the body does not run.
  for (size_t i = 1; i <= t.Length(); ++i) {
    engine::lua::LuaRef v = t.Get(static_cast<int>(i));
    // An element that is not a number becomes 0 instead of being skipped, so the later ones keep
    // their positions: {0.2, "x", 0.5} gives 0.2, 0, 0.5. The test is on the element's type, so a
    // string of digits also counts as 0.
    out.push_back(v.type() == engine::lua::Type::Number ? v.As<float>() : 0.f);
  }
  return out;
}

// Binds the two progress bars. The aliases B and C are local to the function, which is why the
// other functions here can reuse such letters for different classes.
void RegisterBars(engine::lua::Api& api) {
  using B = UINonLinearProgressBar;
  // Init takes the upper boundaries of the sections, whereas values and realValues hold widths.
  // Boundaries 100 and 300 therefore stand for widths of 100 and 200 value units. Refresh works
  // out the fraction for a value, FillBar shows that fraction, and SetProgressValue takes a
  // fraction as it is, without the section mapping.
  uilua::AddGet<B>(api.Class<B>("UINonLinearProgressBar",
                                "A sectioned progress bar: sections of given fractions, each over its own range "
                                "of values, shown on a filled image.")
                       .Base<engine::Behaviour>())
      .Field("m_sections", &B::m_sections, "Number of sections.")
      .Field("splits", &B::splits, "Each section's fraction of the bar.")
      .Field("values", &B::values, "Each section's width as a fraction of the maximum.")
      .Field("realValues", &B::realValues, "Each section's width in value units.")
      .Field("realBarValue", &B::realBarValue, "The last fraction shown.")
      .Field("num", &B::num, "Not read.")
      .Field("m_testBarValue", &B::m_testBarValue, "Not read.")
      .Field("m_img_progressbar", &B::m_img_progressbar, "The filled image.")
      .Method("Init",
              [](B& b, float maxValue, const engine::lua::LuaRef& valueTab, const engine::lua::LuaRef& splitsTab) {
                // The converted tables are kept in locals because Init receives raw pointers into
                // them. They end with this lambda, so Init may use the pointers only during the
                // call and has to copy what it wants to keep.
                auto values = Floats(valueTab);
                auto splits = Floats(splitsTab);
                // A table that was not passed becomes a null pointer, while an empty table becomes
                // a pointer to an empty vector. For valueTab, null is the way to keep the present
                // widths and change only the fractions.
                b.Init(maxValue, values ? &*values : nullptr, splits ? &*splits : nullptr);
              },
              "Sets the sections: fractions splitsTab and ascending upper boundaries valueTable (nil keeps the "
              "widths); bad input is logged and the old sections kept.",
              {"maxValue", "valueTable", "splitsTab"})
      .Method("Refresh", &B::Refresh, "The bar's fraction for a value, in [0, 1].", {"currValue"})
      .Method("FillBar", &B::FillBar, "Fills the image to Refresh(cur).", {"cur"})
      .Method("SetProgressValue", &B::SetProgressValue, "Fills the image to amount.", {"amount"});
  using C = UICircleProgressBar;
  // There is no method to call: the head is placed anew every frame, so a script sets the two
  // fields and then just changes the fill of the image.
  uilua::AddGet<C>(api.Class<C>("UICircleProgressBar", "Places a head on the circle of a radial fill, every frame.")
                       .Base<engine::Behaviour>())
      .Field("img_Progressbar", &C::img_Progressbar, "The radially filled image.")
      .Field("rectEffect", &C::rectEffect, "The head.");
}

// Binds the name check, the sprite button, the snapping scrollbar and the gradient. Each enum is
// registered ahead of the class whose members use it; keep that order when adding one.
void RegisterControls(engine::lua::Api& api) {
  // The rule decides how soon a name is full. A Chinese character such as U+4E2D weighs 2 under
  // ASCII and Unicode but 3 under UTF8, while U+00E9 weighs 2 under ASCII, 1 under Unicode and 2
  // under UTF8.
  api.Enum<SplitType>(
      "SplitType", "How CheckNameLengthScript weighs characters.",
      {{"ASCII", SplitType::ASCII}, {"GB", SplitType::GB}, {"Unicode", SplitType::Unicode}, {"UTF8", SplitType::UTF8}});
  using N = CheckNameLengthScript;
  // Check changes the input itself, while GetSplitName and the static functions only return a
  // trimmed text. Eleven characters are enough for GetSplitName to look at: each weighs at least 1
  // under every rule, so no more than ten can fit into 10 units.
  uilua::AddGet<N>(api.Class<N>("CheckNameLengthScript",
                                "Trims the name typed into a text input to 10 weight units (characters are code "
                                "points).")
                       .Base<engine::Behaviour>())
      .Field("input", &N::input, "The text input.")
      .Field("m_SplitType", &N::m_SplitType, "The weighing rule.")
      .Method("Check", &N::Check, "Trims the input's text by m_SplitType.")
      .Method("GetSplitName", &N::GetSplitName, "The input's first 11 characters trimmed by the rule of type.",
              {"type"})
      .StaticMethod("SplitNameByASCII", &N::SplitNameByASCII, "Non-ASCII and \"?\" weigh 2, others 1.", {"text"})
      .StaticMethod("SplitNameByGB", &N::SplitNameByGB, "One-byte characters weigh 1, others 2.", {"text"})
      .StaticMethod("SplitNameByUnicode", &N::SplitNameByUnicode, "Characters above U+00FF weigh 2, others 1.",
                    {"text"})
      .StaticMethod("SplitNameByUTF8", &N::SplitNameByUTF8, "Characters weigh their UTF-8 bytes.", {"text"});

  using U = UIButton;
  // Two script names differ only in the case of their first letter. Interactable is the bare flag,
  // and writing it leaves the sprite as it is; interactable goes through SetInteractable, which
  // also swaps the sprite. RegistBtnEvent adds to the lists and does not replace, so registering
  // the same function twice makes it run twice.
  uilua::AddGet<U>(
      api.Class<U>("UIButton", "A button swapping its image's sprite: normal, pressed, disabled; four callback lists.")
          .Base<engine::Behaviour>())
      .Field("EventTrigger", &U::EventTrigger, "Not read.")
      .Field("Target", &U::Target, "The image whose sprite is swapped.")
      .Field("NormaleSprite", &U::NormaleSprite, "Sprite when up.")
      .Field("PressedSprite", &U::PressedSprite, "Sprite while held.")
      .Field("DisabledSprite", &U::DisabledSprite, "Sprite when not interactable.")
      .Field("Interactable", &U::Interactable, "Whether it takes touches (see interactable).")
      .Field("Isclick", &U::Isclick, "The pointer went down on it and has not been released.")
      .Property("interactable", &U::interactable, &U::SetInteractable,
                "Sets the flag and shows the normal or the disabled sprite.")
      .Method("RegistBtnEvent", &U::RegistBtnEvent, "Adds one callback to each list (nil adds nothing).",
              {"Enter()", "Exit()", "Down()", "Click()"});

  using S = SliderControl;
  // mTargetValue, mNeedMove and mMoveSpeed are the running state of a move. mMoveSpeed is the
  // velocity the smoothing carries along, not a setting for how fast the bar should go.
  // OnButtonClick takes a button number and not a position: 2 moves to one third.
  uilua::AddGet<S>(
      api.Class<S>("SliderControl", "A scrollbar snapping to quarters on release and to thirds from buttons, smoothly.")
          .Base<engine::Behaviour>())
      .Field("m_Scrollbar", &S::m_Scrollbar, "The scrollbar driven.")
      .Field("m_ScrollRect", &S::m_ScrollRect, "Its scroll view.")
      .Field("mTargetValue", &S::mTargetValue, "Where it is moving.")
      .Field("mNeedMove", &S::mNeedMove, "Whether it is moving.")
      .Field("mMoveSpeed", &S::mMoveSpeed, "The smoothing velocity.")
      .Method("OnButtonClick", &S::OnButtonClick, "1 to 4: moves to 0, a third, two thirds, 1.", {"value"});

  // Axis and blend mode are registered here because the GradientType and BlendMode properties of
  // GradientEx below exchange these values.
  api.Enum<TypeDir>("TypeDir", "Axis of GradientEx.",
                    {{"Horizontal", TypeDir::Horizontal}, {"Vertical", TypeDir::Vertical}});
  api.Enum<Blend>("Blend", "How GradientEx combines colours.",
                  {{"Override", Blend::Override}, {"Add", Blend::Add}, {"Multiply", Blend::Multiply}});
  using G = GradientEx;
  // These are properties and not fields, so a script's write runs the component's setter instead
  // of changing the member behind its back. Offset is subtracted: with 0.2, a vertex at 0.6 along
  // the gradient takes the colour found at 0.4.
  uilua::AddGet<G>(
      api.Class<G>("GradientEx", "Colours a graphic's vertices along a gradient.").Base<engine::Behaviour>())
      .Property("GradientType", &G::GradientType, &G::SetGradientType, "Horizontal or vertical.")
      .Property("BlendMode", &G::BlendMode, &G::SetBlendMode, "Override, Add or Multiply.")
      .Property("Offset", &G::Offset, &G::SetOffset, "Subtracted from each vertex's position along the gradient.")
      .Property("EffectGradient", &G::EffectGradient, &G::SetEffectGradient, "The colour gradient.");
}

}  // namespace

// Binds the jackpot counter and the animator state behaviour. Unlike the two functions in the
// unnamed namespace, this one has external linkage, so its name and signature must stay unique in
// the whole program.
void RegisterCounters(engine::lua::Api& api) {
  using J = HallGamesJpRun;
  uilua::AddGet<J>(api.Class<J>("HallGamesJpRun",
                                "The running jackpot counter: counts up from max bet x lines x rate by radom of it "
                                "over DrawTime, again and again.")
                       .Base<engine::Behaviour>())
      .Field("JpText", &J::JpText, "The text showing the count.")
      .Field("StartRun", &J::StartRun, "Not read.")
      .Field("targetValue", &J::targetValue, "The increment counted.")
      .Field("StartValue", &J::StartValue, "The base counted from.")
      .Field("lines", &J::lines, "Lines of the game.")
      .Field("rate", &J::rate, "Rate of the game.")
      .Field("radom", &J::radom, "Share of the base counted up.")
      .Field("DrawTime", &J::DrawTime, "Seconds of one count (0 or less: the value is shown, no count).")
      .Method("InitDate", &J::InitDate, "Starts counting for a max bet (the running count stops).", {"MaxBet"});

  using R = SlotRollCtrl;
  // A script makes one with New, fills in the chunk, table and function names, and then calls
  // AttachTo. New returns a shared pointer, which AttachTo depends on, so other ways of creating
  // the object must also put it under shared ownership.
  api.Class<R>("SlotRollCtrl",
               "A state behaviour calling the scripts' functions: startFun on entry, updateFun and updateFun2 on "
               "every loop of the state's animation, endFun on exit, each with the animated object's name.")
      .StaticMethod(
          "New", [] { return std::make_shared<R>(); }, "A new, unattached behaviour.")
      .Field("chunkName", &R::chunkName, "The chunk whose table holds the functions.")
      .Field("tableName", &R::tableName, "Dotted path of the table in the chunk.")
      .Field("startFun", &R::startFun, "Function called on entry.")
      .Field("updateFun", &R::updateFun, "Function called on every loop.")
      .Field("updateFun2", &R::updateFun2, "Second function called on every loop.")
      .Field("endFun", &R::endFun, "Function called on exit.")
      .Field("curTime", &R::curTime, "The state's position in its loop at the last update.")
      .Method("AttachTo",
              [](R& self, engine::classic::Animator* animator, const std::string& state) {
                // The null test comes first, so a nil animator gives false and AddBehaviour is not
                // reached. shared_from_this needs an object that a shared pointer already owns, as
                // New provides; the pointer passed on shares that ownership instead of starting a
                // second one.
                return animator != nullptr && animator->AddBehaviour(state, self.shared_from_this());
              },
              "Adds the behaviour to a state of an animator; false for an unknown state.", {"animator", "state"});
}

// Binds the page view and the component that shows its page number.
void RegisterPages(engine::lua::Api& api) {
  using P = PageView;
  // Positions are normalised scroll positions, so the distance given to testFuc is a place between
  // 0 and 1 and not a length. With pages at 0, 0.5 and 1, testFuc(0.6) settles on the page at 0.5,
  // which is 0.1 away against 0.4 for the last one. targethorizontal, stopMove and startTime are
  // the state of the easing, while smooting and sensitivity are its settings.
  uilua::AddGet<P>(api.Class<P>("PageView", "A paged horizontal scroll view that settles on the nearest page.")
                       .Base<engine::Behaviour>())
      .Field("rect", &P::rect, "The scroll view.")
      .Field("targethorizontal", &P::targethorizontal, "The position it eases to.")
      .Field("isDrag", &P::isDrag, "A drag is under way.")
      .Field("posList", &P::posList, "Page positions, 0 to 1.")
      .Field("currentPageIndex", &P::currentPageIndex, "The current page.")
      .Field("OnPageChanged", &P::OnPageChanged, "Called with the new page index.", {"index"})
      .Field("content", &P::content, "The scrolled content.")
      .Field("stopMove", &P::stopMove, "Whether it has stopped easing.")
      .Field("smooting", &P::smooting, "Speed of the easing.")
      .Field("sensitivity", &P::sensitivity, "How far a fling carries.")
      .Field("startTime", &P::startTime, "Seconds since the easing began.")
      .Field("startDragHorizontal", &P::startDragHorizontal, "Position when the drag began.")
      .Field("toggle", &P::toggle, "The page indicators.")
      .Method("testFuc", &P::testFuc, "Settles on the page nearest the position distance.", {"distance"})
      .Method("SetPageIndex", &P::SetPageIndex, "Makes index the current page.", {"index"});
  using C = PageViewController;
  // The two fields tie a page view to a text, and Destroy cuts that tie, after which page changes
  // no longer reach the text.
  uilua::AddGet<C>(
      api.Class<C>("PageViewController", "Shows a page view's page number in a text.").Base<engine::Behaviour>())
      .Field("pageView", &C::pageView, "The page view.")
      .Field("pageNumber", &C::pageNumber, "The text.")
      .Method("Destroy", &C::Destroy, "Stops following the page view.");
}

// Binds the carousel, its sprite holder and the component that fills it.
void RegisterCarousel(engine::lua::Api& api) {
  using L = CircleList;
  // The two lists hold the same items in different orders, ring and drawing, so scripts should add
  // and remove through the methods and not edit one list. Five items make mDeltaAngle about 1.257.
  // AddToRotateAngle wraps its result: 6.0 plus 0.5 gives about 0.217. It changes the angle, and
  // Place is the call that moves the items to it. RemoveItem destroys the node, so a script must
  // not use the item afterwards.
  uilua::AddGet<L>(api.Class<L>("CircleList",
                                "The carousel: items on an ellipse, the front one largest and on top, turning by "
                                "itself and with the finger.")
                       .Base<engine::Behaviour>())
      .Field("mItemTransformList", &L::mItemTransformList, "Items in ring order.")
      .Field("mAssistmItemTransformList", &L::mAssistmItemTransformList, "The items in drawing order.")
      .Field("mRotateAngle", &L::mRotateAngle, "Rotation in radians, [0, 2pi).")
      .Field("mDeltaAngle", &L::mDeltaAngle, "2pi / item count.")
      .Field("mIsDragging", &L::mIsDragging, "A pointer is down.")
      .Field("CenterX", &L::CenterX, "Ellipse centre x.")
      .Field("CenterY", &L::CenterY, "Ellipse centre y.")
      .Field("RadiusX", &L::RadiusX, "Horizontal radius.")
      .Field("RadiusY", &L::RadiusY, "Vertical radius.")
      .Field("MinScale", &L::MinScale, "Scale at the back.")
      .Field("MaxScale", &L::MaxScale, "Scale at the front.")
      .Field("Speed", &L::Speed, "Radians a second by itself; also the drag factor.")
      .Field("AdjustArg", &L::AdjustArg, "Angle warping strength.")
      .Field("OriginalRotation", &L::OriginalRotation, "Rotation of the ellipse.")
      .Field("IsAutoMove", &L::IsAutoMove, "Turn by itself when not dragged.")
      .Method("AddItem", &L::AddItem, "Puts an item under the carousel and appends it.", {"item"})
      .Method("InsertItem", &L::InsertItem, "Inserts an item at index of the ring order.", {"index", "item"})
      .Method("BatchAddItem", &L::BatchAddItem, "Appends several items.", {"rectTransformList"})
      .Method("RemoveItem", &L::RemoveItem, "Takes an item out and destroys its node.", {"item"})
      .Method("AddToRotateAngle", &L::AddToRotateAngle, "Adds to the rotation (wrapped) and returns it.", {"delt"})
      .Method("Place", &L::Place, "Places every item at the current rotation and re-sorts the drawing order.");
  // Only data: CircleListController takes its pictures from here through SpriteListInstance.
  uilua::AddGet<SpriteList>(api.Class<SpriteList>("SpriteList", "Sprites set in the scene.").Base<engine::Behaviour>())
      .Field("spriteContent", &SpriteList::spriteContent, "The sprites.");
  using C = CircleListController;
  // The filling happens when the component starts, so all four fields have to be set before that.
  // sortList decides both the number of items and their pictures: {3, 1, 3} makes three items, two
  // of them with the same sprite.
  uilua::AddGet<C>(
      api.Class<C>("CircleListController", "Fills a carousel from a template and a sprite list when started.")
          .Base<engine::Behaviour>())
      .Field("CircleListInstance", &C::CircleListInstance, "The carousel.")
      .Field("Item", &C::Item, "The item template.")
      .Field("SpriteListInstance", &C::SpriteListInstance, "The sprites.")
      .Field("sortList", &C::sortList, "Sprite numbers, one item each.");
}

void RegisterTexts(engine::lua::Api& api) {
  using A = AutoScaleText;
  // The base is the Text component and not Behaviour, as this class is itself a text. The text
  // property is bound again at this level so that a script's write goes to SetText of
  // AutoScaleText and the fitting runs. OriginScale and MaxWidth are taken at creation; a text
  // twice as wide as MaxWidth needs half of OriginScale to fit.
  uilua::AddGet<A>(api.Class<A>("AutoScaleText", "A text that shrinks to fit its first width and never grows.")
                       .Base<engine::classic::Text>())
      .Field("OriginScale", &A::OriginScale, "Its scale when created.")
      .Field("MaxWidth", &A::MaxWidth, "Its width when created.")
      .Field("IsStart", &A::IsStart, "Whether it has been created.")
      .Property(
          "text", [](const A& a) { return a.text(); }, [](A& a, const std::string& t) { a.SetText(t); },
          "The text; setting it fits.");
}

void RegisterSpriteFonts(engine::lua::Api& api) {
  // A sprite's place in the list is its character code, so reordering the sprites changes which
  // character shows which picture. Setting replaces the whole table: characters from an earlier
  // call that the present sprites do not cover are gone, and it has to be called again after the
  // list changes.
  uilua::AddGet<TextTool>(
      api.Class<TextTool>("TextTool", "Builds a sprite font's characters from sprites (code i is sprite i).")
          .Base<engine::Behaviour>())
      .Field("isEditor", &TextTool::isEditor, "Not read.")
      .Field("font", &TextTool::font, "The sprite font.")
      .Field("sprites", &TextTool::sprites, "The sprites, one a character.")
      .Method("Setting", &TextTool::Setting, "Replaces the font's character table.");
}

// A new group needs its own function and a call here, since without the call scripts do not get
// its classes. No group names a class or enum that another one binds, so the groups do not depend
// on each other's order; the order inside a group is what to watch.
void RegisterWidgetLua(engine::lua::Api& api) {
  RegisterSpriteFonts(api);
  RegisterTexts(api);
  RegisterCarousel(api);
  RegisterPages(api);
  RegisterCounters(api);
  RegisterBars(api);
  RegisterControls(api);
}
