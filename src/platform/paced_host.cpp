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

std::int16_t PassPacing::mouseReset(int canvasWidth, int canvasHeight) {
  passReachedOut_ = true;
  range_ = {0, 0, canvasWidth - 1, canvasHeight - 1};
  return kMouseDriverPresent;
}

MouseStatus PassPacing::mouseStatus(CanvasPixel pixel) {
  readSinceTick_ = true;
  if (pointer_.hasUnreadPress()) steadyReads_ = false;
  return pointer_.read(pixel, range_);
}

CanvasPixel PassPacing::withinRange(CanvasPixel pixel) const {
  return {std::clamp(pixel.x, range_.x1, range_.x2), std::clamp(pixel.y, range_.y1, range_.y2)};
}

void PassPacing::mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const PointerRange range = orderedRange(x1, y1, x2, y2);
  if (range != range_) passReachedOut_ = true;
  range_ = range;
}

void PassPacing::startPassWait(double time, bool fileWaits) {
  coreRan_ = true;
  // A whole pass without a look at the pointer (full-screen playback): its clicks are gone.
  if (!readSinceTick_) pointer_.forgetClicks();
  if (mayRest(fileWaits)) {
    phase_ = Phase::Rest;
    eventsAtRest_ = eventsHandled_;
    return;
  }
  startBeat(time);
}

void PassPacing::startBeat(double time) {
  readSinceTick_ = false;
  steadyReads_ = true;
  passChangedNothing_ = false;
  passReachedOut_ = false;
  // A pass that ran late (a redraw, a prompt, a rest) starts a new beat instead of a burst.
  if (nextPassAt_ < time - passPeriod_) nextPassAt_ = time;
  // Input that arrives while the pass waits for its beat runs it at once, in place of the one
  // due on that beat; the passes after it keep the beat.
  phase_ = Phase::Beat;
  deadline_ = nextPassAt_;
  inputFrom_ = nextPassAt_ - passPeriod_;
}

void PassPacing::startKeyWait(double deadline) {
  coreRan_ = true;
  passReachedOut_ = true;
  phase_ = Phase::Key;
  deadline_ = deadline;
  inputFrom_ = std::numeric_limits<double>::infinity();
}

bool PassPacing::waitEnds(double time) {
  switch (phase_) {
    case Phase::Rest:
      if (eventsHandled_ != eventsAtRest_) startBeat(time);
      return false;
    case Phase::Key:
      return !keys_.empty();
    default:
      return false;
  }
}

bool PassPacing::lookDue(double time, double dueAt) {
  if (!lookOwed() || time < dueAt) return false;
  coreRan_ = false;
  return true;
}

std::optional<double> PassPacing::sleepFor(double time, double dueAt) const {
  double wake = time + kLongestSleep;
  if (phase_ != Phase::Rest) {
    if (time >= deadline_ || (inputArrived_ && time >= inputFrom_)) return std::nullopt;
    wake = std::min(deadline_, wake);
    if (inputArrived_) wake = std::min(wake, inputFrom_);
  }
  if (lookOwed()) wake = std::min(wake, dueAt);
  return std::max(0.0, wake - time);
}

void PassPacing::endWait() {
  if (phase_ == Phase::Beat) {
    inputArrived_ = false;
    eventsAtPassStart_ = eventsHandled_;
    nextPassAt_ += passPeriod_;
  } else {
    // A click on the help screen or at a prompt does nothing later.
    pointer_.forgetClicks();
    pointer_.forgetEvents();
  }
  phase_ = Phase::None;
}

bool PassPacing::mayRest(bool fileWaits) const {
  return passChangedNothing_ && !passReachedOut_ && steadyReads_ && keys_.empty() && !fileWaits &&
         eventsHandled_ == eventsAtPassStart_;
}

}  // namespace vgasprite
