// Box, filled box and line as completeShapes draws them, from the anchor to cell (x, y) of the
// current frame, in the current colour. The caller hides the pointer.
#pragma once

namespace vgasprite {

struct Editor;

void completeBox(Editor& editor, int x, int y);
void completeFilledBox(Editor& editor, int x, int y);
void completeLine(Editor& editor, int x, int y);

}  // namespace vgasprite
