// Comfort mode's undo history: every change to frames 1..10 becomes one step, found by comparing
// the frames with their state at the step before, whatever wrote them.
//
// Usage, from the loops:
//   beginHistoryPass(editor);            // start of every pass: first baseline
//   endHistoryPass(editor);              // end of every pass: a step, unless a stroke goes on
//   commitFrameChanges(editor);          // after a key command
//   undoFrameChange(editor);             // Ctrl+Z
//   redoFrameChange(editor);             // Ctrl+Y, Ctrl+Shift+Z
// All of them do nothing in classic mode.
#pragma once

namespace vgasprite {

struct Editor;

void beginHistoryPass(Editor& editor);
// A stroke on the grid (a button pressed or dragged on it, still held) stays one open step
// until its release.
void endHistoryPass(Editor& editor);
void commitFrameChanges(Editor& editor);

// Puts the frames of the latest step back as they were before (after) it, selects the frame
// it changed and redraws the grid and the strip. Nothing when there is no step to take.
void undoFrameChange(Editor& editor);
void redoFrameChange(Editor& editor);

}  // namespace vgasprite
