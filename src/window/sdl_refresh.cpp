// The window events that leave the picture as it was.
#include "window/sdl_refresh.h"

namespace vgasprite {

bool windowEventKeepsPicture(Uint8 windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_TAKE_FOCUS:
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_HIT_TEST:
    case SDL_WINDOWEVENT_CLOSE:
      return true;
    default:  // an exposure, a new size, shown again, and whatever SDL adds later
      return false;
  }
}

}  // namespace vgasprite
