#pragma once
// Registers the classic UI's components with the object-template format (ComponentRegistry):
// "RectTransform", "Canvas", "CanvasScaler", "RectMask", "Image", "Text", "StyledText",
// "Button", "Slider", "Scrollbar", "ScrollRect", "InputField", "EventTrigger",
// "PointerListener", "Animator", "TrackAnimation". Fields are described in engine/bundle/
// ObjectTemplate.h and the folder's README.
namespace engine::classic {
void RegisterComponentTypes();
}  // namespace engine::classic
