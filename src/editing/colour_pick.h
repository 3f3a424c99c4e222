// Comfort mode's colour pick on the grid: the middle button, or Alt with the left button.
#pragma once

namespace vgasprite {

struct Editor;

// Makes cell (x, y)'s colour the current colour and shows it in the colour swatch, as a click
// on the palette does; a cell of colour 0 leaves the current colour as it is.
void pickCellColour(Editor& editor, int x, int y);

}  // namespace vgasprite
