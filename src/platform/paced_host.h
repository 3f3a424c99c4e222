// The part of a host that the window and the page share: the pass's beat, resting while nothing
// happens, the pointer's range and clicks, the keyboard queue, the waits and the bell's
// bookkeeping. Each host derives from it and adds its own events, clock, screen and bell.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/pointer_tracker.h"

namespace vgasprite {

// What the screen shows: a copy of the canvas as it was last shown, to find what has changed.
class ShownCanvas {
 public:
  // The canvas has the size and palette of what is shown, so its pixels compare one for one.
  bool sameShape(const Canvas& canvas) const {
    return width_ == canvas.width() && height_ == canvas.height() && palette_ == &canvas.palette();
  }
  // The canvas is what is shown, pixel for pixel.
  bool sameAs(const Canvas& canvas) const;
  // The shown pixels, width x height colour indices; only while sameShape.
  const std::uint8_t* pixels() const { return pixels_.data(); }
  // The canvas has been shown.
  void remember(const Canvas& canvas);

 private:
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  const Palette* palette_ = nullptr;
};

class PacedHost : public Host {
 public:
  explicit PacedHost(double passesPerSecond) : passPeriod_(1.0 / passesPerSecond) {}

  void attachCanvas(const Canvas& canvas) final { canvas_ = &canvas; }

  std::int16_t mouseReset() final;
  MouseStatus mouseStatus() final;
  void mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) final;

  std::string readKey() final { return takeNextKey(keys_); }
  void waitForKey() final;
  void waitSecondsOrKey(double seconds) final;
  void beep() final;

  // Paces the passes: a pass that ran late starts a new beat instead of a burst; input that
  // arrives while a pass waits for its beat runs it at once, and the passes after it keep the
  // beat, so the pass rate stays the same. After a pass that changed nothing, with nothing new
  // since, it rests until the next event.
  void tick() final;
  void passChangedNothing() final { passChangedNothing_ = true; }
  bool skipsIdlePasses() const final { return true; }

 protected:
  // What each host does its own way.

  // Seconds on a clock that never goes back.
  virtual double now() const = 0;
  // Handles the events that already wait, without waiting for more.
  virtual void handleWaitingEvents() = 0;
  // Sleeps until an event comes or the seconds have passed, handling what came.
  virtual void sleepUntilEvent(double seconds) = 0;
  // When the picture is next to be looked at; then the look, which shows the canvas where it
  // differs from what is shown, or whole when presentForced().
  virtual double lookDueAt() const = 0;
  virtual void lookAtCanvas(double time) = 0;
  virtual void ringBell() = 0;
  // The canvas pixel under a place of the host's pointer, at the canvas's current size.
  virtual CanvasPixel canvasPixelUnder(PointerPlace at) const = 0;
  // A sprite file the user gave the host waits to be opened.
  virtual bool fileWaits() const = 0;

  // For the host's events and screen.

  // Every event counts: a rest ends at the first one.
  void countEvent() { ++eventsHandled_; }
  // Pointer, key or file input: a pass waiting for its beat runs at once.
  void inputArrived() { inputArrived_ = true; }
  std::deque<std::string>& keyQueue() { return keys_; }
  PointerTracker& pointer() { return pointer_; }
  bool resting() const { return resting_; }

  const Canvas* canvas() const { return canvas_; }
  int canvasWidth() const { return canvas_ ? canvas_->width() : 640; }
  int canvasHeight() const { return canvas_ ? canvas_->height() : 480; }
  // The whole picture is shown again at the next look (a new window surface, full screen).
  void forcePresent() { forcePresent_ = true; }
  bool presentForced() const { return forcePresent_; }
  void clearForcePresent() { forcePresent_ = false; }

 private:
  // The last pass left the editor as it found it, and the next one would get the same input
  // (no event since, no key or file waiting, no click still to report, nothing asked of the
  // host): every pass from here to the next event would do nothing, so none need run.
  bool mayRest() const;
  // Sleeps until any event arrives, presenting first what the last passes drew.
  void restUntilEvent();
  // Keeps the host alive (events, presenting) until the deadline, until a key waits (with
  // stopOnKey), or until input has come once it is `inputFrom` or later.
  void serviceUntil(double deadline, bool stopOnKey,
                    double inputFrom = std::numeric_limits<double>::infinity());
  // The canvas changes only while the editor runs, so a look is owed only after it ran.
  bool lookOwed() const { return coreRan_ || forcePresent_; }
  void lookIfDue(double time);

  const Canvas* canvas_ = nullptr;
  double passPeriod_;
  double nextPassAt_ = 0;
  bool inputArrived_ = false;  // pointer, key or file input since the last pass began

  // What the last pass did, for resting until the next event.
  std::uint64_t eventsHandled_ = 0;
  std::uint64_t eventsAtPassStart_ = 0;
  bool passChangedNothing_ = false;
  bool passReachedOut_ = false;  // it beeped, reset the pointer, changed its range or waited
  bool steadyReads_ = true;      // no pointer read of it reported a click not seen before
  bool readSinceTick_ = true;    // the pointer was read since the last tick began
  bool resting_ = false;

  PointerTracker pointer_;
  PointerRange range_;
  std::deque<std::string> keys_;

  bool forcePresent_ = true;
  bool coreRan_ = true;  // the editor has run since the canvas was last looked at
};

}  // namespace vgasprite
