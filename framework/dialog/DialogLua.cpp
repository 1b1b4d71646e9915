/*
 * Publishes the named-child lookup and the static UI helpers to scripts. RegisterDialogLua is the
 * single entry point: it registers the lookup class, fills one helper class in two steps,
 * registers a second helper class under a global name, and passes the same Api on for the dialog
 * classes. Nothing is kept here between calls; each step only adds entries to the Api it is given.
 */
#include "framework/dialog/DialogLua.h"

#include "engine/lua/Api.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GImage.h"
#include "engine/ui/GList.h"
#include "engine/ui/GLoader.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/GTextInput.h"
#include "framework/dialog/DialogLuaParts.h"
#include "framework/dialog/SNameTree.h"
#include "framework/dialog/SUIExtend.h"

namespace {
using engine::ui::GComponent;
using engine::ui::GObject;
using Master::SNameTree;
using X = Master::SUIExtend;

// Binds SNameTree member by member. The as... casts are registered with a getter alone, while
// owner, text, visible, touchable, grayed and icon are given a setter as well. A cast that doesn't
// fit yields nil by its description, so a script has to test the result before using it.
void RegisterNameTree(engine::lua::Api& api) {
  // New builds the tree with std::make_shared, so the tree itself is under shared ownership, while
  // the node goes in as a plain pointer. Assigning owner is routed through SetOwner instead of
  // writing a field, because changing the node also has to drop the children cached for the old
  // one.
  api.Class<SNameTree>("Master.SNameTree", "A cached lookup of a node's named children.")
      .StaticMethod("New", [](GObject* owner) { return std::make_shared<SNameTree>(owner); }, "A tree over the node.",
                    {"owner"})
      .Property(
          "owner", &SNameTree::owner, [](SNameTree& t, GObject* o) { t.SetOwner(o); },
          "The wrapped node (a different one clears the cache).")
      .Method("Get", &SNameTree::Get,
              "The child named name, cached (a list also by index); nil when the owner is not a component.", {"name"})
      .Property("asObject", &SNameTree::asObject, "The node.")
      .Property("asCom", &SNameTree::asCom, "The node as a component, or nil.")
      .Property("asButton", &SNameTree::asButton, "The node as a button, or nil.")
      .Property("asLabel", &SNameTree::asLabel, "The node as a label, or nil.")
      .Property("asProgress", &SNameTree::asProgress, "The node as a progress bar, or nil.")
      .Property("asImage", &SNameTree::asImage, "The node as an image, or nil.")
      .Property("asGraph", &SNameTree::asGraph, "The node as a graph, or nil.")
      .Property("asTextField", &SNameTree::asTextField, "The node as a text field, or nil.")
      .Property("asRichTextField", &SNameTree::asRichTextField, "The node as a rich text field, or nil.")
      .Property("asTextInput", &SNameTree::asTextInput, "The node as a text input, or nil.")
      .Property("asLoader", &SNameTree::asLoader, "The node as a loader, or nil.")
      .Property("asList", &SNameTree::asList, "The node as a list, or nil.")
      .Property("text", &SNameTree::text, &SNameTree::SetText, "The node's text (\"\" without a node).")
      .Property("visible", &SNameTree::visible, &SNameTree::SetVisible, "Whether the node is shown.")
      .Property("touchable", &SNameTree::touchable, &SNameTree::SetTouchable, "Whether the node takes touches.")
      .Property("grayed", &SNameTree::grayed, &SNameTree::SetGrayed, "Whether the node is drawn grey.")
      .Property("icon", &SNameTree::icon, &SNameTree::SetIcon, "The node's icon URL.")
      .Method("RunTween", &SNameTree::RunTween, "Runs a tween action on the node (nothing without one).", {"tween"})
      .Method("RunTweenX", &SNameTree::RunTweenX, "Runs a manual tween action on the node.", {"tween"})
      .Method("StopAllTween", &SNameTree::StopAllTween, "Stops every tween of the node.");
}

// The template parameter stands for the builder type that api.Class returns, which therefore needs
// no spelling out. The builder is taken by reference so that the entries land on the caller's
// class, which goes on adding to it afterwards.
template <class C>
void Placement(C& c) {
  // The GetTo... entries compute a coordinate and the SetTo... entries move the node. For an
  // unscaled node 100 wide whose position is its left edge, tx = 300 gives 250 from GetToCenterX,
  // 200 from GetToRightX and 400 from GetFromRightX. SetToCenter needs its two lambdas because the
  // bare name would be ambiguous between the target form and the (tx, ty) form. AddButtonClick
  // here measures its interval in real time, unlike the dialog's own method of that name, which
  // uses the game clock.
  c.StaticMethod("GetCenterX", &X::GetCenterX, "The x of the node's centre.", {"node"})
      .StaticMethod("GetCenterY", &X::GetCenterY, "The y of the node's centre.", {"node"})
      .StaticMethod("GetToCenterX", &X::GetToCenterX, "The x that puts the centre at tx.", {"node", "tx"})
      .StaticMethod("GetToCenterY", &X::GetToCenterY, "The y that puts the centre at ty.", {"node", "ty"})
      .StaticMethod("GetLeftX", &X::GetLeftX, "The x of the node's left edge.", {"node"})
      .StaticMethod("GetTopY", &X::GetTopY, "The y of the node's top edge.", {"node"})
      .StaticMethod("GetRightX", &X::GetRightX, "The x of the node's right edge.", {"node"})
      .StaticMethod("GetBottomY", &X::GetBottomY, "The y of the node's bottom edge.", {"node"})
      .StaticMethod("GetToRightX", &X::GetToRightX, "The x that puts the right edge at tx.", {"node", "tx"})
      .StaticMethod("GetToBottomY", &X::GetToBottomY, "The y that puts the bottom edge at ty.", {"node", "ty"})
      .StaticMethod("GetFromRightX", &X::GetFromRightX, "tx plus the part of the node right of its position.",
                    {"node", "tx"})
      .StaticMethod("GetFromBottomY", &X::GetFromBottomY, "ty plus the part of the node below its position.",
                    {"node", "ty"})
      .StaticMethod("GetLocalCenterXY", &X::GetLocalCenterXY, "The node's centre in its parent.", {"node"})
      .StaticMethod("SetLocalCenterXY", &X::SetLocalCenterXY, "Moves the node so that its centre lands on c.",
                    {"node", "c"})
      .StaticMethod("GetLocalCenter", &X::GetLocalCenter, "The centre relative to the position point, unscaled.",
                    {"node"})
      .Overloads("SetToCenter", "Centres the node on a target node or on (tx, ty).",
                 {engine::lua::overload([](GObject* n, GObject* t) { X::SetToCenter(n, t); }, {"node", "target"}),
                  engine::lua::overload([](GObject* n, float tx, float ty) { X::SetToCenter(n, tx, ty); },
                                        {"node", "tx", "ty"})})
      .StaticMethod("SetToCenterBottom", &X::SetToCenterBottom, "Puts the bottom centre at (tx, ty).",
                    {"node", "tx", "ty"})
      .StaticMethod("SetToCenterTop", &X::SetToCenterTop, "Puts the top centre at (tx, ty).", {"node", "tx", "ty"})
      .StaticMethod("SetToLeftBottom", &X::SetToLeftBottom, "Puts the bottom-left corner at (tx, ty).",
                    {"node", "tx", "ty"})
      .StaticMethod("SetToLeftTop", &X::SetToLeftTop, "Puts the top-left corner at (tx, ty).", {"node", "tx", "ty"})
      .StaticMethod("SetToLeft", &X::SetToLeft, "Puts the left edge at tx.", {"node", "tx"})
      .StaticMethod("SetToRight", &X::SetToRight, "Puts the right edge at tx.", {"node", "tx"})
      .StaticMethod("AddChildWithURL", [](GComponent* c, const std::string& url) { return X::AddChildWithURL(c, url); },
                    "Creates the item at url and adds it as the last child; returns it.", {"component", "url"})
      .StaticMethod("AddButtonClick", &X::AddButtonClick,
                    "Binds callback to the button's click, ignoring clicks closer than clickInterval (real time).",
                    {"button", "callback", "clickInterval"});
}
}  // namespace

// Master::SUIExtend (X here) and the global ::SUIExtend are separate C++ types, and three helpers
// are bound once for each. A changed signature or description on one side does not carry over to
// the other, so both blocks have to be kept in step.
void RegisterDialogLua(engine::lua::Api& api) {
  RegisterNameTree(api);
  // The builder is held in a variable because its entries come from two places: Placement adds the
  // geometry helpers, then the chain below adds the controller and conversion helpers to the same
  // script class.
  auto m = api.Class<X>("Master.SUIExtend", "Static placement and controller helpers for UI nodes.");
  Placement(m);
  // ApplyControllerPage returns the component whether or not a page was selected, so its result
  // can't tell a script that the controller was missing. IsControllerPage likewise gives false
  // both for a missing controller and for one showing another page.
  m.StaticMethod("ApplyControllerPage", &X::ApplyControllerPage,
                 "Selects the page of the named controller when both exist; returns the component.",
                 {"component", "controllerName", "pageName"})
      .StaticMethod("IsControllerPage", &X::IsControllerPage, "Whether the named controller exists and shows pageName.",
                    {"component", "controllerName", "pageName"})
      .StaticMethod("ConvertToTargetXY", &X::ConvertToTargetXY,
                    "The point at (pivotX, pivotY) of the node, in the target's local units.",
                    {"node", "target", "pivotX", "pivotY"});
  // The leading :: picks the global type and not the one in Master. GetAllRendererList exists on
  // this class alone, and it goes by child name: a child named "GComponent" is left out of the
  // list.
  api.Class<::SUIExtend>("SUIExtend", "Controller pages, point conversion and the renderers of a component.")
      .StaticMethod("ApplyControllerPage", &::SUIExtend::ApplyControllerPage,
                    "Selects the page of the named controller when both exist; returns the component.",
                    {"component", "controllerName", "pageName"})
      .StaticMethod("IsControllerPage", &::SUIExtend::IsControllerPage,
                    "Whether the named controller exists and shows pageName.",
                    {"component", "controllerName", "pageName"})
      .StaticMethod("ConvertToTargetXY", &::SUIExtend::ConvertToTargetXY,
                    "The point at (pivotX, pivotY) of the node, in the target's local units.",
                    {"node", "target", "pivotX", "pivotY"})
      .StaticMethod("GetAllRendererList", &::SUIExtend::GetAllRendererList,
                    "Every drawing node under the component (children named \"GComponent\" skipped).", {"component"});
  // Runs last, when Master.SNameTree, the type behind a dialog's names property, has already been
  // registered.
  RegisterDialogClassesLua(api);
}
