// When the window shows a picture: which window events need the picture again, and the pace of
// the pictures, at most one a display refresh.
#pragma once

#include <SDL.h>

namespace vgasprite {

// The window event leaves the window's pixels as they were: the focus coming or going (a window
// manager hands it over with every click it takes first), the pointer crossing the edge, a move
// (the parts it uncovers come as an exposure of their own).
bool windowEventKeepsPicture(Uint8 windowEvent);

enum class Picture {
  New,      // the editor's changes since the last picture
  Repaint,  // what is shown already, again, as the window system asked
};

// The times of the window's pictures. New pictures go out at most once a display refresh, and
// repaints too; but a repaint does not hold up the next new picture, which may follow it at
// once: the click that came with a window manager's raise is shown without waiting a refresh
// behind the raise's repaint.
class PictureBeat {
 public:
  explicit PictureBeat(double refreshPeriod) : period_(refreshPeriod) {}
  // The earliest time for the next picture of that kind.
  double dueAt(Picture next) const {
    return (next == Picture::Repaint ? lastShown_ : lastNew_) + period_;
  }
  // A picture went out (or was tried) at `time`; `shown` says whether it held anything new.
  void shownAt(double time, Picture shown) {
    lastShown_ = time;
    if (shown == Picture::New) lastNew_ = time;
  }

 private:
  double period_;
  double lastShown_ = -1e9;  // any picture
  double lastNew_ = -1e9;    // the last with something new
};

}  // namespace vgasprite
