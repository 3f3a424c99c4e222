// Comfort mode's tools that take the grid from the painting: the fill tool and the colour pick.
#pragma once

namespace vgasprite {

struct Editor;

// The fill tool is on only while no other tool is selected: a tool button, the circle key or the
// full redraw's point tool ends it.
void settleFillTool(Editor& editor);
// Whether a grid tool has the pointer in this pass (the fill tool is on, the middle button is
// held, or Alt with the left button); always false in classic mode.
bool gridToolHasPointer(const Editor& editor);
// The grid tool's action on cell (x, y): the pick while its button is held, the fill once per
// press (left: the current colour, right: colour 0).
void runGridTool(Editor& editor, int x, int y);

}  // namespace vgasprite
