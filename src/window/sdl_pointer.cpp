// SDL's pointer buttons to the editor's.
#include "window/sdl_pointer.h"

#include <SDL.h>

namespace vgasprite {

std::optional<PointerButton> pointerButton(int sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return PointerButton::Left;
  if (sdlButton == SDL_BUTTON_RIGHT) return PointerButton::Right;
  if (sdlButton == SDL_BUTTON_MIDDLE) return PointerButton::Middle;
  return std::nullopt;
}

}  // namespace vgasprite
