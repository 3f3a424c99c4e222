// Box, filled box and line: runs written into the frame store, and the 43-step line.
#include "editing/straight_shapes.h"

#include <cmath>

#include "core/editor.h"
#include "screen/grid.h"

namespace vgasprite {

namespace {

void store(Editor& editor, int x, int y) {
  editor.frames.at(editor.state.currentFrame, x, y) = editor.state.currentColour;
}

void storeAndDraw(Editor& editor, int x, int y) {
  writeCell(editor, editor.state.currentFrame, x, y, editor.state.currentColour);
}

}  // namespace

// Each run counts upwards only, so a box dragged left or up loses the sides that would run
// backwards; the box has always behaved so.
void completeBox(Editor& editor, int x, int y) {
  const int ax = editor.state.anchorX, ay = editor.state.anchorY;
  for (int i = ax; i <= x; ++i) store(editor, i, ay);
  for (int j = ay; j <= y; ++j) store(editor, ax, j);
  for (int i = ax; i <= x; ++i) store(editor, i, y);
  for (int j = ay; j <= y; ++j) store(editor, x, j);
  redrawGrid(editor);
}

void completeFilledBox(Editor& editor, int x, int y) {
  const int ax = editor.state.anchorX, ay = editor.state.anchorY;
  for (int i = ax; i <= x; ++i)
    for (int j = ay; j <= y; ++j) store(editor, i, j);
  redrawGrid(editor);
}

// 43 fixed steps that floor towards smaller coordinates, then the end cell: cells are painted
// more than once and the path leans low, as lines drawn so far were made.
void completeLine(Editor& editor, int x, int y) {
  const int ax = editor.state.anchorX, ay = editor.state.anchorY;
  const float dx = static_cast<float>(x - ax) / 43.0f;
  const float dy = static_cast<float>(y - ay) / 43.0f;
  float fx = static_cast<float>(ax), fy = static_cast<float>(ay);
  for (int step = 0; step < 43; ++step) {
    storeAndDraw(editor, static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fy)));
    fx += dx;
    fy += dy;
  }
  storeAndDraw(editor, x, y);
}

}  // namespace vgasprite
