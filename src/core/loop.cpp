// Start-up, the outer and inner loops, and the fixed order of the steps of one pass.
#include <cmath>

#include "core/editor.h"
#include "platform/cp437.h"

namespace vgasprite {

namespace {

// Starts the editor, repeats passes until a step restarts the screen or asks for playback, and
// turns the end of the program into an exit status. Control nests: runEditor calls mainLoop, which
// redraws and enters keyLoop, which repeats pollOnce until a key arrives. The steps share the one
// Editor, and a step that is not set is skipped. Leaving for good works by throwing ProgramEnd,
// which runEditor catches.
void setMouseRange(Editor& editor) {
  editor.host.mouseSetRange(kMouseRangeX1, kMouseRangeY1, kMouseRangeX2, kMouseRangeY2);
}

template <typename Step, typename... Args>
void run(Step step, Editor& editor, Args... args) {
  if (step) step(editor, args...);
}

}  // namespace

bool Editor::framesDifferFromStored() const {
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        if (frames.at(f, x, y) != storedFrames.at(f, x, y)) return true;
  return false;
}

void fillPreviewNoise(Editor& editor) {
  // The index is floor(4 * r), so r must lie in 0 up to but not including 1: r = 0.6 gives 2.4,
  // index 2, colour 7.
  static constexpr int kNoiseColours[4] = {15, 8, 7, 0};
  for (int x = 400; x <= 430; ++x) {
    for (int y = 200; y <= 230; ++y) {
      const int k = static_cast<int>(std::floor(4.0f * editor.random.nextRandom()));
      editor.canvas.setPixel(x, y, kNoiseColours[k]);
    }
  }
}

// The key and pointer are read before the steps that follow, so those see this pass's input, while
// handleMarkerRow still sees the previous pointer data. A restart returns at once and skips the
// rest of the pass, refreshStatus included.
PassOutcome pollOnce(Editor& editor) {
  EditorState& s = editor.state;
  const PassSteps& steps = editor.steps;
  editor.host.tick();
  run(steps.handleMarkerRow, editor);
  s.lastKey = editor.host.readKey();
  run(steps.readPointer, editor);
  run(steps.scanGrid, editor);
  if (s.rightButton == -1) run(steps.replaceColour, editor);
  if (s.leftButton == -1) {
    run(steps.undoButton, editor);
    run(steps.handleSpeedButtons, editor);
    if (steps.handleHelpButton && steps.handleHelpButton(editor) == PassOutcome::RestartMainLoop)
      return PassOutcome::RestartMainLoop;
    run(steps.firstTransformButtons, editor);
    run(steps.toolButtons, editor);
    run(steps.flipLeftRightButton, editor);
    run(steps.pickColour, editor);
  }
  // The button is tested again because the steps above get a mutable editor and may have changed
  // leftButton.
  if (s.leftButton == -1) run(steps.handlePreviewButtons, editor);
  if (s.leftButton == -1) {
    run(steps.handleShiftButtons, editor);
    run(steps.selectThumbnail, editor);
  }
  if (s.rightButton == -1) run(steps.clearThumbnail, editor);
  if (s.animationRunning == 1) run(steps.previewTick, editor);
  if (steps.handleMenuRow && steps.handleMenuRow(editor) == PassOutcome::RestartMainLoop)
    return PassOutcome::RestartMainLoop;
  run(steps.refreshStatus, editor);
  return PassOutcome::Continue;
}

KeyLoopExit keyLoop(Editor& editor) {
  for (;;) {
    editor.state.lastKey.clear();
    do {
      // On a restart, a key read in that pass is dropped, since the next keyLoop call clears
      // lastKey first.
      if (pollOnce(editor) == PassOutcome::RestartMainLoop) return KeyLoopExit::RestartMainLoop;
    } while (editor.state.lastKey.empty());
    if (!editor.steps.runKeyCommands) {
      // Without the key commands wired in, Esc still ends the program.
      if (editor.state.lastKey == "\x1b") editor.endProgram(0);
      continue;
    }
    if (editor.steps.runKeyCommands(editor) == KeyOutcome::Playback) return KeyLoopExit::Playback;
  }
}

void mainLoop(Editor& editor) {
  for (;;) {
    run(editor.steps.fullRedraw, editor);
    if (keyLoop(editor) == KeyLoopExit::Playback) {
      run(editor.steps.runPlayback, editor);
      // Playback may leave another display mode, so mode, pointer range and text colour are set
      // again before the loop returns to the full redraw.
      editor.canvas.setMode(DisplayMode::editorMode);
      setMouseRange(editor);
      editor.canvas.setTextColour(15);
    }
  }
}

int runEditor(Editor& editor) {
  EditorState& s = editor.state;
  int status = 0;
  try {
    editor.canvas.setMode(DisplayMode::editorMode);
    s.markedFrame = 1;
    s.animationRunning = 0;
    if (editor.host.mouseReset() != kMouseDriverPresent) {
      editor.canvas.printText(cp437FromUtf8("Mouse not found"), LineBreak::Yes);
      // This throws inside the try block, so programEnding and editorEnded still run, with status
      // 0.
      editor.endProgram(0);
    }
    editor.host.mouseReset();
    setMouseRange(editor);
    s.stepRequested = 0.0f;
    s.animationPaused = 0;
    s.speed = 50;
    s.undoFrame = kUndoFrame;
    s.currentColour = 15;
    s.currentFrame = 1;
    s.startFrame = 1;
    s.endFrame = 10.0f;
    fillPreviewNoise(editor);
    mainLoop(editor);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  if (editor.steps.programEnding) editor.steps.programEnding(editor, status);
  editor.host.editorEnded(status);
  return status;
}

}  // namespace vgasprite
