// The window's SDL events turned into the input queue (mouse and finger as touches, keys,
// text and IME composition); the window's close button ends the run through the host's quit.
#include <SDL2/SDL.h>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace engine {

void Input::PumpWindowEvents() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (isTextInputActive() != bool(SDL_IsTextInputActive())) {
    if (isTextInputActive())
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Application::Instance().Quit(0);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Touch(TouchPhase::Began, float(e.button.x), float(e.button.y), 0);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
          Touch(TouchPhase::Moved, float(e.motion.x), float(e.motion.y), 0);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Touch(TouchPhase::Ended, float(e.button.x), float(e.button.y), 0);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        // Finger ids start above the mouse's pointer 0.
        int id = 1 + int(e.tfinger.fingerId & 0xFFFF);
        Touch(phase, e.tfinger.x * float(Screen::width()), e.tfinger.y * float(Screen::height()), id);
        break;
      }
      case SDL_TEXTINPUT:
        Type(e.text.text);
        break;
      case SDL_TEXTEDITING:
        Compose(e.edit.text);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        Key(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      default:
        break;
    }
  }
}

}  // namespace engine
