// Pointer image, show and hide, and the per-pass read of the pointer source.
#include "screen/pointer.h"

#include <algorithm>

#include "core/editor.h"
#include "platform/draw.h"
#include "platform/image.h"

namespace vgasprite {

void buildPointerImage(Editor& editor) {
  Canvas& canvas = editor.canvas;
  drawLine(canvas, 5, 10, 9, 10, 15);
  drawLine(canvas, 11, 10, 15, 10, 15);
  drawLine(canvas, 10, 5, 10, 9, 15);
  drawLine(canvas, 10, 11, 10, 15, 15);
  captureImage(canvas, 4, 4, 16, 16, editor.state.pointerImage);
  pasteImage(canvas, 4, 4, editor.state.pointerImage, PasteAction::Xor);
}

void showPointer(Editor& editor) {
  EditorState& s = editor.state;
  s.pointerCornerX = static_cast<std::int16_t>(s.mouseX - 6);
  s.pointerCornerY = static_cast<std::int16_t>(s.mouseY - 6);
  pasteImage(editor.canvas, s.pointerCornerX, s.pointerCornerY, s.pointerImage, PasteAction::Xor);
}

void hidePointer(Editor& editor) {
  const EditorState& s = editor.state;
  pasteImage(editor.canvas, s.pointerCornerX, s.pointerCornerY, s.pointerImage, PasteAction::Xor);
}

void readPointer(Editor& editor) {
  EditorState& s = editor.state;
  hidePointer(editor);
  const MouseStatus m = editor.host.mouseStatus();
  s.leftButton = m.left;
  s.rightButton = m.right;
  s.mouseX = m.x;
  s.mouseY = m.y;
  // x before y, low limits before high. The pointer source's range keeps x at 630 at most, so
  // the 13 x 13 image stays on the screen; a paste that would not fit draws nothing.
  s.mouseX = std::clamp<std::int16_t>(s.mouseX, kPointerMinX, kPointerMaxX);
  s.mouseY = std::clamp<std::int16_t>(s.mouseY, kPointerMinY, kPointerMaxY);
  showPointer(editor);
}

}  // namespace vgasprite
