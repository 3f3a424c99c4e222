// The faces and icons of the chrome's buttons, one drawing per widget (used by the chrome).
#pragma once

#include "core/editor_state.h"

namespace vgasprite {

struct Editor;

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
