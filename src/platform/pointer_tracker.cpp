// Pointer events to driver status reads and to the pass's presses and releases.
#include "platform/pointer_tracker.h"

#include <algorithm>
#include <cmath>

namespace vgasprite {

// Keeps pointer input in two independent records: button flags that read() samples and then
// clears, and an ordered event list that takeEvents() empties. Using one leaves the other
// untouched. The place from placeToReport() must be fetched before read(), which clears the flags
// that choose it.
PointerRange orderedRange(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

int canvasPixelAlong(double place, double start, double length, int pixels) {
  if (pixels <= 0) return 0;
  // With start 0, length 1280 and 640 pixels, place 5 gives floor(2.5) = 2. Clamping before the
  // cast keeps far-off places within int.
  const double p = std::floor((place - start) * pixels / length);
  return static_cast<int>(std::clamp(p, 0.0, static_cast<double>(pixels - 1)));
}

void PointerTracker::moved(PointerPlace at) { at_ = at; }

void PointerTracker::pressed(PointerButton b, PointerPlace at) {
  Button& state = button(b);
  state.held = true;
  state.pressedSinceRead = true;
  pressedAt_ = at_ = at;
  events_.push_back({b, true, at});
}

void PointerTracker::released(PointerButton b) {
  Button& state = button(b);
  // A button that is not held adds no event, so releaseAll can call this for all three.
  if (state.held) events_.push_back({b, false, at_});
  state.held = false;
}

void PointerTracker::releaseAll() {
  released(PointerButton::Left);
  released(PointerButton::Right);
  released(PointerButton::Middle);
}

std::vector<PointerTracker::Event> PointerTracker::takeEvents() {
  std::vector<Event> events;
  events.swap(events_);
  return events;
}

void PointerTracker::forgetClicks() {
  left_.pressedSinceRead = false;
  right_.pressedSinceRead = false;
  middle_.pressedSinceRead = false;
}

PointerPlace PointerTracker::placeToReport() const {
  const bool clickGone = (left_.pressedSinceRead && !left_.held) ||
                         (right_.pressedSinceRead && !right_.held) ||
                         (middle_.pressedSinceRead && !middle_.held);
  // The buttons share pressedAt_, so after several presses the latest one's place is reported,
  // whichever button is up again.
  return clickGone ? pressedAt_ : at_;
}

MouseStatus PointerTracker::read(CanvasPixel pixel, const PointerRange& range) {
  MouseStatus status;
  status.left = (left_.held || left_.pressedSinceRead) ? -1 : 0;
  status.right = (right_.held || right_.pressedSinceRead) ? -1 : 0;
  status.middle = (middle_.held || middle_.pressedSinceRead) ? -1 : 0;
  status.x = static_cast<std::int16_t>(std::clamp(pixel.x, range.x1, range.x2));
  status.y = static_cast<std::int16_t>(std::clamp(pixel.y, range.y1, range.y2));
  forgetClicks();
  return status;
}

}  // namespace vgasprite
