// Pointer events to driver status reads.
#include "window/sdl_pointer.h"

#include <SDL.h>

#include <algorithm>

namespace vgasprite {

PointerRange orderedRange(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::optional<PointerButton> pointerButton(int sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return PointerButton::Left;
  if (sdlButton == SDL_BUTTON_RIGHT) return PointerButton::Right;
  return std::nullopt;
}

void PointerTracker::moved(double x, double y) {
  x_ = x;
  y_ = y;
}

void PointerTracker::pressed(PointerButton b, double x, double y) {
  Button& state = button(b);
  state.held = true;
  state.pressedSinceRead = true;
  pressX_ = x_ = x;
  pressY_ = y_ = y;
}

void PointerTracker::released(PointerButton b) { button(b).held = false; }

void PointerTracker::releaseAll() {
  left_.held = false;
  right_.held = false;
}

void PointerTracker::forgetClicks() {
  left_.pressedSinceRead = false;
  right_.pressedSinceRead = false;
}

MouseStatus PointerTracker::read(const ViewRect& view, int canvasWidth, int canvasHeight,
                                 const PointerRange& range) {
  const bool clickGone =
      (left_.pressedSinceRead && !left_.held) || (right_.pressedSinceRead && !right_.held);
  const CanvasPoint p = clickGone ? canvasPointAt(view, canvasWidth, canvasHeight, pressX_, pressY_)
                                  : canvasPointAt(view, canvasWidth, canvasHeight, x_, y_);
  MouseStatus status;
  status.left = (left_.held || left_.pressedSinceRead) ? -1 : 0;
  status.right = (right_.held || right_.pressedSinceRead) ? -1 : 0;
  status.x = static_cast<std::int16_t>(std::clamp(p.x, range.x1, range.x2));
  status.y = static_cast<std::int16_t>(std::clamp(p.y, range.y1, range.y2));
  left_.pressedSinceRead = false;
  right_.pressedSinceRead = false;
  return status;
}

}  // namespace vgasprite
