// Frame copies between neighbours and the marked frame, and the two rewrites of the current
// frame in place.
#include "keys/frame_copies.h"

#include "core/editor.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

// Copies frame `from` into the current frame cell by cell, repainting as it goes.
void copyIntoCurrent(Editor& editor, int from) {
  const int to = editor.state.currentFrame;
  forEachCell([&](int x, int y) { writeCell(editor, to, x, y, editor.frames.at(from, x, y)); });
}

}  // namespace

void copyPreviousFrame(Editor& editor) {
  hidePointer(editor);
  if (editor.state.currentFrame > 1) copyIntoCurrent(editor, editor.state.currentFrame - 1);
  showPointer(editor);
}

void copyNextFrame(Editor& editor) {
  hidePointer(editor);
  // The key command guards this; the check keeps the source a sprite frame all the same.
  if (editor.state.currentFrame < kSpriteFrames)
    copyIntoCurrent(editor, editor.state.currentFrame + 1);
  showPointer(editor);
}

void copyIntoMarkedFrame(Editor& editor) {
  const int from = editor.state.currentFrame, to = editor.state.markedFrame;
  hidePointer(editor);
  // Only the store and the thumbnail: the grid stays as drawn, also when the marked frame is the
  // current one, since a redrawn cell would cover the rings its neighbours drew over it.
  forEachCell([&](int x, int y) {
    const std::int16_t p = editor.frames.at(from, x, y);
    editor.frames.at(to, x, y) = p;
    plotThumbnailPixel(editor, to, x, y, p);
  });
  showPointer(editor);
}

void copyFromMarkedFrame(Editor& editor) {
  hidePointer(editor);
  copyIntoCurrent(editor, editor.state.markedFrame);
  showPointer(editor);
}

void mirrorFrameKey(Editor& editor) {
  const int f = editor.state.currentFrame, scratch = editor.state.scratchFrame;
  FrameStore& s = editor.frames;
  hidePointer(editor);
  // The first pass blanks the grid while it gathers the mirror image in the scratch frame.
  forEachCell([&](int x, int y) {
    drawGridCell(editor, x, y, 0);
    plotThumbnailPixel(editor, f, x, y, 0);
    s.at(scratch, x, y) = s.at(f, kFrameSize + 1 - x, y);
    s.at(f, kFrameSize + 1 - x, y) = 0;
  });
  copyIntoCurrent(editor, scratch);
  showPointer(editor);
}

void columnPassKey(Editor& editor) {
  const int f = editor.state.currentFrame;
  FrameStore& s = editor.frames;
  hidePointer(editor);
  // Kept as it has always worked: not a mirror. Columns 1..14 travel to 29..16 and back,
  // columns 15..30 end empty, and column 30 lands in the unused column 0.
  forEachCell([&](int x, int y) {
    s.at(f, kFrameSize - x, y) = s.at(f, x, y);
    s.at(f, x, y) = 0;
  });
  redrawGrid(editor);
  showPointer(editor);
}

}  // namespace vgasprite
