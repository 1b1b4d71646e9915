/*
 * Exposes the UI node tree to Lua scripts, handing lua::Api the script names, the C++ members
 * behind them and their help texts. RegisterUiLua is the entry point and runs the group functions
 * so that base kinds come before the kinds derived from them. Calls go straight to a member where
 * its signature suits a script; otherwise a small lambda fills in omitted arguments, turns colours
 * into hex text and back, or wraps a Lua callback. Nothing is stored here: nodes, listener lists
 * and packages hold whatever scripts set.
 */
#include "engine/ui/UiLua.h"

#include <cstdio>
#include <stdexcept>

#include "engine/lua/Api.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GImage.h"
#include "engine/ui/GList.h"
#include "engine/ui/GLoader.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/GTextInput.h"
#include "engine/ui/NodeTween.h"
#include "engine/ui/Relations.h"
#include "engine/ui/UIPackage.h"

namespace engine::ui {

namespace {
using render::Color;

// Every colour a script passes in goes through here, so the accepted text format is decided in one
// place. Image, graph, loader, text field, text input and progress bar setters all take a string
// and store a Color.
Color ColorArg(const std::string& hex) { return Color::FromHexArg(hex); }  // "#RRGGBB" / "#RRGGBBAA"
// The getter side of ColorArg. The text is built from the stored Color, not kept from the string
// that was set, so a script that compares colours should compare two values read back rather than
// a value read back and its own literal.
std::string HexOf(Color c) { return c.Hex(); }

// Adapts a Lua callback to a native listener: scripts receive the context as a pointer, while
// listeners are called with a reference. Both EventListeners.Add and Set pass through here, so
// every listener added from Lua has this shape.
EventListeners::Listener FromLua(std::function<void(EventContext*)> f) {
  // The callback is moved into the closure, which keeps the Lua function alive as long as the
  // listener itself exists. The context is passed by address and not copied, so StopPropagation
  // called in Lua acts on the very context the native caller holds. For the same reason the
  // pointer is good only while that context lives; a script should copy out the values it needs
  // later instead of keeping the context.
  return [f = std::move(f)](EventContext& ctx) { f(&ctx); };
}

// The shared body of the New static methods, instantiated per kind, as in &Make<GButton>. A kind
// exposed this way needs a public default constructor. GRoot and Controller have no New here: the
// root is reached through inst, and a controller comes from AddController on a component.
template <class T>
std::shared_ptr<T> Make() {
  // Ownership leaves as a shared_ptr, so a node that no parent holds yet lives on through the
  // handle the caller receives.
  return std::make_shared<T>();
}

// Registers the two types behind all event handling in scripts: the context a listener receives
// and the list it is added to. A typical path is node.onClick:Add(f), which wraps f with FromLua
// and returns an id, and later node.onClick:Remove(id).
void RegisterEvents(lua::Api& api) {
  // All properties have getters only, so StopPropagation is the one way a script can change the
  // context. The getter lambdas deduce a by-value return type, so what a script reads is a copy of
  // the member at that moment. During bubbling, sender is the node whose listeners run now while
  // initiator stays the node where the event began; a handler on a container that wants the node
  // actually hit should read initiator.
  api.Class<EventContext>("ui.EventContext", "What a node event carries along its bubbling chain.")
      .Property(
          "sender", [](const EventContext& c) { return c.sender; }, "The node whose listeners run now.")
      .Property(
          "initiator", [](const EventContext& c) { return c.initiator; }, "The node the event began on.")
      .Property(
          "data", [](const EventContext& c) { return c.data; }, "Event data: the clicked item of a list, else nil.")
      .Property(
          "position", [](const EventContext& c) { return c.position; }, "The touch position in root units.")
      .Property(
          "pointerId", [](const EventContext& c) { return c.pointerId; }, "The pointer of the touch.")
      .Property(
          "stopped", [](const EventContext& c) { return c.stopped; }, "Whether propagation was stopped.")
      .Property(
          "text", [](const EventContext& c) { return c.text; }, "Event text: a failed web picture's error, else \"\".")
      .Method("StopPropagation", &EventContext::StopPropagation, "Ancestors further up do not get this event.");
  // Set replaces every listener, including ones other scripts or native code put on the same
  // event, while Add leaves them in place. Code that shares a node should use Add and keep the
  // returned id, since the id is the only handle Remove accepts; passing the function again does
  // not identify it.
  api.Class<EventListeners>("ui.EventListeners", "The listeners of one event of one node.")
      .Method("Add",
              [](EventListeners& l, std::function<void(EventContext*)> f) { return l.Add(FromLua(std::move(f))); },
              "Adds a listener; returns its id for Remove.", {"listener(context)"})
      .Method("Remove", &EventListeners::Remove, "Removes a listener by id; false when there was none.", {"id"})
      .Method("Set",
              [](EventListeners& l, std::function<void(EventContext*)> f) { return l.Set(FromLua(std::move(f))); },
              "Replaces every listener by this one; returns its id.", {"listener(context)"})
      .Method("Clear", &EventListeners::Clear, "Removes every listener.")
      .Property(
          "count", [](const EventListeners& l) { return int(l.count()); }, "Number of listeners.");
}

// Registers the node base class and the two enums its methods take. What is exposed here reaches
// every other node kind through Base, which is why the later functions list only what their kind
// adds.
void RegisterObject(lua::Api& api) {
  // Each row pairs a script name with the enumerator spelled the same way. The table is written by
  // hand, so a new enumerator stays unknown to scripts until it gets a row here.
  api.Enum<RelationType>("ui.RelationType", "What a node keeps when its relation target changes size.",
                         {{"Width", RelationType::Width},
                          {"Height", RelationType::Height},
                          {"Size", RelationType::Size},
                          {"LeftLeft", RelationType::LeftLeft},
                          {"RightRight", RelationType::RightRight},
                          {"TopTop", RelationType::TopTop},
                          {"BottomBottom", RelationType::BottomBottom},
                          {"CenterCenter", RelationType::CenterCenter},
                          {"MiddleMiddle", RelationType::MiddleMiddle}});
  // These are the curves scripts can name for TweenFade and TweenScale. QuadOut must remain among
  // the native values, because both bindings fall back on it when no ease is given.
  api.Enum<Ease>("ui.Ease", "How a node tween moves over its time.",
                 {{"Linear", Ease::Linear},
                  {"QuadIn", Ease::QuadIn},
                  {"QuadOut", Ease::QuadOut},
                  {"QuadInOut", Ease::QuadInOut},
                  {"CubicOut", Ease::CubicOut},
                  {"BackOut", Ease::BackOut},
                  {"InCirc", Ease::InCirc},
                  {"OutBounce", Ease::OutBounce},
                  {"SineInOut", Ease::SineInOut},
                  {"ElasticOut", Ease::ElasticOut}});
  // The meaning of x and y depends on pivotAsAnchor, which has no setter of its own and is changed
  // through SetPivot. Take an unscaled, unrotated node of width 100 with pivotX 0.5 and x 200:
  // without the anchor it covers 200 to 300 in its parent, with it 150 to 250. Alpha multiplies
  // down the tree, so a child at 0.5 in a parent at 0.5 shows at 0.25. The as... methods give nil
  // for a node of another kind, so scripts can test a kind with them before using its members.
  api.Class<GObject>("ui.GObject", "A UI node: placement, look, touch, events; the base of every kind.")
      .Base<engine::Object>()
      .StaticMethod("New", &Make<GObject>, "A bare node (an empty box).")
      .Property(
          "name", &GObject::name, [](GObject& o, const std::string& n) { o.SetName(n); },
          "The node's name (children are found by it).")
      .Property("x", &GObject::x, &GObject::SetX, "Left edge in the parent (the pivot with pivotAsAnchor).")
      .Property("y", &GObject::y, &GObject::SetY, "Top edge in the parent (the pivot with pivotAsAnchor).")
      .Property("width", &GObject::width, &GObject::SetWidth, "Width in UI units.")
      .Property("height", &GObject::height, &GObject::SetHeight, "Height in UI units.")
      .Property("scaleX", &GObject::scaleX, &GObject::SetScaleX, "Horizontal scale around the pivot (negative flips).")
      .Property("scaleY", &GObject::scaleY, &GObject::SetScaleY, "Vertical scale around the pivot (negative flips).")
      .Property("pivotX", &GObject::pivotX, &GObject::SetPivotX, "Pivot as a fraction of the width.")
      .Property("pivotY", &GObject::pivotY, &GObject::SetPivotY, "Pivot as a fraction of the height.")
      .Property("pivotAsAnchor", &GObject::pivotAsAnchor,
                "Whether x, y place the pivot rather than the top-left corner.")
      .Property("rotation", &GObject::rotation, &GObject::SetRotation,
                "Rotation around the pivot in degrees, clockwise.")
      .Property("alpha", &GObject::alpha, &GObject::SetAlpha, "Opacity in [0, 1], multiplied down the tree.")
      .Property("visible", &GObject::visible, &GObject::SetVisible, "Whether the node is drawn and can be touched.")
      .Property("touchable", &GObject::touchable, &GObject::SetTouchable,
                "Whether touches reach the node (and a component's subtree).")
      .Property("grayed", &GObject::grayed, &GObject::SetGrayed, "Drawn in grey (a disabled look).")
      .Property("focusable", &GObject::focusable, &GObject::SetFocusable, "Whether the node can take the focus.")
      .Property("sortingOrder", &GObject::sortingOrder, &GObject::SetSortingOrder,
                "Draw and hit order among siblings, above the child order.")
      .Property(
          "data", &GObject::data, [](GObject& o, const std::string& d) { o.SetData(d); }, "Free text for the game.")
      .Property(
          "displayObjectName", &GObject::displayObjectName,
          [](GObject& o, const std::string& n) { o.SetDisplayObjectName(n); },
          "Name of the node's display object (its kind's class name until set).")
      .Property(
          "kindName", [](const GObject& o) { return std::string(o.kindName()); },
          "The node kind's class name (\"GObject\", \"GComponent\", \"GButton\" …).")
      .Property("text", &GObject::text, &GObject::SetText,
                "Title of a button or label, text of a text field; empty for other kinds.")
      .Property("icon", &GObject::icon, &GObject::SetIcon, "Icon URL of a button or label, URL of a loader.")
      .Property("parent", &GObject::parent, "The component holding the node, or nil.")
      .Property("onStage", &GObject::onStage, "Whether the node is in the root's tree.")
      .Property("isDisposed", &GObject::isDisposed, "Whether the node was disposed.")
      .Method("SetPosition", &GObject::SetPosition, "Sets both coordinates.", {"x", "y"})
      .Method("SetSize", &GObject::SetSize, "Sets width and height (negatives count as 0).", {"width", "height"})
      .Method("SetScale", &GObject::SetScale, "Sets both scales.", {"scaleX", "scaleY"})
      .Method("SetPivot",
              [](GObject& o, float px, float py, std::optional<bool> anchor) {
                // An omitted asAnchor is sent on as false, not as the node's present setting.
                // SetPivot(0.5, 0.5) therefore asks for an unanchored pivot even on a node that
                // was anchored before; a script that wants to keep the anchor must pass true each
                // time.
                o.SetPivot(px, py, anchor.value_or(false));
              },
              "Sets the pivot (fractions of the size), optionally as the anchor of x, y.",
              {"pivotX", "pivotY", "asAnchor"})
      .Method("TweenFade",
              [](GObject& o, float alpha, double seconds, std::optional<Ease> ease, std::function<void()> done) {
                // Inside the lambda the name refers to the free function TweenFade, which takes
                // the node as its first argument. The ease is optional but comes before the
                // callback, so a script that wants only the callback passes nil in between:
                // node:TweenFade(0, 0.3, nil, f) fades out with QuadOut and then calls f. The
                // returned id is what KillTween takes to stop the tween without running f.
                return TweenFade(o, alpha, seconds, ease.value_or(Ease::QuadOut), std::move(done));
              },
              "Fades alpha to a value over seconds with an ease, then calls complete (not when disposed first); "
              "returns its id.",
              {"alpha", "seconds", "ease", "complete()"})
      .Method("TweenScale",
              [](GObject& o, float sx, float sy, double seconds, std::optional<Ease> ease, std::function<void()> done) {
                // Follows the same pattern as TweenFade with two targets before the time, so the
                // arguments sit one place further on: node:TweenScale(1.2, 1.2, 0.2, nil, f) puts
                // the seconds third and the callback fifth. Passing the fade's argument order here
                // would turn the seconds into the vertical scale.
                return TweenScale(o, sx, sy, seconds, ease.value_or(Ease::QuadOut), std::move(done));
              },
              "Scales to (scaleX, scaleY) over seconds with an ease, then calls complete; returns its id.",
              {"scaleX", "scaleY", "seconds", "ease", "complete()"})
      .StaticMethod("KillTween", &KillTween, "Stops a node tween without its completion.", {"id"})
      .Method("AddRelation",
              [](GObject& o, GObject* target, RelationType type) { return AddRelation(o, target, type); },
              "Follows the size changes of a target (parent, sibling or root); false when refused.", {"target", "type"})
      .Method("Dispose", &GObject::Dispose, "Removes and destroys the node and its children; fires onDisposed.")
      .Method("RemoveFromParent", &GObject::RemoveFromParent, "Takes the node out of its parent.")
      .Method("LocalToGlobal", &GObject::LocalToGlobal, "A local point in root units.", {"point"})
      .Method("GlobalToLocal", &GObject::GlobalToLocal, "A point in root units in local units.", {"point"})
      .Method("LocalToNode", &GObject::LocalToNode, "A local point in another node's local units (nil: the root).",
              {"point", "target"})
      .Method("asCom", &GObject::asCom, "The node as a component, or nil.")
      .Method("asButton", &GObject::asButton, "The node as a button, or nil.")
      .Method("asLabel", &GObject::asLabel, "The node as a label, or nil.")
      .Method("asProgress", &GObject::asProgress, "The node as a progress bar, or nil.")
      .Method("asImage", &GObject::asImage, "The node as an image, or nil.")
      .Method("asGraph", &GObject::asGraph, "The node as a graph, or nil.")
      .Method("asTextField", &GObject::asTextField, "The node as a text field (rich texts too), or nil.")
      .Method("asRichTextField", &GObject::asRichTextField, "The node as a rich text field, or nil.")
      .Method("asLoader", &GObject::asLoader, "The node as a loader, or nil.")
      .Method("asTextInput", &GObject::asTextInput, "The node as a text input, or nil.")
      .Method("asList", &GObject::asList, "The node as a list, or nil.")
      .Method("asSlider", &GObject::asSlider, "Always nil: there are no sliders.")
      .Method("asComboBox", &GObject::asComboBox, "Always nil: there are no combo boxes.")
      .Method("asLoader3D", &GObject::asLoader3D, "Always nil: there are no 3D loaders.")
      .Method("asGroup", &GObject::asGroup, "Always nil: there are no groups.")
      .Method("asMovieClip", &GObject::asMovieClip, "Always nil: there are no movie clips.")
      .Method("asTree", &GObject::asTree, "Always nil: there are no trees.")
      .Property("treeNode", &GObject::treeNode, "Always nil: there are no tree nodes.")
      .Field("onClick", &GObject::onClick, "Touch ended on the node the touch began on; bubbles.")
      .Field("onTouchBegin", &GObject::onTouchBegin, "A touch began on the node or a descendant; bubbles.")
      .Field("onTouchMove", &GObject::onTouchMove, "A touch the node captured moved.")
      .Field("onTouchEnd", &GObject::onTouchEnd, "A touch the node captured ended.")
      .Field("onAddedToStage", &GObject::onAddedToStage, "The node joined the root's tree.")
      .Field("onRemovedFromStage", &GObject::onRemovedFromStage, "The node left the root's tree.")
      .Field("onDisposed", &GObject::onDisposed, "The node is being disposed.")
      .Field("onSizeChanged", &GObject::onSizeChanged, "The node's size changed.");
}

// Controllers are registered ahead of the components that own them. They are not nodes: the class
// has no GObject base, so placement, touch and the other node members do not exist on it.
void RegisterController(lua::Api& api) {
  // selectedIndex and selectedPage are two writable views of one selection, by position and by
  // name; invalid values are described as leaving it alone, so a script can read the property back
  // to see whether a change took effect. GetPageName and GetPageIndex translate between the two
  // forms, reporting a miss as an empty string and as -1.
  api.Class<Controller>("ui.Controller", "Named pages of a component, one selected, driving the gears of its children.")
      .Property("name", &Controller::name, "The controller's name.")
      .Property("selectedIndex", &Controller::selectedIndex, &Controller::SetSelectedIndex,
                "The selected page from 0 (out of range: no change).")
      .Property("selectedPage", &Controller::selectedPage, &Controller::SetSelectedPage,
                "The selected page's name (unknown names change nothing).")
      .Property("previousIndex", &Controller::previousIndex, "The page selected before the last change (-1: none).")
      .Property("pageCount", &Controller::pageCount, "Number of pages.")
      .Method("GetPageName", &Controller::GetPageName, "The name of the page at an index from 0 (\"\" out of range).",
              {"index"})
      .Method("GetPageId", &Controller::GetPageId, "The page's id by its name (\"\" when unknown).", {"pageName"})
      .Method("GetPageIndex", &Controller::GetPageIndex, "The page's index by its name (-1 when unknown).",
              {"pageName"})
      .Field("onChanged", &Controller::onChanged, "The selected page changed.");
}

// Registers the container node, the enum for screen scaling and the root, in that order, because
// GRoot builds on GComponent and SetContentScale takes a ScreenMatch.
void RegisterComponent(lua::Api& api) {
  // Child and controller indices count from 0, unlike Lua's own sequences, so a loop over all
  // children runs from 0 to numChildren - 1. GetChild looks at direct children only;
  // GetChildByPath goes deeper, with "apps.icon" meaning the child "icon" of the child "apps".
  // AddChild also moves a node that already has a parent, so no RemoveChild is needed first.
  api.Class<GComponent>("ui.GComponent", "A node holding children, found by name, index or dotted path.")
      .Base<GObject>()
      .StaticMethod("New", &Make<GComponent>, "An empty component.")
      .Method("AddChild", &GComponent::AddChild, "Adds a child last (moving it from another parent); nil when refused.",
              {"child"})
      .Method("AddChildAt", &GComponent::AddChildAt, "Adds a child at an index from 0 (clamped).", {"child", "index"})
      .Method("RemoveChild",
              [](GComponent& c, GObject* child, std::optional<bool> dispose) {
                // Disposal has to be asked for. Without the flag the child only leaves this
                // component and can be added elsewhere; with true it is destroyed, and a script
                // must stop using its handle.
                return c.RemoveChild(child, dispose.value_or(false));
              },
              "Removes a child, disposing it when asked; false when it was not a child.", {"child", "dispose"})
      .Method("RemoveChildAt",
              [](GComponent& c, int index, std::optional<bool> dispose) {
                // Without the flag the caller gets the removed node back and can keep it. With
                // true there is nothing left to return, so the result should not be used as a node
                // then.
                return c.RemoveChildAt(index, dispose.value_or(false));
              },
              "Removes the child at an index; returns it unless disposed.", {"index", "dispose"})
      .Method("RemoveChildren",
              [](GComponent& c, std::optional<int> begin, std::optional<int> end, std::optional<bool> dispose) {
                // The defaults describe the whole range: begin 0, end -1 for "to the last", no
                // disposal. RemoveChildren() empties the component but leaves the nodes usable,
                // RemoveChildren(nil, nil, true) empties it and destroys them, and
                // RemoveChildren(1, 3) takes out the children at 1 and 2, since end is exclusive.
                c.RemoveChildren(begin.value_or(0), end.value_or(-1), dispose.value_or(false));
              },
              "Removes the children in [begin, end) (end -1: to the last), disposing them when asked.",
              {"begin", "end", "dispose"})
      .Method("SetChildIndex", &GComponent::SetChildIndex, "Moves a child to an index.", {"child", "index"})
      .Method("GetChildAt", &GComponent::GetChildAt, "The child at an index from 0, or nil.", {"index"})
      .Method("GetRendererList", &GComponent::GetRendererList,
              "Every descendant in draw order, except display objects named \"GComponent\".")
      .Method("GetChildIndex", &GComponent::GetChildIndex, "The index of a child, -1 when not a child.", {"child"})
      .Method("GetChild", [](const GComponent& c, const std::string& n) { return c.GetChild(n); },
              "The first direct child of that name, or nil.", {"name"})
      .Method("GetChildByPath", [](const GComponent& c, const std::string& p) { return c.GetChildByPath(p); },
              "The node at a dotted path of child names (\"apps.icon\"), or nil.", {"path"})
      .Property("numChildren", &GComponent::numChildren, "Number of children.")
      .Property("opaque", &GComponent::opaque, &GComponent::SetOpaque, "Whether empty areas take touches.")
      .Property("clipChildren", &GComponent::clipChildren, &GComponent::SetClipChildren,
                "Whether children are cut to the box.")
      .Property("modal", &GComponent::modal, &GComponent::SetModal,
                "A modal component takes every touch that reaches it, wherever it lands.")
      .Method(
          "SetMask",
          [](GComponent& c, GObject* node, std::optional<bool> reversed) { c.SetMask(node, reversed.value_or(false)); },
          "Cuts the drawing to a node's box; reversed, draws all but that box (a see-through window whose "
          "touches pass through). Nil clears.",
          {"node", "reversed"})
      .Property("mask", &GComponent::mask, "The mask node, or nil.")
      .Property("reversedMask", &GComponent::reversedMask, "Whether the mask is a see-through window.")
      .Method("GetController", [](const GComponent& c, const std::string& n) { return c.GetController(n); },
              "The controller of that name, or nil.", {"name"})
      .Method("GetControllerAt", &GComponent::GetControllerAt, "The controller at an index from 0, or nil.", {"index"})
      .Property("numControllers", &GComponent::numControllers, "Number of controllers.")
      .Method("AddController",
              [](GComponent& c, const std::string& name, const std::vector<std::string>& pages) {
                // Scripts give plain page names, while the native call takes Page records, so the
                // list is rebuilt before the call.
                std::vector<Controller::Page> p;
                // The Lua name goes into the second field and the first is left empty. Order is
                // kept, so pages {"up", "down"} give "up" index 0 and "down" index 1. If the order
                // of the fields in Controller::Page changes, this initializer has to follow,
                // because a swap of two strings would still compile.
                for (auto& n : pages) p.push_back({"", n});
                // The local list is not used after this point, so it is moved rather than copied.
                return c.AddController(name, std::move(p));
              },
              "Adds a controller with named pages (the first selected).", {"name", "pages"});
  // The choice matters when the design and the screen differ in shape. For a 1280 by 720 design on
  // a 1920 by 1200 screen, matching the width gives 1920 / 1280 = 1.5 pixels per unit, and
  // matching the height gives 1200 / 720, about 1.67.
  api.Enum<ScreenMatch>("ui.ScreenMatch", "Which design side is scaled to the screen.",
                        {{"Width", ScreenMatch::Width}, {"Height", ScreenMatch::Height}, {"Both", ScreenMatch::Both}});
  // There is no New: scripts get the one root from the read-only static property inst. Positions
  // here are in root units, as are EventContext.position and the results of LocalToGlobal, so
  // these values can be passed to HitTestAt and Touch without conversion. CancelClick and
  // CaptureTouch take the pointerId a listener reads from its context, which ties them to the
  // touch being handled.
  api.Class<GRoot>("ui.GRoot",
                   "The root of the UI: covers the screen in design-scaled units and turns touches into events.")
      .Base<GComponent>()
      .StaticProperty("inst", &GRoot::inst, "The root (made on first use).")
      .Method("SetContentScale", &GRoot::SetContentScale,
              "Scales a design size to the screen by width, height or both.", {"designWidth", "designHeight", "match"})
      .Property("contentScale", &GRoot::contentScale, "Screen pixels per UI unit.")
      .Property("center", &GRoot::center, "The centre of the root in root units.")
      .Method("HitTestAt", &GRoot::HitTestAt, "The node a touch at a root position would reach.", {"position"})
      .Method("Touch",
              [](GRoot& r, TouchPhase phase, float x, float y, std::optional<int> id) {
                // Scripts speak in root units but HandleTouch expects a screen position, so the
                // point is converted first; without that step a simulated touch would miss its
                // target whenever the root is scaled. A missing pointerId means pointer 0. A full
                // click needs a begin and an end call with the same id.
                r.HandleTouch(phase, r.RootToScreen({x, y}), id.value_or(0));
              },
              "Handles a touch at (x, y) in root units now (tests).", {"phase", "x", "y", "pointerId"})
      .Method("CancelClick", &GRoot::CancelClick, "The pointer's touch makes no click when it ends.", {"pointerId"})
      .Method("CaptureTouch", &GRoot::CaptureTouch, "The node gets the rest of the pointer's touch.",
              {"pointerId", "node"});
}

// Registers the three kinds that draw something without text: image, graph and loader. Each has a
// color property as hex text, but it means a tint for images and loaders and the fill for a graph.
void RegisterPictures(lua::Api& api) {
  // Width and height come from GObject. Assigning a texture sizes the node only when it has no
  // size yet, so the order of setting size and texture matters only for a node that should take
  // the picture's own size.
  api.Class<GImage>("ui.GImage", "A picture: a texture, optionally nine-sliced, tinted and flipped.")
      .Base<GObject>()
      .StaticMethod("New", &Make<GImage>, "An image without a picture.")
      .Property("texture", &GImage::texture, &GImage::SetTexture,
                "The picture (the node takes its size when it has none).")
      .Property(
          "color", [](const GImage& i) { return HexOf(i.color()); },
          [](GImage& i, const std::string& h) { i.SetColor(ColorArg(h)); }, "Tint as \"#RRGGBB\" or \"#RRGGBBAA\".")
      .Method("SetFlip", &GImage::SetFlip, "Flips the picture horizontally and/or vertically.", {"flipX", "flipY"})
      .Method("SetNineSlice",
              [](GImage& i, float l, float t, float r, float b) {
                // The four numbers fill the border structure by position, so they must stay in the
                // order left, top, right, bottom. SetNineSlice(8, 4, 8, 4) keeps 8 picture pixels
                // at each side and 4 at the top and bottom.
                i.SetNineSlice({l, t, r, b});
              },
              "Nine-slice borders in picture pixels (all 0: stretched whole).", {"left", "top", "right", "bottom"});
  api.Class<GGraph>("ui.GGraph", "A shape: a rectangle with a fill and a border line.")
      .Base<GObject>()
      .StaticMethod("New", &Make<GGraph>, "An empty graph.")
      .Method("DrawRect",
              [](GGraph& g, float w, float h, float line, const std::string& lineColor, const std::string& fill) {
                // Both strings are converted before DrawRect runs. The line colour comes before
                // the fill: DrawRect(100, 40, 2, "#000000", "#FFFFFF") is a white 100 by 40 box
                // with a black line of 2. Setting color afterwards changes the fill and not the
                // line.
                g.DrawRect(w, h, line, ColorArg(lineColor), ColorArg(fill));
              },
              "Makes the graph a rectangle of that size, border width and colours.",
              {"width", "height", "lineSize", "lineColor", "fillColor"})
      .Property(
          "color", [](const GGraph& g) { return HexOf(g.fillColor()); },
          [](GGraph& g, const std::string& h) { g.SetFillColor(ColorArg(h)); }, "Fill colour.");
  api.Enum<LoaderFill>("ui.LoaderFill", "How a loader fits its picture.",
                       {{"None", LoaderFill::None}, {"Scale", LoaderFill::Scale}, {"Stretch", LoaderFill::Stretch}});
  // Pictures from the web arrive after url is set, so a script should watch isLoading or add a
  // listener to onLoaded, where context.text is "ok" or the error. For package items and files,
  // hasPicture tells whether the URL gave anything. The placeholder property belongs to one
  // loader, while SetDefaultPlaceholder and ClearWebCache are static and affect all of them.
  api.Class<GLoader>("ui.GLoader", "A picture shown by URL: \"ui://package/item\" or a file path.")
      .Base<GObject>()
      .StaticMethod("New", &Make<GLoader>, "An empty loader.")
      .Property("url", &GLoader::url, &GLoader::SetURL, "What is shown.")
      .Property("fill", &GLoader::fill, &GLoader::SetFill, "How the picture fits the box.")
      .Property("hasPicture", &GLoader::hasPicture, "Whether the URL gave a picture.")
      .Property("isLoading", &GLoader::isLoading, "Whether a web picture (http, https) is being fetched.")
      .Property("placeholder", &GLoader::placeholder, &GLoader::SetPlaceholder,
                "What shows while a web picture loads or after it failed (\"\" for the default).")
      .StaticMethod("SetDefaultPlaceholder", &GLoader::SetDefaultPlaceholder,
                    "The placeholder of loaders without their own (\"\": the engine's missing-picture image).", {"url"})
      .StaticMethod("ClearWebCache", &GLoader::ClearWebCache, "Forgets the web pictures kept for this run.")
      .Field("onLoaded", &GLoader::onLoaded, "A web picture arrived (text \"ok\") or failed (text: the error).")
      .Property(
          "color", [](const GLoader& l) { return HexOf(l.color()); },
          [](GLoader& l, const std::string& h) { l.SetColor(ColorArg(h)); }, "Tint.");
}

// Registers the text kinds from the general to the special: the plain field first, then the rich
// text and the input, which both inherit from it.
void RegisterTexts(lua::Api& api) {
  api.Enum<AutoSize>(
      "ui.AutoSize", "How a text field's box follows its text.",
      {{"None", AutoSize::None}, {"Both", AutoSize::Both}, {"Height", AutoSize::Height}, {"Shrink", AutoSize::Shrink}});
  // The raw string is the text property inherited from GObject; shownText is the result after
  // variables and tags. With templateVars on, "Hi {name=you}" shows "Hi you"; SetVar("name",
  // "Ann") alone leaves that on screen, and ApplyVars then makes it "Hi Ann". Several variables
  // can thus be set and shown in one step.
  api.Class<GTextField>("ui.GTextField",
                        "A text with colour tags [color=#RRGGBB]…[/color] and template variables {name=default}.")
      .Base<GObject>()
      .StaticMethod("New", &Make<GTextField>, "An empty text field.")
      .Property("shownText", &GTextField::shownText, "The text as shown: variables applied, tags removed.")
      .Property("templateVars", &GTextField::templateVars, &GTextField::SetTemplateVars,
                "Whether {name} placeholders are replaced.")
      .Method("SetVar", &GTextField::SetVar, "Sets a template variable (shown after ApplyVars).", {"name", "value"})
      .Method("ApplyVars", &GTextField::ApplyVars, "Shows the variables set.")
      .Method("ClearVars", &GTextField::ClearVars, "Forgets every variable.")
      .Property("fontSize", &GTextField::fontSize, &GTextField::SetFontSize, "Font size in UI units.")
      .Property("font", &GTextField::font, &GTextField::SetFont, "Font family or file.")
      .Property("bold", &GTextField::bold, &GTextField::SetBold, "Bold weight.")
      .Property(
          "color", [](const GTextField& t) { return HexOf(t.color()); },
          [](GTextField& t, const std::string& h) { t.SetColor(ColorArg(h)); }, "Text colour.")
      .Property("align", &GTextField::align, &GTextField::SetAlign, "Alignment of the lines in the box.")
      .Property("autoSize", &GTextField::autoSize, &GTextField::SetAutoSize, "How the box follows the text.")
      .Property("singleLine", &GTextField::singleLine, &GTextField::SetSingleLine, "One line, cut with an ellipsis.")
      .Method("SetOutline", [](GTextField& t, int w, const std::string& c) { t.SetOutline(w, ColorArg(c)); },
              "An outline of that width and colour (0: none).", {"width", "color"})
      .Method("SetShadow",
              [](GTextField& t, float dx, float dy, const std::string& c) {
                // The two offsets are joined into one value here, horizontal first, so scripts
                // pass plain numbers and need no vector.
                t.SetShadow({dx, dy}, ColorArg(c));
              },
              "A shadow at that offset and colour.", {"dx", "dy", "color"})
      .Property("textWidth", &GTextField::textWidth, "Width of the laid-out text.")
      .Property("textHeight", &GTextField::textHeight, "Height of the laid-out text.");
  // Adds nothing but its own New; all its members come from GTextField, and asTextField accepts it
  // too.
  api.Class<GRichTextField>("ui.GRichTextField", "A rich text: the markup of a text field.")
      .Base<GTextField>()
      .StaticMethod("New", &Make<GRichTextField>, "An empty rich text field.");
  // Caret and selection are byte offsets, while maxLength counts characters, so the two must not
  // be mixed. In UTF-8 text "éa" the caret after "é" is at 2, not 1. Offsets go out as signed
  // 64-bit integers, and the caret setter raises negative values to 0 before the cast to size_t.
  // highlightColor is static: setting it through the class changes every input at once.
  api.Class<GTextInput>(
         "ui.GTextInput",
         "A text input: typed text, prompt, caret and selection, max length, change/submit/focus events.")
      .Base<GTextField>()
      .StaticMethod("New", &Make<GTextInput>, "An empty input.")
      .StaticProperty(
          "highlightColor", [] { return HexOf(GTextInput::highlightColor()); },
          [](const std::string& h) { GTextInput::SetHighlightColor(ColorArg(h)); },
          "Caret and selection colour of every input.")
      .Property(
          "promptText", &GTextInput::promptText, [](GTextInput& i, const std::string& p) { i.SetPromptText(p); },
          "Shown while empty.")
      .Property(
          "promptColor", [](const GTextInput& i) { return HexOf(i.promptColor()); },
          [](GTextInput& i, const std::string& h) { i.SetPromptColor(ColorArg(h)); }, "Colour of the prompt.")
      .Property("maxLength", &GTextInput::maxLength, &GTextInput::SetMaxLength, "Most characters (0: no limit).")
      .Property("editable", &GTextInput::editable, &GTextInput::SetEditable, "Whether typing changes it.")
      .Property("focused", &GTextInput::focused, "Whether it takes typed text now.")
      .Property(
          "caret", [](const GTextInput& i) { return int64_t(i.caret()); },
          [](GTextInput& i, int64_t c) { i.SetCaret(size_t(std::max<int64_t>(0, c))); }, "Caret as a byte offset.")
      .Property("selectedText", &GTextInput::selectedText, "The selected text.")
      .Method("SetSelection",
              [](GTextInput& i, int64_t b, int64_t e) {
                // Negative offsets are raised to 0 before the cast, because size_t(-1) would wrap
                // to the largest possible offset instead of the start. SetSelection(-3, 4)
                // therefore selects bytes 0 to 3. Only the lower end is handled here; the upper
                // end and the order of the two values go on to GTextInput as given.
                i.SetSelection(size_t(std::max<int64_t>(0, b)), size_t(std::max<int64_t>(0, e)));
              },
              "Selects bytes [begin, end).", {"begin", "end"})
      .Method("RequestFocus", &GTextInput::RequestFocus, "Takes the focus (the window's text input on).")
      .Method("ReleaseFocus", &GTextInput::ReleaseFocus, "Gives the focus up.")
      .Method("Insert", &GTextInput::Insert, "Types text at the caret, replacing the selection (tests).", {"text"})
      .Method("Submit", &GTextInput::Submit, "Fires onSubmit (tests).")
      .Property(
          "composition", &GTextInput::composition, [](GTextInput& i, const std::string& t) { i.SetComposition(t); },
          "The IME composition shown underlined at the caret, not yet committed (\"\": none).")
      .Property(
          "selectionBegin", [](const GTextInput& i) { return int64_t(i.selectionBegin()); },
          "Start of the selection as a byte offset.")
      .Property(
          "selectionEnd", [](const GTextInput& i) { return int64_t(i.selectionEnd()); },
          "End of the selection as a byte offset.")
      .Field("onChanged", &GTextInput::onChanged, "The text changed by typing.")
      .Field("onSubmit", &GTextInput::onSubmit, "Return on a single line.")
      .Field("onFocusIn", &GTextInput::onFocusIn, "It took the focus.")
      .Field("onFocusOut", &GTextInput::onFocusOut, "It lost the focus.");
}

// Registers the component kinds with ready-made behaviour. They follow RegisterComponent and
// RegisterObject, since GLabel and GProgressBar have GComponent as their base and GButton has
// GLabel.
void RegisterTitled(lua::Api& api) {
  // The label finds its parts among its children by the names "title" and "icon", so renaming
  // those nodes breaks the link. GetTextField is the script name for titleField and can give nil,
  // so check the result before styling the text.
  api.Class<GLabel>("ui.GLabel", "A component with a title and an icon (its \"title\" and \"icon\" children).")
      .Base<GComponent>()
      .StaticMethod("New", &Make<GLabel>, "An empty label.")
      .Property("title", &GLabel::title, &GLabel::SetTitle, "The title text.")
      .Method("GetTextField", &GLabel::titleField, "The \"title\" child as a text field, or nil.");
  // title and GetTextField come from GLabel. Since enabled combines touchable and grayed, a script
  // that also sets those two directly can change what enabled reports.
  api.Class<GButton>("ui.GButton", "A button: a label that shows being held down, with an enabled state.")
      .Base<GLabel>()
      .StaticMethod("New", &Make<GButton>, "An empty button.")
      .Property("enabled", &GButton::enabled, &GButton::SetEnabled, "Touchable and not grayed.")
      .Property("down", &GButton::down, "Whether a touch holds it down now.");
  // Based on GComponent, not GLabel, so it has no title property. The color setting is for the
  // plain rectangle bar; a bar drawn by a "bar" child is styled through that child.
  api.Class<GProgressBar>("ui.GProgressBar",
                          "A bar filled from min to max (its \"bar\" child, or a coloured rectangle).")
      .Base<GComponent>()
      .StaticMethod("New", &Make<GProgressBar>, "A bar at 50 of 100.")
      .Property("value", &GProgressBar::value, &GProgressBar::SetValue, "The value shown.")
      .Property("max", &GProgressBar::max, &GProgressBar::SetMax, "The full value.")
      .Property("min", &GProgressBar::min, &GProgressBar::SetMin, "The empty value.")
      .Property(
          "color", [](const GProgressBar& b) { return HexOf(b.barColor()); },
          [](GProgressBar& b, const std::string& h) { b.SetBarColor(ColorArg(h)); },
          "Colour of the bar when there is no \"bar\" child.");
}
// Registers the list and its layout enum. The list is a component, so its items are ordinary
// children, with pooling, virtual items and scrolling added.
void RegisterList(lua::Api& api) {
  api.Enum<ListLayout>("ui.ListLayout", "How a list lays out its items.",
                       {{"Column", ListLayout::Column},
                        {"Row", ListLayout::Row},
                        {"Flow", ListLayout::Flow},
                        {"Grid", ListLayout::Grid}});
  // In a virtual list children exist only for items in view, so child and item indices differ: the
  // child at 0 may show item 20. ChildIndexToItemIndex and ItemIndexToChildIndex convert between
  // them, with -1 for no match. itemRenderer is a single function taking the index first and then
  // the node, and as nodes are reused it should set everything that varies by item. An omitted url
  // in AddItemFromPool and GetFromPool becomes an empty one, so the list sees nil and "" alike.
  api.Class<GList>(
         "ui.GList",
         "A scrolling list of items in a column, row, flow or grid; virtual lists make only the items in view.")
      .Base<GComponent>()
      .StaticMethod("New", &Make<GList>, "An empty list (clipped, scrolling).")
      .Property("layout", &GList::layout, &GList::SetLayout, "Column, row, flow or grid.")
      .Property("lineGap", &GList::lineGap, &GList::SetLineGap, "Gap between lines.")
      .Property("columnGap", &GList::columnGap, &GList::SetColumnGap, "Gap between columns.")
      .Property("columnCount", &GList::columnCount, &GList::SetColumnCount, "Columns of a grid.")
      .Property(
          "defaultItem", &GList::defaultItem, [](GList& l, const std::string& u) { l.SetDefaultItem(u); },
          "URL of the default item.")
      .Method("AddItemFromPool",
              [](GList& l, std::optional<std::string> url) { return l.AddItemFromPool(url.value_or("")); },
              "Adds an item of the URL (the default item when nil) from the pool; nil when the URL names nothing.",
              {"url"})
      .Method("GetFromPool", [](GList& l, std::optional<std::string> url) { return l.GetFromPool(url.value_or("")); },
              "A node of the URL from the pool, not added.", {"url"})
      .Method("RemoveChildToPool", &GList::RemoveChildToPool, "Removes a child and keeps it for reuse.", {"child"})
      .Method("RemoveChildrenToPool",
              [](GList& l, std::optional<int> b, std::optional<int> e) {
                // Uses the same range defaults as RemoveChildren, so a call without arguments
                // pools all children, and (nil, 3) takes those at 0, 1 and 2. There is no dispose
                // flag, because the nodes are kept for AddItemFromPool and GetFromPool.
                l.RemoveChildrenToPool(b.value_or(0), e.value_or(-1));
              },
              "Removes the children in [begin, end) for reuse (end -1: to the last).", {"begin", "end"})
      .Method("SetVirtual", &GList::SetVirtual, "Makes the list virtual: only the items in view exist.")
      .Property("isVirtual", &GList::isVirtual, "Whether the list is virtual.")
      .Property("numItems", &GList::numItems, &GList::SetNumItems,
                "Number of items (a plain list makes or pools children to match).")
      .Field("itemRenderer", &GList::itemRenderer, "Binds an item node to its index (from 0).", {"index", "item"})
      .Method("RefreshVirtualList", &GList::RefreshVirtualList, "Binds the items in view again.")
      .Method("ChildIndexToItemIndex", &GList::ChildIndexToItemIndex, "The item a child shows (-1: none).",
              {"childIndex"})
      .Method("ItemIndexToChildIndex", &GList::ItemIndexToChildIndex, "The child showing an item (-1: not in view).",
              {"itemIndex"})
      .Method(
          "ScrollToView",
          [](GList& l, int index, std::optional<bool> animated) { l.ScrollToView(index, animated.value_or(false)); },
          "Scrolls an item into view, animated when asked.", {"itemIndex", "animated"})
      .Method("SetScrollPosition",
              [](GList& l, float x, float y, std::optional<bool> animated) {
                // Without the flag the list jumps at once, as in ScrollToView. The position is in
                // content coordinates, whereas ScrollToView takes an item index; scrollX and
                // scrollY read the position back and have no setters.
                l.SetScrollPosition(x, y, animated.value_or(false));
              },
              "Scrolls to a position of the content.", {"x", "y", "animated"})
      .Property("scrollX", &GList::scrollX, "Horizontal scroll position.")
      .Property("scrollY", &GList::scrollY, "Vertical scroll position.")
      .Property("touchScrollable", &GList::touchScrollable, &GList::SetTouchScrollable, "Whether dragging scrolls.")
      .Property("scrollBar", &GList::scrollBar, &GList::SetScrollBar,
                "Whether a scroll bar with a draggable grip shows while the content overflows.")
      .Property("isDraggingGrip", &GList::isDraggingGrip, "Whether the scroll bar's grip is being dragged.")
      .Property("isDragging", &GList::isDragging, "Whether a finger drags it now.")
      .Field("onClickItem", &GList::onClickItem, "An item or something in it was clicked (data: the item).")
      .Field("onScroll", &GList::onScroll, "The scroll position changed.");
}

// Registers package loading and node creation. All members are static, so scripts use the class
// table itself and never create an instance.
void RegisterPackages(lua::Api& api) {
  // AddPackage, AddPackageFromFolder and HasItem turn the native pointer into a boolean. Scripts
  // so never hold a package or item pointer, and RemovePackage cannot leave them with a stale one.
  // The normal order is to load the package, register extensions, then create nodes by name or by
  // the URL that GetItemURL gives.
  api.Class<UIPackage>("ui.UIPackage",
                       "UI packages: loading, the object factory by item and \"ui://package/item\" URL, extensions.")
      .StaticMethod("AddPackage", [](const std::string& name) { return UIPackage::AddPackage(name) != nullptr; },
                    "Loads a package registered by the bundle loader unless loaded; false (logged) when it cannot.",
                    {"name"})
      .StaticMethod("AddPackageFromFolder",
                    [](const std::string& folder) { return UIPackage::AddPackageFromFolder(folder) != nullptr; },
                    "Loads a package folder from disk; false (logged) when refused.", {"folder"})
      .StaticMethod("IsLoaded", &UIPackage::IsLoaded, "Whether the package is loaded.", {"name"})
      .StaticMethod("RemovePackage", &UIPackage::RemovePackage, "Unloads a package and lets its pictures go.", {"name"})
      .StaticMethod("CreateObject", &UIPackage::CreateObject, "A node of an item; nil (logged) when unknown.",
                    {"package", "item"})
      .StaticMethod("CreateObjectFromURL", &UIPackage::CreateObjectFromURL,
                    "A node of a \"ui://package/item\" URL; nil (logged) when unknown.", {"url"})
      .StaticMethod("HasItem", [](const std::string& url) { return UIPackage::GetItemByURL(url) != nullptr; },
                    "Whether a \"ui://package/item\" URL names an item of a loaded package.", {"url"})
      .StaticMethod("GetItemURL", &UIPackage::GetItemURL, "The URL of an item by name.", {"package", "item"})
      .StaticMethod("SetExtension",
                    [](const std::string& url, std::function<void(GComponent*)> f) {
                      // The function is moved into the hook kept under this URL. An empty one is
                      // passed on as well, not filtered out here, because that is how a hook is
                      // removed. The hook runs as a node is built, after its children exist, so
                      // extend can look them up with GetChild; set it before creating the nodes it
                      // should apply to.
                      UIPackage::SetConstructHook(url, std::move(f));
                    },
                    "Calls extend with every node made from the item URL, once its children exist (nil removes it).",
                    {"url", "extend(node)"});
}
}  // namespace

// The order keeps each Base<> pointing at a node kind registered earlier: GObject, then
// GComponent, then the kinds built on them. Put a new kind after its base. Signatures are not
// bound by this, as GObject already names later kinds in asCom, asButton and asList. The api is
// only borrowed by reference and passed to each function in turn.
void RegisterUiLua(lua::Api& api) {
  RegisterEvents(api);
  RegisterObject(api);
  RegisterController(api);
  RegisterComponent(api);
  RegisterPictures(api);
  RegisterTexts(api);
  RegisterTitled(api);
  RegisterList(api);
  RegisterPackages(api);
}

}  // namespace engine::ui
