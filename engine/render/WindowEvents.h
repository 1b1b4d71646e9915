#pragma once
// The window's pending SDL events, handed to a sink (the input queue): mouse and fingers as
// touches in screen pixels, typed and composed text, key names, and the close button.
#include <string>

namespace engine::render {

struct WindowEventSink {
  virtual ~WindowEventSink() = default;
  // phase: 0 began, 1 moved, 2 ended, 3 canceled.
  virtual void OnTouch(int phase, float x, float y, int pointerId) = 0;
  virtual void OnText(const std::string& text, bool composing) = 0;
  virtual void OnKey(const std::string& key, bool down) = 0;
  virtual void OnQuit() = 0;
};

// Nothing without a window. Turns the window's text input on or off to match `textInput`.
void PumpWindowEvents(WindowEventSink& sink, bool textInput);

}  // namespace engine::render
