// The palette: a left click picks the colour under the pointer, a right click recolours the
// current frame's cells of that colour in the current colour.
#pragma once

namespace vgasprite {

struct Editor;

// 385 <= mouseX <= 445 and 70 < mouseY < 170.
bool pointerOnPalette(const Editor& editor);
// Left button: the colour under the pointer becomes the current colour.
void pickColour(Editor& editor);
// Right button: every cell of the clicked colour in the current frame takes the current colour.
void replaceColour(Editor& editor);

}  // namespace vgasprite
