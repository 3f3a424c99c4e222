// The grid scan: readout, painting and erasing of the cell under the pointer.
#include "editing/painting.h"

#include <cstdlib>

#include "core/editor.h"
#include "editing/shapes.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

// The cell index along one axis whose centre 12c lies strictly within 6 pixels of p, or 0.
// The shared border lines 12c + 6 belong to no cell.
int cellAt(int p) {
  const int c = (p + 6) / 12;
  if (c < 1 || c > kFrameSize || std::abs(12 * c - p) >= 6) return 0;
  return c;
}

void printCoordinates(Editor& editor, int x, int y) {
  Canvas& canvas = editor.canvas;
  canvas.setCursor(2, 60);
  canvas.printText("Koord.: ", LineBreak::No);
  canvas.printNumber(x, LineBreak::No);
  canvas.printNumber(y, LineBreak::Yes);
}

}  // namespace

void paintCell(Editor& editor, int x, int y) {
  EditorState& s = editor.state;
  hidePointer(editor);
  writeCell(editor, s.currentFrame, x, y, s.currentColour);
  showPointer(editor);
}

void eraseCell(Editor& editor, int x, int y) {
  writeCell(editor, editor.state.currentFrame, x, y, 0);
}

void scanGrid(Editor& editor) {
  EditorState& s = editor.state;
  const int x = cellAt(s.mouseX), y = cellAt(s.mouseY);
  if (x == 0 || y == 0) return;
  printCoordinates(editor, x, y);
  // Completion runs before anchoring, so with both buttons held the completing cell becomes
  // the next anchor in the same pass.
  if (s.rightButton == -1) completeShapes(editor, x, y);
  if (s.leftButton == -1) {
    anchorShapes(editor, x, y);
    paintCell(editor, x, y);
  }
  if (s.rightButton == -1) {
    hidePointer(editor);
    // The click that completed a shape does not also erase the cell it was made on.
    if (s.shapeCompleted == 0) eraseCell(editor, x, y);
    s.shapeCompleted = 0;
    showPointer(editor);
  }
}

}  // namespace vgasprite
