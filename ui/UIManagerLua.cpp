/*
 * Describes the classic UI manager, its queued pop-ups and two small canvas components to the
 * scripting API as one chain of class, field and method entries. Most entries are plain member
 * pointers, so a script call goes straight to the C++ member. Lambdas stand in where a pointer
 * would not do: for the overloaded ShowUI, for calls that take a script function as callback, and
 * for offsets that may be left out. Every entry carries a description and, where it takes
 * arguments, their script-side names, so these texts have to change together with the signatures.
 */
#include "ui/UIManagerLua.h"

#include <optional>

#include "engine/lua/Api.h"
#include "ui/ComponentLua.h"
#include "engine/lua/LuaRef.h"
#include "ui/CanvasFactory.h"
#include "ui/UIDepth.h"
#include "ui/UIManager.h"

using engine::GameObject;
using engine::lua::LuaRef;

void RegisterUIManagerLua(engine::lua::Api& api) {
  using M = UIManager;
  // Scripts queue one of these with ShowUIList and find it under its index in the uiNames map of
  // UIManager. The map is ordered by index, so the lowest goes first whatever the order of
  // queuing: with 5 queued before 2, ShowNext takes 2.
  api.Class<UIListMsg>("UIListMsg", "A queued pop-up: resource group, screen name, parent and callback.")
      .Field("group", &UIListMsg::group, "Resource group of the screen (empty for a pure callback).")
      .Field("uiName", &UIListMsg::uiName, "Name of the screen (empty for a pure callback).")
      .Field("parTrans", &UIListMsg::parTrans, "Parent of the shown screen; nil: the UI root.")
      .Field("callback", &UIListMsg::callback, "Called with the shown node (nil for a pure callback).", {"node"});

  // ShowNext leaves IsCanPop false after showing a pop-up, and the setter behind the property only
  // stores the flag. To work through a queue, a script therefore sets IsCanPop back to true when a
  // pop-up closes and then calls ShowNext again; setting the flag alone shows nothing. The mask
  // has two reasons to be up, the scripts' own request and a running load, so HideMask withdraws
  // only the first.
  api.Class<M>("UIManager",
               "The UI node manager: the classic UI's root, the input mask, named screens shown from the pools, a "
               "queue of pop-ups shown one at a time, and helpers that set things on child nodes.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &M::Instance, "The live UIManager.")
      .Field("root", &M::root, "Parent of shown screens.")
      .Field("uiCamera", &M::uiCamera, "The UI camera node (scripts only).")
      .Field("uiMask", &M::uiMask, "Full-screen mask shown while a screen loads.")
      .Field("dialogMask", &M::dialogMask, "Dialog mask node (scripts only).")
      .Field("lastListUI", &M::lastListUI, "Scripts only.")
      .Field("uis", &M::uis, "Registered screens by name.")
      .Field("uiNames", &M::uiNames, "Queued pop-ups by index.")
      .Field("uiListCallBack", &M::uiListCallBack, "Scripts only.", {"node"})
      .Field("ShowNextOver", &M::ShowNextOver, "Called when ShowNext finds the queue empty.")
      .Property("IsCanPop", &M::IsCanPop, &M::SetIsCanPop, "Whether the next pop-up may be shown.")
      .Method("GetUI", &M::GetUI, "The registered live screen, else a node at that path below the manager or root.",
              {"uiName"})
      .Method("ShowUI",
              [](M& m, const std::string& group, const std::string& uiName, const LuaRef& pathOrParent,
                 GameObject* parTrans) {
                // The two C++ overloads share one script name, and the type of the third argument
                // picks between them. A string is taken as the path of a built-in template, and
                // the parent is then the fourth argument: ShowUI("hall", "Shop", "ui/Shop", p)
                // builds from that path under p.
                if (pathOrParent.type() == engine::lua::Type::String)
                  return m.ShowUI(group, uiName, BuiltInPath{pathOrParent.As<std::string>()}, parTrans);
                // Without a path the third argument may itself be the parent, so ShowUI(group,
                // name, p) and ShowUI(group, name, nil, p) mean the same. When the third argument
                // is neither nil nor a string it wins, and the fourth is ignored. With both nil
                // the parent is null and the screen goes under root.
                return m.ShowUI(group, uiName, pathOrParent.IsNil() ? parTrans : pathOrParent.As<GameObject*>());
              },
              "Shows a screen: the registered one, or a copy from the pools (the built-in template at path, or the "
              "resource table of group when path is left out) under parTrans or root; nil when it cannot be made.",
              {"group", "uiName", "path", "parTrans"})
      .Method("ShowUIAsync",
              [](M& m, const std::string& group, const std::string& uiName, GameObject* parTrans,
                 std::function<void(GameObject*)> cb) { m.ShowUIAsync(group, uiName, parTrans, std::move(cb)); },
              "Shows a screen over frames with the input mask up; ui_callback gets the node, nil on failure.",
              {"group", "uiName", "parTrans", "ui_callback(node)"})
      .Method("ShowUIList",
              [](M& m, int index, const std::string& group, const std::string& uiName, GameObject* parTrans,
                 std::function<void(GameObject*)> cb) { m.ShowUIList(index, group, uiName, parTrans, std::move(cb)); },
              "Queues a pop-up (an index already queued is ignored); empty group and name queue a pure callback.",
              {"index", "group", "uiName", "parTrans", "ui_callback(node)"})
      .Method("ShowNext", &M::ShowNext,
              "Shows the lowest queued pop-up while IsCanPop (then IsCanPop is false); ShowNextOver when empty.")
      .Method("CleanUIList", &M::CleanUIList, "Empties the pop-up queue.")
      .Method("ShowMask", &M::ShowMask, "Shows the input mask.")
      .Method("HideMask", &M::HideMask, "Hides the input mask (it stays while a screen loads).")
      .Method("HideUI", &M::HideUI, "Deactivates a registered screen.", {"uiName"})
      .Method("DelUI", &M::DelUI, "Destroys a screen and drops its registration.", {"uiName"})
      .Method("DelAllUI", &M::DelAllUI, "Destroys every registered screen and clears the registry.")
      .Method("FindChildNode", &M::FindChildNode, "The child at the path, or go itself when there is none.",
              {"go", "nodeName"})
      .Method("FindChildNodeMayBeNull", &M::FindChildNodeMayBeNull, "The child at the path, or nil.",
              {"go", "nodeName"})
      .Method("FindChildNodeForSetActive", &M::FindChildNodeForSetActive,
              "Activates or deactivates the target node and returns it.", {"go", "nodeName", "isShow"})
      .Method("SetShowChildsByTarNode", &M::SetShowChildsByTarNode,
              "Child i of the target is active exactly when i < count.", {"go", "nodeName", "count"})
      .Method("SetImageByTarNode", &M::SetImageByTarNode, "Sets the sprite of the target's image.",
              {"go", "nodeName", "sp"})
      .Method("AddListenerToButton",
              [](M& m, GameObject* go, const std::string& nodeName, std::function<void(GameObject*)> action) {
                // The callback arrives by value, so it can be moved on instead of copied. As an
                // empty or unknown nodeName falls back to go, the listeners replaced may be those
                // of go's own button.
                m.AddListenerToButton(go, nodeName, std::move(action));
              },
              "Replaces every click listener of the target's button by one calling action with the target.",
              {"go", "nodeName", "action(node)"})
      .Method("SetContentToText", &M::SetContentToText, "Sets the text of the target's text component.",
              {"go", "nodeName", "content"})
      .Method("SetContentToText2", &M::SetContentToText2, "Sets the text of go's own text component.",
              {"go", "content"})
      .Method("SetSliderValueByTarNode", &M::SetSliderValueByTarNode, "Sets the value of the target's slider.",
              {"go", "nodeName", "val"})
      .Method("AddRectTransformPosByOffset",
              [](M& m, GameObject* go, const std::string& nodeName, std::optional<float> x, std::optional<float> y,
                 std::optional<float> z) {
                // A pointer to a member function does not carry C++ default arguments, so the
                // zeros are filled in here: passing just x = 10 moves the target by (10, 0, 0).
                // SetRectTransformPos is bound directly and has no such defaults, because there a
                // zero is a real coordinate and not "leave this axis alone".
                m.AddRectTransformPosByOffset(go, nodeName, x.value_or(0), y.value_or(0), z.value_or(0));
              },
              "Moves the target's anchored 3-D position by (x, y, z).", {"go", "nodeName", "x", "y", "z"})
      .Method("SetRectTransformPos", &M::SetRectTransformPos, "Sets the target's anchored 3-D position.",
              {"go", "nodeName", "x", "y", "z"});

  // AddGet wraps the class entry once its base is named, and the chain goes on from what it
  // returns. Writing the order field only stores the number, while SetOrder also applies it; with
  // isExec on, a stored value is picked up by the per-frame apply. isOverrideRenderSortingLayer
  // matters only while isUI is off.
  uilua::AddGet<UIDepth>(
      api.Class<UIDepth>(
             "UIDepth",
             "Fixes a node's drawing order: its own overriding canvas (isUI), or the order of every canvas of "
             "the node and its active descendants.")
          .Base<engine::Behaviour>())
      .Field("order", &UIDepth::order, "The sorting order.")
      .Field("isUI", &UIDepth::isUI, "Give the node its own overriding canvas.")
      .Field("isExec", &UIDepth::isExec, "Apply every frame.")
      .Field("isOverrideRenderSortingLayer", &UIDepth::isOverrideRenderSortingLayer,
             "Without isUI: also set the sorting layer.")
      .Method("SetOrder", &UIDepth::SetOrder, "Stores the order and applies it.", {"o"});
  // A plain holder with a single field of its own to bind; it is registered in the same wrapped
  // way as UIDepth.
  uilua::AddGet<CanvasFactory>(
      api.Class<CanvasFactory>("CanvasFactory", "Holds the scene's canvas.").Base<engine::Behaviour>())
      .Field("m_Canvas", &CanvasFactory::m_Canvas, "The canvas.");
}
