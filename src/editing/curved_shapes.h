// Circle, ellipse and their filled forms as completeShapes draws them, from the anchor to cell
// (x, y) of the current frame, in the current colour. The caller hides the pointer.
#pragma once

namespace vgasprite {

struct Editor;

void completeCircle(Editor& editor, int x, int y);
void completeEllipse(Editor& editor, int x, int y);
void completeFilledCircle(Editor& editor, int x, int y);
void completeFilledEllipse(Editor& editor, int x, int y);

}  // namespace vgasprite
