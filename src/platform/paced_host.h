// The part of a host that the window and the page share: the pass's beat, resting while nothing
// happens, the pointer's range and clicks, the keyboard queue and the waits' bookkeeping. Each
// host owns one and adds its own events, clock, screen and bell.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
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

// The pass's beat and the waits, as a component a host owns and asks: it never calls the host.
// A host's wait, for the pass's input or for a key, runs the same few lines each time:
//
//   pacing.start...(...);
//   for (;;) {
//     handle the events that wait;
//     if (pacing.waitEnds(now)) break;
//     if (pacing.lookDue(now, when the next picture may be shown)) show the canvas;
//     const std::optional<double> sleep = pacing.sleepFor(now, when the next picture may be shown);
//     if (!sleep) break;
//     sleep that long or until an event comes, handling what came;
//   }
//   pacing.endWait();
//
// The host tells it of every event (eventCame, inputCame) and keeps the pointer and the keys in
// the tracker and the queue it holds.
class PassPacing {
 public:
  explicit PassPacing(double passesPerSecond) : passPeriod_(1.0 / passesPerSecond) {}

  // The pointer source and the keyboard of the Host interface, for the host to forward to.
  std::int16_t mouseReset(int canvasWidth, int canvasHeight);
  // The pointer's report, with `pixel` the canvas pixel under pointer().placeToReport().
  MouseStatus mouseStatus(CanvasPixel pixel);
  // The pointer of the pass's input, once its wait has ended: where it is and its presses and
  // releases since the last pass, each at the canvas pixel `pixelAt(PointerPlace)` gives for its
  // place, within the range.
  template <class PixelAt>
  PassInput passInput(const PixelAt& pixelAt) {
    PassInput input;
    const CanvasPixel now = withinRange(pixelAt(pointer_.place()));
    input.x = static_cast<std::int16_t>(now.x);
    input.y = static_cast<std::int16_t>(now.y);
    for (const PointerButton b : {PointerButton::Left, PointerButton::Right, PointerButton::Middle})
      input.setDown(b, pointer_.held(b));
    for (const PointerTracker::Event& e : pointer_.takeEvents()) {
      const CanvasPixel at = withinRange(pixelAt(e.at));
      input.buttons.push_back(
          {e.button, e.pressed, static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y)});
    }
    return input;
  }
  void mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  std::string readKey() { return takeNextKey(keys_); }
  // The editor beeped: the host rings its bell.
  void beeped() { passReachedOut_ = true; }
  void passChangedNothing() { passChangedNothing_ = true; }

  // The wait for the pass's input, at the start of every pass. A pass that ran late (a redraw, a
  // prompt, a rest) starts a new beat instead of a burst; input that arrives while a pass waits
  // for its beat runs it at once, and the passes after it keep the beat, so the pass rate stays
  // the same. After a pass that changed nothing, with nothing new since, it rests until the next
  // event.
  void startPassWait(double time, bool fileWaits);
  // A wait until a key waits (without taking it) or until the deadline (infinity for none).
  void startKeyWait(double deadline);
  // After the host handled the events that wait: whether the wait is over before anything else.
  bool waitEnds(double time);
  // Whether the canvas is to be looked at now (shown where it differs from what is shown, or
  // whole when presentForced()); `dueAt` is when the host may show its next picture.
  bool lookDue(double time, double dueAt);
  // How long to sleep at most before the next look at the events; nothing when the wait is over.
  std::optional<double> sleepFor(double time, double dueAt) const;
  void endWait();

  // The editor has drawn: a look is owed (its present step, and the start of every wait).
  void editorDrew() { coreRan_ = true; }

  // For the host's events and screen.

  // Every event counts: a rest ends at the first one.
  void eventCame() { ++eventsHandled_; }
  // Pointer, key or file input: a pass waiting for its beat runs at once.
  void inputCame() { inputArrived_ = true; }
  std::deque<std::string>& keyQueue() { return keys_; }
  PointerTracker& pointer() { return pointer_; }
  const PointerTracker& pointer() const { return pointer_; }
  bool resting() const { return phase_ == Phase::Rest; }

  // The whole picture is shown again at the next look (a new window surface, full screen).
  void forcePresent() { forcePresent_ = true; }
  bool presentForced() const { return forcePresent_; }
  void clearForcePresent() { forcePresent_ = false; }

 private:
  enum class Phase { None, Rest, Beat, Key };

  // The last pass left the editor as it found it, and the next one would get the same input
  // (no event since, no key or file waiting, no click still to report, nothing asked of the
  // host): every pass from here to the next event would do nothing, so none need run.
  bool mayRest(bool fileWaits) const;
  void startBeat(double time);
  // The canvas changes only while the editor runs, so a look is owed only after it ran.
  bool lookOwed() const { return coreRan_ || forcePresent_; }
  CanvasPixel withinRange(CanvasPixel pixel) const;

  double passPeriod_;
  double nextPassAt_ = 0;
  bool inputArrived_ = false;  // pointer, key or file input since the last pass began

  // The wait that runs: until `deadline`, or once input has come from `inputFrom` on.
  Phase phase_ = Phase::None;
  double deadline_ = 0;
  double inputFrom_ = std::numeric_limits<double>::infinity();
  std::uint64_t eventsAtRest_ = 0;

  // What the last pass did, for resting until the next event.
  std::uint64_t eventsHandled_ = 0;
  std::uint64_t eventsAtPassStart_ = 0;
  bool passChangedNothing_ = false;
  bool passReachedOut_ = false;  // it beeped, reset the pointer, changed its range or waited
  bool steadyReads_ = true;      // no pointer read of it reported a click not seen before
  bool readSinceTick_ = true;    // the pointer was read since the last pass began, else the
                                 // clicks of a pass that did not look (playback) are dropped

  PointerTracker pointer_;
  PointerRange range_;
  std::deque<std::string> keys_;

  bool forcePresent_ = true;
  bool coreRan_ = true;  // the editor has run since the canvas was last looked at
};

}  // namespace vgasprite
