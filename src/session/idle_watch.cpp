// The editor before and after a pass, compared field by field, the cheapest parts first.
#include "session/idle_watch.h"

namespace vgasprite {

// Keeps a copy of the editor as one pass left it and compares it after the next, so that the host
// hears passChangedNothing only when no compared field moved. keyLoop calls forget before it waits
// for a key, then passStarting and passEnded around the passes. A quiet pass leaves the snapshot
// standing, so frames are copied only after a change. The host is asked once, here, whether it
// skips idle passes.
IdleWatch::IdleWatch(Editor& editor) : editor_(editor), watching_(editor.host.skipsIdlePasses()) {}

void IdleWatch::passStarting() {
  if (watching_ && !current_) take();
}

void IdleWatch::passEnded() {
  if (!watching_) return;
  // Equal means the snapshot already is what the next pass will find, so the copy in take is
  // spared.
  if (current_ && unchanged()) {
    editor_.host.passChangedNothing();
    return;
  }
  take();
}

bool IdleWatch::unchanged() const {
  // This list and the one in take must name the same fields: one copied but not compared would let
  // its change count as nothing.
  return before_.random == editor_.random.state() && before_.state == editor_.state &&
         before_.frames == editor_.frames && before_.storedFrames == editor_.storedFrames &&
         before_.canvas == editor_.canvas && before_.mode == editor_.settings.mode &&
         before_.press == editor_.press && before_.tools == editor_.tools &&
         before_.gridOverlay == editor_.gridOverlay &&
         before_.undoSteps == editor_.history.undo.size() &&
         before_.redoSteps == editor_.history.redo.size() &&
         before_.hasBaseline == editor_.history.hasBaseline &&
         before_.baselineCurrent == editor_.history.baselineCurrent &&
         before_.baseline == editor_.history.baseline &&
         before_.passesPerSecond == editor_.settings.passesPerSecond &&
         before_.fileToOpen == editor_.fileToOpen && before_.fileFolder == editor_.fileFolder &&
         before_.startupNotice == editor_.startupNotice;
}

void IdleWatch::take() {
  before_.state = editor_.state;
  before_.frames = editor_.frames;
  before_.storedFrames = editor_.storedFrames;
  before_.canvas = editor_.canvas;
  before_.random = editor_.random.state();
  before_.mode = editor_.settings.mode;
  before_.press = editor_.press;
  before_.tools = editor_.tools;
  before_.gridOverlay = editor_.gridOverlay;
  before_.undoSteps = editor_.history.undo.size();
  before_.redoSteps = editor_.history.redo.size();
  before_.hasBaseline = editor_.history.hasBaseline;
  before_.baseline = editor_.history.baseline;
  before_.baselineCurrent = editor_.history.baselineCurrent;
  before_.passesPerSecond = editor_.settings.passesPerSecond;
  before_.fileFolder = editor_.fileFolder;
  before_.fileToOpen = editor_.fileToOpen;
  before_.startupNotice = editor_.startupNotice;
  current_ = true;
}

}  // namespace vgasprite
