/*
 * Exposes the input system to scripts by describing it to the binding Api: the phase enum first,
 * then the event type that carries it, then the static functions that queue input, add listeners
 * and ask for the current state. Functions whose C++ signature suits a script are bound directly;
 * small lambdas sit where it doesn't, to fill in optional arguments or reshape an event. Nothing
 * is stored here, as the bound functions forward to Input.
 */
#include "engine/input/InputLua.h"

#include "engine/input/Input.h"
#include "engine/lua/Api.h"

namespace engine {

void RegisterInputLua(engine::lua::Api& api) {
  api.Enum<TouchPhase>("engine.TouchPhase", "The step of a touch.",
                       {{"Began", TouchPhase::Began},
                        {"Moved", TouchPhase::Moved},
                        {"Ended", TouchPhase::Ended},
                        {"Canceled", TouchPhase::Canceled}});
  api.Class<TouchEvent>("engine.TouchEvent", "One touch (or mouse) event as delivered at the start of a frame.")
      .Field("phase", &TouchEvent::phase, "Began, moved, ended or canceled.")
      .Field("pointerId", &TouchEvent::pointerId, "The pointer: 0 the mouse or first finger injected, fingers from 1.")
      .Field("screenPosition", &TouchEvent::screenPosition, "Where, in screen pixels.")
      .Field("position", &TouchEvent::position, "Where, in design units.")
      .Field("time", &TouchEvent::time, "Unscaled game time of delivery, in seconds.");
  // Optional arguments are resolved in the lambdas. Without an id, Touch uses pointer 0, the one
  // the window's left mouse button also uses, while real fingers get 1 + (fingerId & 0xFFFF), so 1
  // to 65536. Key("A") is a press; a release needs an explicit false.
  api.Class<Input>(
         "engine.Input",
         "Touches, keys and text input: from the window or injected, delivered at the start of the next frame.")
      .StaticMethod(
          "Touch",
          [](TouchPhase phase, float x, float y, std::optional<int> id) { Input::Touch(phase, x, y, id.value_or(0)); },
          "Queues a touch at (x, y) in screen pixels for the next frame.", {"phase", "x", "y", "pointerId"})
      .StaticMethod("Type", &Input::Type, "Queues typed text for the next frame.", {"text"})
      .StaticMethod("Key",
                    [](const std::string& key, std::optional<bool> down) { Input::Key(key, down.value_or(true)); },
                    "Queues a key press (down true, the default) or release by key name.", {"key", "down"})
      .StaticMethod(
          "AddTouchListener",
          [](std::function<void(TouchEvent)> f) { return Input::AddTouchListener([f](const TouchEvent& e) { f(e); }); },
          "Calls listener with every touch event; returns its handle.", {"listener(event)"})
      .StaticMethod("AddTextListener",
                    [](std::function<void(std::string, bool)> f) {
                      // The event is split into two plain arguments, so scripts need no bound
                      // TextEvent type. f is captured by copy because the listener outlives this
                      // call.
                      return Input::AddTextListener([f](const TextEvent& e) { f(e.text, e.composing); });
                    },
                    "Calls listener with typed text (composing true while an IME composes); returns its handle.",
                    {"listener(text, composing)"})
      .StaticMethod("AddKeyListener",
                    [](std::function<void(std::string, bool)> f) {
                      // Split into key and down in the same way, so KeyEvent needs no binding
                      // either.
                      return Input::AddKeyListener([f](const KeyEvent& e) { f(e.key, e.down); });
                    },
                    "Calls listener with every key press and release; returns its handle.", {"listener(key, down)"})
      .StaticMethod("RemoveListener", &Input::RemoveListener, "Removes a touch, text or key listener.", {"handle"})
      .StaticProperty("touchCount", &Input::touchCount, "Pointers held down now.")
      .StaticMethod("IsPointerDown", &Input::IsPointerDown, "Whether that pointer is held down.", {"pointerId"})
      .StaticMethod("StartTextInput", &Input::StartTextInput,
                    "Turns on the window's text input (keyboard and IME) for a text field.")
      .StaticMethod("StopTextInput", &Input::StopTextInput, "Turns the window's text input off.");
}

}  // namespace engine
