// The shared pacing, resting and pointer bookkeeping of the window and the page.
#include "platform/paced_host.h"

#include <algorithm>
#include <cstring>

namespace vgasprite {

namespace {

// A wait with nothing to do still looks at the host's events this often.
constexpr double kLongestSleep = 0.5;

}  // namespace

bool ShownCanvas::sameAs(const Canvas& canvas) const {
  return sameShape(canvas) &&
         std::memcmp(pixels_.data(), canvas.pixels(), canvas.pixelCount()) == 0;
}

void ShownCanvas::remember(const Canvas& canvas) {
  pixels_.assign(canvas.pixels(), canvas.pixels() + canvas.pixelCount());
  width_ = canvas.width();
  height_ = canvas.height();
  palette_ = &canvas.palette();
}

std::int16_t PacedHost::mouseReset() {
  passReachedOut_ = true;
  range_ = {0, 0, canvasWidth() - 1, canvasHeight() - 1};
  return kMouseDriverPresent;
}

MouseStatus PacedHost::mouseStatus() {
  readSinceTick_ = true;
  if (pointer_.hasUnreadPress()) steadyReads_ = false;
  return pointer_.read(canvasPixelUnder(pointer_.placeToReport()), range_);
}

void PacedHost::mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const PointerRange range = orderedRange(x1, y1, x2, y2);
  if (range != range_) passReachedOut_ = true;
  range_ = range;
}

void PacedHost::waitForKey() {
  coreRan_ = true;
  passReachedOut_ = true;
  serviceUntil(std::numeric_limits<double>::infinity(), /*stopOnKey=*/true);
  pointer_.forgetClicks();  // a click on the help screen or at a prompt does nothing later
}

void PacedHost::waitSecondsOrKey(double seconds) {
  coreRan_ = true;
  passReachedOut_ = true;
  serviceUntil(now() + std::max(0.0, seconds), /*stopOnKey=*/true);
  pointer_.forgetClicks();
}

void PacedHost::beep() {
  passReachedOut_ = true;
  ringBell();
}

void PacedHost::tick() {
  coreRan_ = true;
  // A whole pass without a look at the pointer (full-screen playback): its clicks are gone.
  if (!readSinceTick_) pointer_.forgetClicks();
  if (mayRest()) restUntilEvent();
  readSinceTick_ = false;
  steadyReads_ = true;
  passChangedNothing_ = false;
  passReachedOut_ = false;
  const double time = now();
  // A pass that ran late (a redraw, a prompt, a rest) starts a new beat instead of a burst.
  if (nextPassAt_ < time - passPeriod_) nextPassAt_ = time;
  // Input that arrives while the pass waits for its beat runs it at once, in place of the one
  // due on that beat; the passes after it keep the beat.
  serviceUntil(nextPassAt_, /*stopOnKey=*/false, nextPassAt_ - passPeriod_);
  inputArrived_ = false;
  eventsAtPassStart_ = eventsHandled_;
  nextPassAt_ += passPeriod_;
}

bool PacedHost::mayRest() const {
  return passChangedNothing_ && !passReachedOut_ && readSinceTick_ && steadyReads_ &&
         keys_.empty() && !fileWaits() && eventsHandled_ == eventsAtPassStart_;
}

void PacedHost::restUntilEvent() {
  const std::uint64_t seen = eventsHandled_;
  resting_ = true;
  for (;;) {
    handleWaitingEvents();
    if (eventsHandled_ != seen) break;
    const double time = now();
    lookIfDue(time);
    double wake = time + kLongestSleep;
    if (lookOwed()) wake = std::min(wake, lookDueAt());
    sleepUntilEvent(std::max(0.0, wake - time));
  }
  resting_ = false;
}

void PacedHost::serviceUntil(double deadline, bool stopOnKey, double inputFrom) {
  for (;;) {
    handleWaitingEvents();
    if (stopOnKey && !keys_.empty()) return;
    const double time = now();
    lookIfDue(time);
    if (time >= deadline || (inputArrived_ && time >= inputFrom)) return;
    double wake = std::min(deadline, time + kLongestSleep);
    if (lookOwed()) wake = std::min(wake, lookDueAt());
    if (inputArrived_) wake = std::min(wake, inputFrom);
    sleepUntilEvent(std::max(0.0, wake - time));
  }
}

void PacedHost::lookIfDue(double time) {
  if (!lookOwed() || time < lookDueAt()) return;
  coreRan_ = false;
  lookAtCanvas(time);
}

}  // namespace vgasprite
