#pragma once
// Pointer, key and text input. Events come from the window (SDL mouse, finger, key and text
// events) or are injected by tests and scripts; they queue up and are delivered at the start of
// the next frame, before Update, in the order they arrived. Positions are screen pixels, with
// the design position (Screen::ScreenToDesign) beside them.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  int pointerId = 0;
  Vector2 screenPosition;  // pixels of the screen
  Vector2 position;        // design coordinates
  double time = 0;         // Time::unscaledTime of delivery
};

struct KeyEvent {
  std::string key;  // SDL key name: "Return", "Backspace", "Left", "A" …
  bool down = true;
};

struct TextEvent {
  std::string text;        // UTF-8
  bool composing = false;  // an IME composition not yet committed
};

class Input {
 public:
  // Injection (tests, scripts, the window's events).
  static void Touch(TouchPhase phase, float x, float y, int pointerId = 0);
  static void Type(const std::string& text);
  static void Compose(const std::string& text);
  static void Key(const std::string& key, bool down = true);

  // Listeners are called at delivery, in order of registration.
  static int AddTouchListener(std::function<void(const TouchEvent&)> f);
  static int AddKeyListener(std::function<void(const KeyEvent&)> f);
  static int AddTextListener(std::function<void(const TextEvent&)> f);
  static void RemoveListener(int handle);

  // This frame's delivered touches, and the pointers now held down.
  static const std::vector<TouchEvent>& touches();
  static int touchCount();
  static bool IsPointerDown(int pointerId);

  // Turns on text-input events of the window (for a focused text field).
  static void StartTextInput();
  static void StopTextInput();
  static bool isTextInputActive();

  // Delivers the queued events (the engine calls it at the start of each frame).
  static void Deliver();
  // Registers the delivery with the frame loop (idempotent; again after Application::Reset).
  static void Install();
  // Reads the window's pending events into the queue (a no-op without a window).
  static void PumpWindowEvents();
  static void Reset();
};

}  // namespace engine
