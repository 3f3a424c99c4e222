// Button faces, bevels and icons of the editor screen, one drawing per widget, the colour
// swatch and the blank info panel (drawn by the chrome and again by the steps that change them).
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

// The face box (cx - 10, cy - 10)-(cx + 10, cy + 10) filled in the colour, then its bevel.
void drawButtonFace(Editor& editor, WidgetCentre centre, int colour);

// Icons in colour 4 unless their widget says otherwise; each draws only the icon.
void drawPlayIcon(Editor& editor);
void drawStopIcon(Editor& editor);
void drawPauseIcon(Editor& editor);
void drawFasterIcon(Editor& editor);
void drawSlowerIcon(Editor& editor);
void drawPointIcon(Editor& editor);
void drawLineIcon(Editor& editor);
void drawBoxIcon(Editor& editor);
void drawFilledBoxIcon(Editor& editor);
void drawCircleIcon(Editor& editor);
void drawFilledCircleIcon(Editor& editor);
void drawEllipseIcon(Editor& editor);
void drawFilledEllipseIcon(Editor& editor);
void drawFlipLeftRightIcon(Editor& editor);
void drawFlipTopBottomIcon(Editor& editor);
void drawMirrorLeftRightIcon(Editor& editor);
void drawMirrorTopBottomIcon(Editor& editor);
void drawUndoIcon(Editor& editor);

// The four shift arrows: three lines each, then the flood inside.
void drawLeftArrow(Editor& editor);
void drawRightArrow(Editor& editor);
void drawDownArrow(Editor& editor);
void drawUpArrow(Editor& editor);

}  // namespace vgasprite
