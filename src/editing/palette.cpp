// Colour picking and colour replacement from the pixel under the pointer.
#include "editing/palette.h"

#include "core/editor.h"
#include "screen/buttons.h"
#include "screen/grid.h"

namespace vgasprite {

namespace {

// The pixel under the pointer while it is shown: the crosshair's centre leaves it alone, so it
// is the palette's own colour. 0 when there is nothing to pick.
int colourUnderPointer(const Editor& editor) {
  const int k = editor.canvas.getPixel(editor.state.mouseX, editor.state.mouseY);
  return k >= 1 && k <= 15 ? k : 0;
}

}  // namespace

bool pointerOnPalette(const Editor& editor) {
  const EditorState& s = editor.state;
  return s.mouseX >= 385 && s.mouseX <= 445 && s.mouseY > 70 && s.mouseY < 170;
}

void pickColour(Editor& editor) {
  if (!pointerOnPalette(editor)) return;
  const int k = colourUnderPointer(editor);
  if (k == 0) return;
  editor.state.currentColour = static_cast<std::int16_t>(k);
  drawColourSwatch(editor);
}

void replaceColour(Editor& editor) {
  if (!pointerOnPalette(editor)) return;
  const int k = colourUnderPointer(editor);
  if (k == 0) return;
  drawColourSwatch(editor);
  // The pointer stays shown: it lies on the palette, away from the grid, strip and swatch.
  EditorState& s = editor.state;
  const int f = s.currentFrame, c = s.currentColour;
  forEachCell([&](int x, int y) {
    if (editor.frames.at(f, x, y) == k) writeCell(editor, f, x, y, c);
  });
}

}  // namespace vgasprite
