#pragma once
// Object templates: a game-object hierarchy written as JSON, instantiated into engine::GameObject.
//
//   {"name": "Panel", "active": true, "tag": "ui",
//    "position": [0, 1, 0], "rotation": [0, 0, 90], "scale": [2, 2, 1],   (local, x y z)
//    "components": [{"type": "LuaBehaviour", "script": "ui/panel"}],
//    "children": [{"name": "Title"}]}
//
// Every field is optional. Components are added through ComponentRegistry; unknown types are
// logged and skipped, as are fields of the wrong kind (the default is kept). The whole hierarchy
// is built before it becomes active, so behaviours wake with their children in place.
//
// The classic UI's components (engine/classic_ui, registered by
// engine::classic::RegisterComponentTypes) read these fields; references to other parts are
// paths relative to the component's object ("" itself, "a/b" below it, ".." its parent),
// looked up when the object wakes:
//   RectTransform  anchorMin, anchorMax, pivot, sizeDelta, size, anchoredPosition  ([x, y])
//   Canvas         overrideSorting, sortingOrder, sortingLayer (a name), scaleFactor
//   CanvasScaler   uiScaleMode ("ScaleWithScreenSize" | "ConstantPixelSize"),
//                  referenceResolution [w, h], matchWidthOrHeight, scaleFactor
//   RectMask       (no fields)
//   Image          color "#RRGGBB[AA]", raycastTarget, sprite ("bundle:<entry>" for a texture
//                  of a loaded bundle, else a resource path), border [left, top, right, bottom],
//                  imageType ("Simple" | "Sliced" | "Filled"), fillMethod ("Horizontal" |
//                  "Vertical" | "Radial360"), fillOrigin 0..3, fillAmount, fillClockwise
//   Text, StyledText  text, font, fontSize, bold, wrap, lineSpacing, color, raycastTarget,
//                  alignment ("UpperLeft" … "MiddleCenter" … "LowerRight")
//   Button         interactable, targetGraphic (path)
//   Slider         interactable, minValue, maxValue, wholeNumbers, value, direction
//                  ("LeftToRight" | "RightToLeft" | "BottomToTop" | "TopToBottom"),
//                  fillRect, handleRect (paths)
//   Scrollbar      interactable, value, size, direction, handleRect (path)
//   ScrollRect     content, viewport, horizontalScrollbar, verticalScrollbar (paths),
//                  horizontal, vertical, inertia, decelerationRate, movementType
//                  ("Clamped" | "Unrestricted")
//   InputField     interactable, characterLimit, text, textComponent, placeholder (paths)
//   EventTrigger, PointerListener  (listeners are added by code)
//   Animator       speed, defaultState, states [{name, speed, clip}], transitions
//                  [{from, to, trigger, exitTime}]  (see engine/classic_ui/Animator.h)
//   TrackAnimation timeScale, clips [clip], play {track, name, loop}
//                  (clips: engine/classic_ui/AnimationClip.h)
// Every one also takes "enabled".
//
// Scene entries (asset type "scene") hold {"name": "Main", "roots": [template, ...]};
// RegisterScenes makes each one loadable with SceneManager::LoadScene(name).
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/base/Resources.h"

namespace engine {

class AssetBundle;
class GameObject;

class ObjectTemplate {
 public:
  // From a "template" (or "json") asset; null with an error line naming the asset when its
  // text is not a template.
  static std::shared_ptr<GameObject> Instantiate(const Asset& asset, GameObject* parent = nullptr);
  static std::shared_ptr<GameObject> InstantiateFromText(std::string_view json, GameObject* parent = nullptr,
                                                         const std::string& source = "template");
  // source names the template in log lines.
  static std::shared_ptr<GameObject> Instantiate(const nlohmann::json& node, GameObject* parent,
                                                 const std::string& source);

  // Registers a scene entry with SceneManager; false with an error line when it is malformed.
  static bool RegisterScene(const Asset& scene);
  // Registers every "scene" entry of the bundle; returns how many were registered.
  static int RegisterScenes(AssetBundle& bundle);
};

}  // namespace engine
