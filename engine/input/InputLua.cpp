#include "engine/input/InputLua.h"

#include "engine/input/Input.h"
#include "engine/lua/Api.h"

namespace engine {

void RegisterInputLua(engine::lua::Api& api) {
  api.Enum<TouchPhase>("engine.TouchPhase", {{"Began", 0}, {"Moved", 1}, {"Ended", 2}, {"Canceled", 3}});
  api.Class<TouchEvent>("engine.TouchEvent")
      .Field("phase", &TouchEvent::phase)
      .Field("pointerId", &TouchEvent::pointerId)
      .Field("screenPosition", &TouchEvent::screenPosition)
      .Field("position", &TouchEvent::position)
      .Field("time", &TouchEvent::time);
  api.Class<Input>("engine.Input")
      .StaticMethod(
          "Touch", [](TouchPhase phase, float x, float y, std::optional<int> id) { Input::Touch(phase, x, y, id.value_or(0)); },
          {"phase", "x", "y", "pointerId"})
      .StaticMethod("Type", &Input::Type, {"text"})
      .StaticMethod(
          "Key", [](const std::string& key, std::optional<bool> down) { Input::Key(key, down.value_or(true)); },
          {"key", "down"})
      .StaticMethod(
          "AddTouchListener", [](std::function<void(TouchEvent)> f) { return Input::AddTouchListener([f](const TouchEvent& e) { f(e); }); },
          {"listener"})
      .StaticMethod(
          "AddTextListener",
          [](std::function<void(std::string, bool)> f) {
            return Input::AddTextListener([f](const TextEvent& e) { f(e.text, e.composing); });
          },
          {"listener"})
      .StaticMethod(
          "AddKeyListener",
          [](std::function<void(std::string, bool)> f) {
            return Input::AddKeyListener([f](const KeyEvent& e) { f(e.key, e.down); });
          },
          {"listener"})
      .StaticMethod("RemoveListener", &Input::RemoveListener, {"handle"})
      .StaticProperty("touchCount", &Input::touchCount)
      .StaticMethod("IsPointerDown", &Input::IsPointerDown, {"pointerId"})
      .StaticMethod("StartTextInput", &Input::StartTextInput)
      .StaticMethod("StopTextInput", &Input::StopTextInput);
}

}  // namespace engine
