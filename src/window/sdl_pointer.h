// The window's pointer source: follows SDL's motion and button events, and answers the editor's
// status reads as a mouse driver would, inside the range the editor set.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host.h"
#include "window/sdl_view.h"

namespace vgasprite {

// The driver's limits: reported x stays within x1..x2 and y within y1..y2.
struct PointerRange {
  int x1 = 0, y1 = 0, x2 = 639, y2 = 479;
  bool operator==(const PointerRange&) const = default;
};

// A range given with its limits in either order, as a driver takes it.
PointerRange orderedRange(int x1, int y1, int x2, int y2);

enum class PointerButton { Left, Right };

// The editor's two buttons among SDL's button numbers; the middle and extra buttons are none.
std::optional<PointerButton> pointerButton(int sdlButton);

class PointerTracker {
 public:
  // Positions are output pixels of the window; they may lie outside it while a button is held.
  void moved(double x, double y);
  void pressed(PointerButton button, double x, double y);
  void released(PointerButton button);
  void releaseAll();
  // Clicks not yet read are dropped (the editor was not reading the pointer while they came);
  // buttons still held stay held.
  void forgetClicks();
  // A press has come that no read has reported yet.
  bool hasUnreadPress() const { return left_.pressedSinceRead || right_.pressedSinceRead; }

  // One status read. A button pressed since the last read counts as held in this read even if
  // it was let go already, at the place where it was pressed: the editor samples the buttons
  // once per pass, and a quick click must not fall between two passes.
  MouseStatus read(const ViewRect& view, int canvasWidth, int canvasHeight,
                   const PointerRange& range);

 private:
  struct Button {
    bool held = false;
    bool pressedSinceRead = false;
  };
  Button& button(PointerButton b) { return b == PointerButton::Left ? left_ : right_; }

  Button left_, right_;
  double x_ = 0, y_ = 0;
  double pressX_ = 0, pressY_ = 0;
};

}  // namespace vgasprite
