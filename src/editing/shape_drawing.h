// The shapes drawn by completeShapes, from the anchor to cell (x, y) of the current frame, in
// the current colour. The caller hides the pointer.
#pragma once

namespace vgasprite {

struct Editor;

void completeCircle(Editor& editor, int x, int y);
void completeEllipse(Editor& editor, int x, int y);
void completeFilledCircle(Editor& editor, int x, int y);
void completeFilledEllipse(Editor& editor, int x, int y);
void completeBox(Editor& editor, int x, int y);
void completeFilledBox(Editor& editor, int x, int y);
void completeLine(Editor& editor, int x, int y);

}  // namespace vgasprite
