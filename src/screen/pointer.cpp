// Pointer image, show and hide, and the pointer step of a pass: classic mode reads the pointer
// source, comfort mode takes the pass's input.
#include "screen/pointer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/editor.h"
#include "platform/draw.h"
#include "platform/image.h"

namespace vgasprite {

namespace {

// XOR paste of the pointer image with its top-left pixel at (x, y). A pointer source that
// reports x above 633 would put the rectangle past the right edge; there the part off the
// screen is left out, so that hide and show still cancel and the arms stay visible.
void xorPointer(Editor& editor, int x, int y) {
  // The image is the one buildPointerImage captured, so it is whole.
  (void)pasteImageClipped(editor.canvas, x, y, editor.state.pointerImage, PasteAction::Xor);
}

// Comfort mode's crosshair where it meets the preview box: XOR cannot be seen on the box's
// noise, so there the pixels under it are kept and it is drawn white with a black edge.
constexpr int kPointerSize = 13, kPointerCentre = 6;

bool meetsPreview(int x, int y) {
  return x <= kPreviewX2 + 3 && x + kPointerSize - 1 >= kPreviewX1 - 3 && y <= kPreviewY2 + 3 &&
         y + kPointerSize - 1 >= kPreviewY1 - 3;
}

void drawSolidPointer(Editor& editor, int x, int y) {
  Canvas& canvas = editor.canvas;
  std::vector<std::uint8_t>& under = editor.underPointer;
  under.resize(kPointerSize * kPointerSize);
  for (int dy = 0; dy < kPointerSize; ++dy)
    for (int dx = 0; dx < kPointerSize; ++dx)
      under[static_cast<std::size_t>(dy) * kPointerSize + static_cast<std::size_t>(dx)] =
          static_cast<std::uint8_t>(std::max(0, canvas.getPixel(x + dx, y + dy)));
  const auto arm = [&](int dx, int dy, int colour) { canvas.setPixel(x + dx, y + dy, colour); };
  for (int d = 1; d < kPointerSize - 1; ++d) {
    if (d == kPointerCentre) continue;
    for (int side : {-1, 1}) {
      arm(d, kPointerCentre + side, 0);
      arm(kPointerCentre + side, d, 0);
    }
  }
  for (int d = 1; d < kPointerSize - 1; ++d) {
    if (d == kPointerCentre) continue;
    arm(d, kPointerCentre, 15);
    arm(kPointerCentre, d, 15);
  }
  editor.pointerKeptUnder = true;
}

void restoreUnderPointer(Editor& editor, int x, int y) {
  for (int dy = 0; dy < kPointerSize; ++dy)
    for (int dx = 0; dx < kPointerSize; ++dx)
      editor.canvas.setPixel(x + dx, y + dy,
                             editor.underPointer[static_cast<std::size_t>(dy) * kPointerSize +
                                                 static_cast<std::size_t>(dx)]);
  editor.pointerKeptUnder = false;
}

}  // namespace

void buildPointerImage(Editor& editor) {
  Canvas& canvas = editor.canvas;
  drawLine(canvas, 5, 10, 9, 10, 15);
  drawLine(canvas, 11, 10, 15, 10, 15);
  drawLine(canvas, 10, 5, 10, 9, 15);
  drawLine(canvas, 10, 11, 10, 15, 15);
  // A fixed rectangle on the screen, into a buffer made for it: neither can fail.
  (void)captureImage(canvas, 4, 4, 16, 16, editor.state.pointerImage);
  (void)pasteImage(canvas, 4, 4, editor.state.pointerImage, PasteAction::Xor);
}

void showPointer(Editor& editor) {
  EditorState& s = editor.state;
  s.pointerCornerX = static_cast<std::int16_t>(s.mouseX - 6);
  s.pointerCornerY = static_cast<std::int16_t>(s.mouseY - 6);
  if (editor.comfort() && meetsPreview(s.pointerCornerX, s.pointerCornerY))
    drawSolidPointer(editor, s.pointerCornerX, s.pointerCornerY);
  else {
    xorPointer(editor, s.pointerCornerX, s.pointerCornerY);
    editor.pointerKeptUnder = false;
  }
}

void hidePointer(Editor& editor) {
  if (editor.pointerKeptUnder)
    restoreUnderPointer(editor, editor.state.pointerCornerX, editor.state.pointerCornerY);
  else
    xorPointer(editor, editor.state.pointerCornerX, editor.state.pointerCornerY);
}

void readPointer(Editor& editor) {
  EditorState& s = editor.state;
  hidePointer(editor);
  if (editor.comfort()) {
    takePassInput(editor, editor.input);
    showPointer(editor);
    return;
  }
  const MouseStatus m = editor.host.mouseStatus();
  s.leftButton = m.left;
  s.rightButton = m.right;
  s.mouseX = m.x;
  s.mouseY = m.y;
  // x before y, low limits before high. The pointer source's range keeps x at 630 at most.
  s.mouseX = std::clamp<std::int16_t>(s.mouseX, kPointerMinX, kPointerMaxX);
  s.mouseY = std::clamp<std::int16_t>(s.mouseY, kPointerMinY, kPointerMaxY);
  notePointerRead(editor);
  showPointer(editor);
}

}  // namespace vgasprite
