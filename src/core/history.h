// Comfort mode's undo history, its steps and how they are taken: every change to frames 1..10
// becomes one step, found by comparing the frames with their state at the step before, whatever
// wrote them. The keys that undo and redo show the step (keys/history_keys.h).
//
// Usage, from the loops:
//   beginHistoryPass(editor);            // start of every pass: first baseline
//   endHistoryPass(editor);              // end of every pass: a step, unless a stroke goes on
//   commitFrameChanges(editor);          // after a key command
//   undoFrameChange(editor);             // Ctrl+Z
//   redoFrameChange(editor);             // Ctrl+Y, Ctrl+Shift+Z
// All of them do nothing in classic mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "core/editor_state.h"

namespace vgasprite {

struct Editor;

// One frame's cells 1..30 as colour indices, column by column.
using FrameImage = std::array<std::uint8_t, kFrameSize * kFrameSize>;

// One undoable change: the frames it changed, before and after.
struct HistoryStep {
  struct Frame {
    std::int16_t frame = 0;
    FrameImage before{}, after{};
  };
  std::vector<Frame> frames;
  std::int16_t currentBefore = 1, currentAfter = 1;
};

inline constexpr std::size_t kHistorySteps = 1000;

struct FrameHistory {
  std::deque<HistoryStep> undo;   // oldest first, at most kHistorySteps
  std::vector<HistoryStep> redo;  // the step undone last at the back
  // Frames 1..10 and the current frame as of the latest step; empty until the first pass.
  bool hasBaseline = false;
  std::array<FrameImage, kSpriteFrames> baseline{};
  std::int16_t baselineCurrent = 1;
  // The seven shape tools' flags as of the latest step, and whether that step anchored a shape:
  // the click that anchors a shape and the one that completes it make one step together.
  std::array<std::int16_t, 7> baselineShapeTools{};
  bool latestStepAnchored = false;
};

void beginHistoryPass(Editor& editor);
// A stroke on the grid (a button pressed or dragged on it, still held) stays one open step
// until its release.
void endHistoryPass(Editor& editor);
void commitFrameChanges(Editor& editor);

// Puts the frames of the latest step back as they were before (after) it and selects the frame
// it changed; the step moves to the other side of the history. Returns the step for the caller
// to show, or nothing when there is no step to take.
const HistoryStep* undoFrameChange(Editor& editor);
const HistoryStep* redoFrameChange(Editor& editor);

}  // namespace vgasprite
