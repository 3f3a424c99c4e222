// Undo and redo over frame snapshots: a step keeps only the frames that changed.
#include "editing/history.h"

#include "core/editor.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

FrameImage imageOf(const FrameStore& frames, int f) {
  FrameImage image{};
  std::size_t i = 0;
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y)
      image[i++] = static_cast<std::uint8_t>(frames.at(f, x, y) & 0xFF);
  return image;
}

void writeImage(FrameStore& frames, int f, const FrameImage& image) {
  std::size_t i = 0;
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y) frames.at(f, x, y) = image[i++];
}

void takeBaseline(Editor& editor) {
  FrameHistory& h = editor.history;
  for (int f = 1; f <= kSpriteFrames; ++f)
    h.baseline[static_cast<std::size_t>(f - 1)] = imageOf(editor.frames, f);
  h.baselineCurrent = editor.state.currentFrame;
  h.hasBaseline = true;
}

bool strokeGoesOn(const Editor& editor) {
  const PressState& p = editor.press;
  return (p.left.held && p.left.onGrid) || (p.right.held && p.right.onGrid);
}

// The frame a step is shown on: the one it changed, or for a step over several frames the one
// that was current on that side of it.
int frameToShow(const HistoryStep& step, bool undone) {
  if (step.frames.size() == 1) return step.frames.front().frame;
  return undone ? step.currentBefore : step.currentAfter;
}

void showStep(Editor& editor, const HistoryStep& step, bool undone) {
  for (const HistoryStep::Frame& frame : step.frames)
    writeImage(editor.frames, frame.frame, undone ? frame.before : frame.after);
  hidePointer(editor);
  editor.state.currentFrame = static_cast<std::int16_t>(frameToShow(step, undone));
  markCurrentThumbnail(editor);
  markedFrameBall(editor);
  for (const HistoryStep::Frame& frame : step.frames) redrawThumbnail(editor, frame.frame);
  drawGridCells(editor);
  showPointer(editor);
  takeBaseline(editor);
}

}  // namespace

void beginHistoryPass(Editor& editor) {
  if (!editor.comfort()) return;
  if (!editor.history.hasBaseline) {
    // The file named at start-up is where the history starts, not its first step.
    if (!editor.fileToOpen) takeBaseline(editor);
    return;
  }
  // Whatever changed the frames between passes is a step of its own.
  if (!strokeGoesOn(editor)) commitFrameChanges(editor);
}

void endHistoryPass(Editor& editor) {
  if (!editor.comfort() || strokeGoesOn(editor)) return;
  commitFrameChanges(editor);
}

void commitFrameChanges(Editor& editor) {
  if (!editor.comfort()) return;
  FrameHistory& h = editor.history;
  if (!h.hasBaseline) {
    takeBaseline(editor);
    return;
  }
  HistoryStep step;
  for (int f = 1; f <= kSpriteFrames; ++f) {
    const FrameImage now = imageOf(editor.frames, f);
    const FrameImage& before = h.baseline[static_cast<std::size_t>(f - 1)];
    if (now != before) step.frames.push_back({static_cast<std::int16_t>(f), before, now});
  }
  if (step.frames.empty()) {
    h.baselineCurrent = editor.state.currentFrame;
    return;
  }
  step.currentBefore = h.baselineCurrent;
  step.currentAfter = editor.state.currentFrame;
  h.undo.push_back(std::move(step));
  if (h.undo.size() > kHistorySteps) h.undo.pop_front();
  h.redo.clear();
  takeBaseline(editor);
}

void undoFrameChange(Editor& editor) {
  if (!editor.comfort()) return;
  commitFrameChanges(editor);
  FrameHistory& h = editor.history;
  if (h.undo.empty()) return;
  HistoryStep step = std::move(h.undo.back());
  h.undo.pop_back();
  showStep(editor, step, true);
  h.redo.push_back(std::move(step));
}

void redoFrameChange(Editor& editor) {
  if (!editor.comfort()) return;
  commitFrameChanges(editor);
  FrameHistory& h = editor.history;
  if (h.redo.empty()) return;
  HistoryStep step = std::move(h.redo.back());
  h.redo.pop_back();
  showStep(editor, step, false);
  h.undo.push_back(std::move(step));
}

}  // namespace vgasprite
