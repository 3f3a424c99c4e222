// The pointer of a host that follows a real one: read as a mouse driver reports it (held buttons,
// a quick click kept for the next read, the range the editor set), and its presses and releases
// in the order they came, for the pass's input.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "platform/pass_input.h"

namespace vgasprite {

// The driver's limits: reported x stays within x1..x2 and y within y1..y2.
struct PointerRange {
  int x1 = 0, y1 = 0, x2 = 639, y2 = 479;
  bool operator==(const PointerRange&) const = default;
};

// A range given with its limits in either order, as a driver takes it.
PointerRange orderedRange(int x1, int y1, int x2, int y2);

// Where the pointer is, in the host's own units (the window's output pixels, the fractions of
// the page's canvas element); the host maps it to a canvas pixel when the editor reads it.
struct PointerPlace {
  double x = 0, y = 0;
};

struct CanvasPixel {
  int x = 0, y = 0;
  bool operator==(const CanvasPixel&) const = default;
};

// One coordinate of the canvas pixel under a place, where the canvas's `pixels` pixels span
// `length` of the host's units from `start`: the pixel the place falls in, and the pixel at the
// nearer end for a place beyond the picture; 0 without pixels.
int canvasPixelAlong(double place, double start, double length, int pixels);

class PointerTracker {
 public:
  // A place may lie outside the picture while a button is held.
  void moved(PointerPlace at);
  void pressed(PointerButton button, PointerPlace at);
  void released(PointerButton button);
  // The host lost the focus: the buttons' releases would never arrive, so they are let go here.
  void releaseAll();
  // Clicks not yet read are dropped (the editor was not reading the pointer while they came);
  // buttons still held stay held.
  void forgetClicks();
  // A press has come that no read has reported yet.
  bool hasUnreadPress() const {
    return left_.pressedSinceRead || right_.pressedSinceRead || middle_.pressedSinceRead;
  }

  // The place the next read reports: where the button went down when a click is over already,
  // else where the pointer is.
  PointerPlace placeToReport() const;
  // One status read with the pointer at `pixel`, the canvas pixel under placeToReport(). A
  // button pressed since the last read counts as held in this read even if it was let go
  // already: the editor samples the buttons once per pass, and a quick click must not fall
  // between two passes.
  MouseStatus read(CanvasPixel pixel, const PointerRange& range);

  // The presses and releases since the last take, in order, each at its place.
  struct Event {
    PointerButton button;
    bool pressed;
    PointerPlace at;
  };
  std::vector<Event> takeEvents();
  // The presses and releases not yet taken are dropped (they came during a wait for a key).
  void forgetEvents() { events_.clear(); }
  bool held(PointerButton b) const { return button(b).held; }
  // Where the pointer is now.
  PointerPlace place() const { return at_; }

 private:
  struct Button {
    bool held = false;
    bool pressedSinceRead = false;
  };
  Button& button(PointerButton b) {
    return b == PointerButton::Left ? left_ : b == PointerButton::Right ? right_ : middle_;
  }
  const Button& button(PointerButton b) const {
    return b == PointerButton::Left ? left_ : b == PointerButton::Right ? right_ : middle_;
  }

  Button left_, right_, middle_;
  PointerPlace at_, pressedAt_;
  std::vector<Event> events_;
};

}  // namespace vgasprite
