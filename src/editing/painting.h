// Painting and erasing on the enlarged grid, and the per-pass scan that finds the cell under
// the pointer and hands the buttons to the shape tools.
#pragma once

namespace vgasprite {

struct Editor;

// Step 4 of a pass: the coordinate readout, shape completion, anchoring, painting and erasing
// for the one cell under the pointer, if any.
void scanGrid(Editor& editor);
// The left button on cell (x, y) of the current frame, pointer hidden around it.
void paintCell(Editor& editor, int x, int y);
// The right button on cell (x, y): black on the grid and the strip, 0 in the frame. The caller
// hides the pointer.
void eraseCell(Editor& editor, int x, int y);
// The cell index (1..30) along one axis whose inside holds pixel p, or 0 (off the grid, or on
// a line between cells).
int gridCellAt(int p);

}  // namespace vgasprite
