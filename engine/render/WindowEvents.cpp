/*
 * Drains SDL's queue into the sink in the order the events come, after matching SDL's text input
 * state to what the caller asks for. Mouse and fingers share OnTouch: the left button is pointer 0
 * and fingers get ids from 1 up, so one sink can follow both.
 */
#include "engine/render/WindowEvents.h"

#include <SDL2/SDL.h>

#include "engine/render/Screen.h"

namespace engine::render {

void PumpWindowEvents(WindowEventSink& sink, bool textInput) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (textInput != bool(SDL_IsTextInputActive())) {
    if (textInput) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: sink.OnQuit(); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches also arrive as mouse events: take them once, as fingers.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          sink.OnTouch(e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2, float(e.button.x), float(e.button.y), 0);
        break;
      case SDL_MOUSEMOTION:
        // Movement counts only while the left button is held, so hovering sends no touches.
        if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
          sink.OnTouch(1, float(e.motion.x), float(e.motion.y), 0);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERUP ? 2 : 1;
        // Finger ids start above the mouse's pointer 0.
        int id = 1 + int(e.tfinger.fingerId & 0xFFFF);
        // SDL gives finger positions as fractions of the window: 0.5 on a screen 1280 wide becomes
        // 640.
        sink.OnTouch(phase, e.tfinger.x * float(Screen::width()), e.tfinger.y * float(Screen::height()), id);
        break;
      }
      case SDL_TEXTINPUT: sink.OnText(e.text.text, false); break;
      case SDL_TEXTEDITING: sink.OnText(e.edit.text, true); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: sink.OnKey(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN); break;
      default: break;
    }
  }
}

}  // namespace engine::render
