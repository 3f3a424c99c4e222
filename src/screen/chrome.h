// The fixed chrome of the editor screen: bevelled frames, buttons, palette, menu row.
#pragma once

#include "core/editor_state.h"

namespace vgasprite {

class Canvas;
struct Editor;

// A bevel: the box in `inner`, one pixel outside it in `middle`, two outside in `outer`.
void drawBevel(Canvas& canvas, int x1, int y1, int x2, int y2, int inner, int middle, int outer);
// The bevel around a face box: its outline in 15, one pixel outside in 7, two outside in 8.
void drawButtonFrame(Editor& editor, int x1, int y1, int x2, int y2);

// Blanks the information panel for a file command's text.
void clearInfoPanel(Canvas& canvas);

// The current colour's box: the face in currentColour, then its bevel.
void drawColourSwatch(Editor& editor);

// Everything of the screen that is not frame contents, pointer or status text, in the order
// whose overlaps the screen shows. Records the button centres and selects the point tool.
void drawChrome(Editor& editor);

}  // namespace vgasprite
