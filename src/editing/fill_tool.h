// Comfort mode's fill tool (key f): a click fills the 4-connected region of the cell's colour.
#pragma once

namespace vgasprite {

struct Editor;

// Selects the fill tool as a tool button selects its tool: every tool flag off, so no tool
// button is framed and no shape anchors.
void selectFillTool(Editor& editor);
// Fills the 4-connected region of cell (x, y)'s colour in the current frame with the colour,
// through the one cell writer; nothing when the cell has that colour already.
void fillRegion(Editor& editor, int x, int y, int colour);

}  // namespace vgasprite
