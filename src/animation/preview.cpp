// The preview animation: its buttons and its tick, which counts passes rather than time.
#include "animation/preview.h"

#include "core/editor.h"
#include "platform/image.h"
#include "screen/pointer.h"
#include "screen/preview_noise.h"
#include "screen/status.h"

namespace vgasprite {

namespace {

void noiseFiveTimes(Editor& editor) {
  for (int i = 0; i < 5; ++i) fillPreviewNoise(editor);
}

}  // namespace

void handleSpeedButtons(Editor& editor) {
  EditorState& s = editor.state;
  if (leftButtonActs(editor, s.widgets.fasterButton, kHitZones.fasterButton, Repeat::Yes)) {
    --s.speed;
    if (s.speed < 2) s.speed = 2;
    printSpeedReadout(editor);
  }
  if (leftButtonActs(editor, s.widgets.slowerButton, kHitZones.slowerButton, Repeat::Yes)) {
    ++s.speed;
    if (s.speed > 99) s.speed = 99;
    printSpeedReadout(editor);
  }
}

void handlePreviewButtons(Editor& editor) {
  EditorState& s = editor.state;
  if (leftButtonActs(editor, s.widgets.playButton, kHitZones.playButton)) {
    noiseFiveTimes(editor);
    editor.canvas.fillBox(kPreviewX1, kPreviewY1, kPreviewX2, kPreviewY2, 0);
    s.animationPaused = 0;
    s.previewFrame = s.startFrame;
    s.animationTick = 10;
    hidePointer(editor);
    s.animationRunning = 1;
    // A key waiting at this moment is dropped, not waited for.
    (void)editor.host.readKey();
    showPointer(editor);
  }
  if (leftButtonActs(editor, s.widgets.stopButton, kHitZones.stopButton)) {
    noiseFiveTimes(editor);
    s.previewFrame = 0;
    s.animationTick = 10;
    s.animationRunning = 0;
  }
  if (leftButtonActs(editor, s.widgets.pauseButton, kHitZones.pauseButton)) {
    if (s.animationPaused == 0) {
      s.animationPaused = 1;
      s.stepRequested = 0.0f;
    } else {
      s.stepRequested = 1.0f;
    }
  }
}

void previewTick(Editor& editor) {
  EditorState& s = editor.state;
  if (s.animationRunning != 1 || (s.animationPaused != 0 && s.stepRequested != 1.0f)) return;
  // The counter is 64 bits wide, so the remainder rule keeps working however long it runs.
  ++s.animationTick;
  if (s.animationTick % s.speed == 0) ++s.previewFrame;
  if (s.previewFrame > s.endFrame) s.previewFrame = s.startFrame;
  // The thumbnail with the blank row above it and the blank column to its right.
  const int left = thumbnailLeft(s.previewFrame) + 1;
  // The box lies on the screen and the buffer holds what was just captured.
  if (captureImage(editor.canvas, left, kThumbnailTop + 1, left + 30, kThumbnailBottom - 1,
                   s.previewBuffer) == ImageStatus::Ok)
    (void)pasteImage(editor.canvas, kPreviewX1, kPreviewY1, s.previewBuffer, PasteAction::Copy);
  s.stepRequested = 0.0f;
}

}  // namespace vgasprite
