// The grid scan: readout, painting and erasing of the cell under the pointer.
#include "editing/painting.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/editor.h"
#include "editing/grid_tools.h"
#include "editing/shape_tools.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

// The cell index along one axis whose centre 12c lies strictly within 6 pixels of p, or 0.
// The shared border lines 12c + 6 belong to no cell.
int cellAt(int p) {
  const int c = (p + kCellHalf) / kCellPitch;
  if (c < 1 || c > kFrameSize || std::abs(cellCentre(c) - p) >= kCellHalf) return 0;
  return c;
}

// The cell under the pointer, at row 2 from column 60.
constexpr Phrase kCellLabel = Phrase{"Cell: ", "Koord.: "};
// "Koord.:  27  19 ", the longest readout.
constexpr int kReadoutColumns = 16;

void printCoordinates(Editor& editor, int x, int y) {
  Canvas& canvas = editor.canvas;
  canvas.setCursor(2, 60);
  canvas.printText(editor.say(kCellLabel), LineBreak::No);
  canvas.printNumber(x, LineBreak::No);
  if (!editor.comfort()) {
    canvas.printNumber(y, LineBreak::Yes);
    return;
  }
  // Blanks over what a longer readout left behind.
  std::string rest = formatNumber(y);
  rest.resize(static_cast<std::size_t>(kReadoutColumns - (canvas.cursorColumn() - 60)), ' ');
  canvas.printText(rest, LineBreak::Yes);
}

// The cells whose inside the straight line from one pointer position to the other crosses, in
// order, without the cells at its two ends.
std::vector<std::pair<int, int>> cellsBetween(int x0, int y0, int x1, int y1) {
  std::vector<std::pair<int, int>> cells;
  const std::pair<int, int> first{cellAt(x0), cellAt(y0)}, last{cellAt(x1), cellAt(y1)};
  std::pair<int, int> previous = first;
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (int x = x0, y = y0;;) {
    const std::pair<int, int> cell{cellAt(x), cellAt(y)};
    if (cell.first != 0 && cell.second != 0 && cell != previous && cell != first && cell != last)
      cells.push_back(cell);
    if (cell.first != 0 && cell.second != 0) previous = cell;
    if (x == x1 && y == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  return cells;
}

// Comfort mode: a button held since the pass before paints (erases) the cells the pointer
// crossed between the two passes, as if it had stopped on each of them.
void strokeBetweenPasses(Editor& editor) {
  const PressState& p = editor.press;
  const bool paint = p.left.held && p.left.wasHeld;
  const bool erase = p.right.held && p.right.wasHeld && !p.rightCompletedShape;
  if (!paint && !erase) return;
  if (!pointerOnGrid(p.lastX, p.lastY) && !pointerOnGrid(p.x, p.y)) return;
  for (const auto& [x, y] : cellsBetween(p.lastX, p.lastY, p.x, p.y)) {
    if (paint) paintCell(editor, x, y);
    if (erase) {
      hidePointer(editor);
      eraseCell(editor, x, y);
      showPointer(editor);
    }
  }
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

int gridCellAt(int p) { return cellAt(p); }

void scanGrid(Editor& editor) {
  EditorState& s = editor.state;
  const int x = cellAt(s.mouseX), y = cellAt(s.mouseY);
  // The fill tool and the colour pick take the buttons from painting and the shapes.
  settleFillTool(editor);
  const bool gridTool = gridToolHasPointer(editor);
  if (editor.comfort() && !gridTool) strokeBetweenPasses(editor);
  if (x == 0 || y == 0) return;
  printCoordinates(editor, x, y);
  if (gridTool) {
    runGridTool(editor, x, y);
    return;
  }
  // Comfort mode: a new left click while a shape waits for its completion anchors it anew.
  if (editor.comfort() && editor.press.left.began) dropAnchors(s);
  // Completion runs before anchoring, so with both buttons held the completing cell becomes
  // the next anchor in the same pass.
  if (s.rightButton == -1) completeShapes(editor, x, y);
  // Comfort mode keeps the shape's end cell until the completing button is let go.
  if (editor.comfort() && s.shapeCompleted == 1) editor.press.rightCompletedShape = true;
  if (s.leftButton == -1) {
    anchorShapes(editor, x, y);
    paintCell(editor, x, y);
  }
  if (s.rightButton == -1) {
    hidePointer(editor);
    // The click that completed a shape does not also erase the cell it was made on.
    if (s.shapeCompleted == 0 && !(editor.comfort() && editor.press.rightCompletedShape))
      eraseCell(editor, x, y);
    s.shapeCompleted = 0;
    showPointer(editor);
  }
}

}  // namespace vgasprite
